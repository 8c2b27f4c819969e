// The active account and its names. The owner's name lives in account 1's names file and the
// account names in account.qw on the data drive, so both are read afresh whenever the drive
// may have changed; the help lists draw from whichever names file is open.
#include "shell/accounts.h"

#include <string_view>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/kit/lists.h"
#include "foundation/files/names_maintenance.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"
#include "foundation/files/textfile.h"

namespace qb {
namespace {

// Account screen. The account screen offers no Esc, so its reminder is removed.
constexpr ScreenText kAccountTexts[] = {
    {6, 19, "[  ]  Enter the number of the new active account."},
    {7, 25, "Cursor down to change an account name."},
    {25, 1, "            "},
};
constexpr int kAccountListRow = 11;
// Field 1 the account number, 2-11 the names of accounts 1-10.
constexpr int kChangeAccountNumbers[] = {11, 6,  20, 21, 11, 15, 34, 12, 15, 34, 13, 15,
                                         34, 14, 15, 34, 15, 15, 34, 11, 53, 72, 12, 53,
                                         72, 13, 53, 72, 14, 53, 72, 15, 53, 72};
const Form kChangeAccountForm = formFromNumbers<kChangeAccountNumbers>();

}  // namespace

void loadOwnerAndAccountNames(Session& s) {
  // Account 1's files are borrowed for the owner's name; the active account's names come back
  // however the step ends, so a failure here never switches the account being worked on.
  runStep(s, Location::LoadOwnerAndAccountNames, [&] { loadOwnerName(s); });

  if (!runStep(s, Location::OpenAccountNames, [&] { readAccountNames(s); })) return;
  const int active = activeAccountNumber(s.files);
  s.shell.accountName =
      active >= 1 && active <= kNamedAccounts ? s.shell.accountNames[active] : std::string();
}

void saveAccountNames(Session& s) {
  runStep(s, Location::SaveAccountNames, [&] { writeAccountNames(s); });
}

Next changeAccount(Session& s) {
  drawFrame(s);
  closeAllOutputs(s, Location::ChangeAccount);
  showAccountList(s, kAccountListRow);
  drawTexts(s, kAccountTexts);

  int account = 0;
  // Esc, Home, PgUp and PgDn leave markers that read as 0: only a valid number leaves.
  while (account < 1 || account > kHighestAccount) {
    editForm(s, kChangeAccountForm);
    account = integerFromText(s.editor.fieldValue[1]);
  }
  for (int k = 1; k <= kNamedAccounts; ++k) s.shell.accountNames[k] = s.editor.fieldValue[k + 1];
  s.shell.accountName = account <= kNamedAccounts ? s.shell.accountNames[account] : std::string();
  saveAccountNames(s);
  activateAccount(s.files, account);
  return Next::CheckingMenu;
}

}  // namespace qb
