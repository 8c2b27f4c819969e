// The menus. A menu draws its page, reads one choice and returns the screen it leads to; the
// dispatch loop in program.cpp runs that screen. The main menu reads the owner's and account
// names afresh before looking up every choice, so a change of disk shows at the next choice.
#include "shell/menus.h"

#include <charconv>
#include <string_view>

#include "checking/bills.h"
#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/menu.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/kit/screen.h"
#include "foundation/files/textfile.h"
#include "shell/accounts.h"

namespace qb {
namespace {

constexpr MenuPage kMainPage{"        MAIN MENU", "SELECT A PROGRAM:"};
constexpr MenuRow<Next> kMainRows[] = {
    {kEscChoice, "", Next::ExitScreen},
    {'1', "1. Checking Account", Next::CheckingMenu},
    {'2', "2. Savings & Investment Accounts", Next::InvestmentMenu},
    {'3', "3. Program Utilities", Next::UtilitiesMenu},
    {'4', "4. Graphing & Additional Utilities", Next::GraphingProgram},
    {'5', "5. Change Data Disk Drive", Next::ChangeDataDrive},
    {'6', "6. Program Exit", Next::ExitScreen},
    {'e', "", Next::FailureTest},  // hidden
};

constexpr MenuPage kCheckingPage{"    CHECKING ACCOUNT MENU", "CHOOSE A PROGRAM:",
                                 /*announcesDueBills=*/true};
constexpr MenuRow<Next> kCheckingRows[] = {
    {kEscChoice, "", Next::MainMenu},
    {'1', "1. Enter a new check, deposit, etc.", Next::TransactionEntry},
    {'2', "2. Pay Bills", Next::PayBills},
    {'3', "3. Change entries", Next::ChangeEntries},
    {'4', "4. Delete entries", Next::DeleteEntries},
    {'5', "5. Balance checkbook", Next::BalanceCheckbook},
    {'6', "6. Print reports", Next::ReportsMenu},
    {'7', "7. Change account or account name", Next::ChangeAccount},
};

// Failure test.
constexpr std::string_view kFailurePrompt = "Error:  ";
constexpr int kFailurePromptRow = 12, kFailurePromptColumn = 35;

// A whole number typed on its own: optional blanks, an optional sign, digits, optional blanks.
bool parseWholeNumber(std::string_view text, int& value) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < -32768 || parsed > 32767) return false;
  value = parsed;
  return true;
}

// The names reload of the main menu. When the names cannot be read from the data drive and the
// handler goes back to the main menu, that menu would fail the same way before every choice
// and no choice could ever be made: the data drive becomes the current drive first. When the
// current drive itself fails, the choice goes ahead with the names in memory.
void reloadNamesForMainMenu(Session& s) {
  const bool onCurrentDrive = s.files.dataDrive.empty();
  try {
    loadOwnerAndAccountNames(s);
  } catch (const Unwind& unwind) {
    if (unwind.to != Next::MainMenu || !onCurrentDrive) {
      s.files.dataDrive.clear();
      throw;
    }
  }
}

}  // namespace

Next mainMenu(Session& s) {
  s.screen.titleName = s.shell.ownerName;
  return chooseFromMenu(s, kMainPage, kMainRows, [&] { reloadNamesForMainMenu(s); });
}

Next checkingMenu(Session& s) {
  s.shell.nextBillNumber = 1;
  setComparisonDateToToday(s);
  scanForDueBills(s);
  runStep(s, Location::CheckingMenuOpenFiles, [&] { openAccountFiles(s.files); });

  s.screen.titleName = s.shell.accountName;
  const Next target = chooseFromMenu(s, kCheckingPage, kCheckingRows);
  if (target == Next::TransactionEntry) {
    // A new entry starts with no kind chosen and no bill being paid.
    s.files.currentRecord.kind.clear();
    s.entry.payingAccount = 0;
  }
  return target;
}

Next startGraphingProgram(Session& s) {
  useTextColors(s);
  clearScreen(s);
  closeAllOutputs(s, Location::GraphingCloseFiles);  // a report file left open is completed too
  runStep(s, Location::WriteChain, [&] { writeChainFile(s); });
  if (!s.shell.graphingProgram) return Next::GraphingMenu;  // the program's own, in this run
  runStep(s, Location::StartGraphingProgram,
          [&] { s.platform.launcher.replaceWith(*s.shell.graphingProgram); });
  return Next::Quit;  // the outside program runs in this program's place
}

Next runFailureTest(Session& s) {
  drawFrame(s);
  int failureCode = 0;
  for (;;) {
    // The prompt, with whatever an earlier attempt left on the line blanked out.
    writeAt(s, kFailurePromptRow, kFailurePromptColumn,
            std::string(kFailurePrompt) +
                std::string(kColumns - 1 - kFailurePromptColumn - kFailurePrompt.size(), ' '));
    locate(s, kFailurePromptRow, kFailurePromptColumn + static_cast<int>(kFailurePrompt.size()));
    showCursor(s, true);
    const std::string line = s.platform.keyboard.lineEntry(s.platform.screen, s.screen.currentAttr);
    if (parseWholeNumber(line, failureCode)) break;
  }
  showCursor(s, false);
  runStep(s, Location::MainMenuFailureTest, [&] { throw Failure(failureCode); });
  return Next::MainMenu;
}

}  // namespace qb
