// The bulk delete of one investment account. The account is chosen above the account help list
// (0 pages the list; a number that is no defined account is simply edited again), its name is
// shown with the question, and on Y the drive is backed up (exchange/backup.h; when that fails
// nothing is marked and the reason is shown) and every transaction of the account, of every date,
// gets the deleted mark in its place. Nothing else changes: the other fields of each record, the
// other accounts' records, the header and the account's name stay as they were, and the investment
// sort drops the marked records later.
#include "investments/bulk_delete.h"

#include <string>

#include "exchange/backup.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/values/dates.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

constexpr ScreenText kChoiceTexts[] = {
    {6, 15, "[  ] Enter the code for the account to be DELETED,"},
    {7, 20, "or Esc to return to the menu."},
};
constexpr std::string_view kChosen = "You have chosen to delete all entries for: ";
constexpr int kChosenRow = 8, kChosenColumn = 15;
constexpr ScreenText kQuestion{10, 15, "Are you sure? [ ]"};
constexpr std::string_view kNoBackup = "NOTHING DELETED: the backup made first failed: ";
constexpr int kNoticeRow = 12;

constexpr int kAccountNumbers[] = {1, 6, 16, 17};
const Form kAccountForm = formFromNumbers<kAccountNumbers>();
constexpr int kConfirmNumbers[] = {1, 10, 30, 30};
const Form kConfirmForm = formFromNumbers<kConfirmNumbers>();

// Edits the account field until a defined account is typed; 0 for Esc.
int chooseAccount(Session& s) {
  for (;;) {
    const EditEnd end = editForm(s, kAccountForm);
    if (endedWithEsc(end, s.editor.fieldValue)) return 0;
    const int account = integerFromText(s.editor.fieldValue[1]);
    if (account == 0) {
      showInvestmentAccounts(s);
      continue;
    }
    // Only an account that has a name: the number the next account will receive has none.
    if (account > 0 && account <= highestInvestmentAccount(s) - 1) return account;
  }
}

bool confirmed(Session& s) {
  writeAt(s, kQuestion);
  editForm(s, kConfirmForm);
  const std::string& answer = s.editor.fieldValue[1];
  return !answer.empty() && upperFirst(answer) == "Y";
}

void markAccountDeleted(Session& s, int account) {
  TransactionRecord& record = s.files.currentRecord;
  for (int r = kFirstTransactionRecord; r < s.files.nextRecord; ++r) {
    readTransaction(s.files, r);
    if (record.group != account) continue;
    if (!record.kind.empty() && record.kind[0] == kDeletedInvestment) continue;  // stays so
    record.kind = std::string(1, kDeletedInvestment);
    writeTransaction(s.files, r);
  }
}

// The marks cannot be taken back one by one: the drive is backed up first, or nothing is
// marked. A file operation that fails goes to the failure handler after the reason is shown.
bool backedUpFirst(Session& s) {
  constexpr Location kStep = Location::BackupBeforeBulkDelete;
  bool made = false;
  const bool completed = runStep(s, kStep, [&] {
    try {
      backUpBeforeChange(s.platform.storage, s.files.dataDrive, backupStamp(s.platform.clock));
      made = true;
    } catch (const BackupError& e) {
      showNotice(s, kNoticeRow, std::string(kNoBackup) + e.what(), e.failureCode == 0);
      if (e.failureCode != 0) throw failureAt(e.failureCode, kStep);
    }
  });
  return completed && made;
}

}  // namespace

Next deleteInvestmentAccountEntries(Session& s) {
  openInvestmentFilesStep(s);
  drawFrame(s);
  drawTexts(s, kChoiceTexts);
  showInvestmentAccounts(s);
  const int account = chooseAccount(s);
  if (account == 0) return Next::InvestmentMenu;

  std::string name;
  runStep(s, Location::InvestmentBulkDeleteChoice,
          [&] { name = readNameRecord(s.files, account + 2); });
  writeAt(s, kChosenRow, kChosenColumn, std::string(kChosen) + name);
  if (!confirmed(s)) return Next::InvestmentMenu;
  if (!backedUpFirst(s)) return Next::InvestmentMenu;
  // Marking a record twice changes nothing, so a retried pass simply starts again.
  runStep(s, Location::InvestmentBulkDelete, [&] { markAccountDeleted(s, account); });
  return Next::InvestmentMenu;
}

}  // namespace qb
