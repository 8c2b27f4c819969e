// The active account and its names. The owner's name lives in account 1's names file and the
// account names in account.qw on the data drive, so both are read afresh whenever the drive
// may have changed; the help lists draw from whichever names file is open.
#include "shell/accounts.h"

#include <cstdlib>
#include <string_view>

#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/layouts.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "foundation/templates.h"
#include "foundation/textfile.h"
#include "reports/channel.h"

namespace qb {
namespace {

// Account screen.
constexpr std::string_view kAccountNumberPrompt =
    "[  ]  Enter the number of the new active account.";
constexpr int kAccountNumberPromptRow = 6, kAccountNumberPromptColumn = 19;
constexpr std::string_view kRenameHint = "Cursor down to change an account name.";
constexpr int kRenameHintRow = 7, kRenameHintColumn = 25;
constexpr int kAccountListRow = 11;
constexpr int kHighestAccount = 16;
constexpr int kNamedAccounts = 10;
// The account screen offers no Esc, so its reminder is removed.
constexpr std::string_view kNoEscReminder = "            ";

// Account list.
constexpr std::string_view kAccountLabel = "ACCOUNT #";
constexpr int kLeftListColumn = 2, kRightListColumn = 40;

// Names list.
constexpr std::string_view kNoNamesNotice = "Enter Groups/Accounts from Utilities Menu";
constexpr int kNoNamesColumn = 23;
constexpr int kNamesTitleColumn = 29;
constexpr std::string_view kNameEntryTemplate = "### \\                  \\ ";
constexpr int kNamesColumn = 2;
constexpr int kMorePromptRow = 23, kMorePromptColumn = 3;
constexpr int kOwnerNameRecord = 2;

// Search hint.
constexpr int kSearchHelpColumn = 20;
constexpr std::string_view kSearchHelp[] = {
    "For non-record number searches,",
    "specify as much data as possible.",
    "Use Record Number = [B   ] for backwards searches.",
};
constexpr int kSearchHelpFirstRow = 21;

// The number part of an account's file names.
std::string accountDigits(int account) {
  if (account < 10) return std::to_string(std::abs(account) % 10);
  const int lastTwo = account % 100;
  return std::string(1, static_cast<char>('0' + lastTwo / 10)) +
         static_cast<char>('0' + lastTwo % 10);
}

std::string rightAligned2(int k) {
  std::string digits = std::to_string(k);
  return digits.size() < 2 ? " " + digits : digits;
}

}  // namespace

void selectAccountFiles(Session& s, int account) {
  const std::string digits = accountDigits(account);
  s.files.checkFileName = "check" + digits + ".dat";
  s.files.namesFileName = "group" + digits + ".dat";
}

void activateAccount(Session& s, int account) {
  // Forgetting the names (not the handles) makes openAccountFiles close and reopen both.
  s.files.openNamesFileName.clear();
  s.files.openTransactionFileName.clear();
  selectAccountFiles(s, account);
}

void loadOwnerAndAccountNames(Session& s) {
  // Account 1's files are borrowed for the owner's name; the active account's names come back
  // however the step ends, so a failure here never switches the account being worked on.
  struct PutBack {
    Session& s;
    std::string namesFile, checkFile;
    ~PutBack() {
      s.files.namesFileName = namesFile;
      s.files.checkFileName = checkFile;
    }
  } putBack{s, s.files.namesFileName, s.files.checkFileName};

  s.files.namesFileName = "group1.dat";
  s.files.checkFileName = "check1.dat";
  runStep(s, Location::LoadOwnerAndAccountNames, [&] {
    closeDataFiles(s);
    openAccountFiles(s);
    s.shell.ownerName = readNameRecord(s, kOwnerNameRecord);
  });
  s.files.namesFileName = putBack.namesFile;
  s.files.checkFileName = putBack.checkFile;

  if (!runStep(s, Location::OpenAccountNames, [&] { readAccountNames(s); })) return;
  const int active = activeAccountNumber(s);
  s.shell.accountName =
      active >= 1 && active <= kNamedAccounts ? s.shell.accountNames[active] : std::string();
}

void saveAccountNames(Session& s) {
  runStep(s, Location::SaveAccountNames, [&] { writeAccountNames(s); });
}

Next changeAccount(Session& s) {
  drawFrame(s);
  runStep(s, Location::ChangeAccount, [&] { closeDataFiles(s); });
  closeReportChannel(s);
  showAccountList(s, kAccountListRow);
  writeAt(s, kAccountNumberPromptRow, kAccountNumberPromptColumn, kAccountNumberPrompt);
  writeAt(s, kRenameHintRow, kRenameHintColumn, kRenameHint);
  writeAt(s, kRows, 1, kNoEscReminder);

  int account = 0;
  // Esc, Home, PgUp and PgDn leave markers that read as 0: only a valid number leaves.
  while (account < 1 || account > kHighestAccount) {
    editForm(s, kChangeAccountLayout);
    account = integerFromText(s.editor.fieldValue[1]);
  }
  for (int k = 1; k <= kNamedAccounts; ++k) s.shell.accountNames[k] = s.editor.fieldValue[k + 1];
  s.shell.accountName = account <= kNamedAccounts ? s.shell.accountNames[account] : std::string();
  saveAccountNames(s);
  activateAccount(s, account);
  return Next::CheckingMenu;
}

void showAccountList(Session& s, int firstRow) {
  s.shell.namesListContinued = false;
  s.shell.namesListNext = kFirstNameRecord;
  for (int k = 1; k <= kNamedAccounts; ++k) {
    const int row = firstRow + (k - 1) % 5;
    const int column = k <= 5 ? kLeftListColumn : kRightListColumn;
    writeAt(s, row, column,
            std::string(kAccountLabel) + rightAligned2(k) + ": " + s.shell.accountNames[k]);
  }
}

void showNamesList(Session& s, const std::string& title, int firstRow, int lastRow,
                   const std::string& morePrompt) {
  showCursor(s, false);
  ShellState& list = s.shell;
  for (;;) {
    if (!list.namesListContinued) {
      list.namesListNext = kFirstNameRecord;
      if (s.files.nameCount <= kFirstNameRecord) {
        writeAt(s, firstRow - 1, kNoNamesColumn, kNoNamesNotice);
        return;
      }
      writeAt(s, firstRow - 1, kNamesTitleColumn, title);
      list.namesListContinued = true;
    }
    if (list.namesListNext < s.files.nameCount) break;
    list.namesListContinued = false;  // past the last name: start again with the first page
  }

  clearWorkArea(s, firstRow);
  int row = firstRow;
  for (int r = list.namesListNext; r < s.files.nameCount; ++r) {
    if (r % 3 == 0) locate(s, row, kNamesColumn);
    if (r % 3 == 2) ++row;  // this entry ends the line; the next one starts below
    writeText(s, formatTemplate(kNameEntryTemplate, {r - 2, readNameRecord(s, r)}));
    list.namesListNext = r + 1;
    if (row > lastRow) {
      writeAt(s, kMorePromptRow, kMorePromptColumn, morePrompt);
      return;
    }
  }
}

void showSearchHelp(Session& s) {
  int row = kSearchHelpFirstRow;
  for (std::string_view line : kSearchHelp) writeAt(s, row++, kSearchHelpColumn, line);
}

}  // namespace qb
