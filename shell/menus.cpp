// The menus. A menu draws its page, reads one choice and returns the screen it leads to; the
// dispatch loop in program.cpp runs that screen. The main menu reads the owner's and account
// names afresh before looking up every choice, so a change of disk shows at the next choice.
#include "shell/menus.h"

#include <charconv>
#include <string_view>

#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "foundation/textfile.h"
#include "reports/channel.h"
#include "shell/accounts.h"

namespace qb {
namespace {

// "\xDF" is what the editor returns for Esc; it is the first choice of every menu.
constexpr std::string_view kMainTitle = "        MAIN MENU";
constexpr std::string_view kMainSubtitle = "SELECT A PROGRAM:";
const std::vector<std::string> kMainItems = {
    "1. Checking Account",       "2. Savings & Investment Accounts",
    "3. Program Utilities",      "4. Graphing & Additional Utilities",
    "5. Change Data Disk Drive", "6. Program Exit",
};
constexpr std::string_view kMainChoices =
    "\xDF"
    "123456e";
constexpr Next kMainTargets[] = {Next::ExitScreen,    Next::CheckingMenu,    Next::InvestmentMenu,
                                 Next::UtilitiesMenu, Next::GraphingProgram, Next::ChangeDataDrive,
                                 Next::ExitScreen};
constexpr int kFailureTestChoice = 7;

constexpr std::string_view kCheckingTitle = "    CHECKING ACCOUNT MENU";
constexpr std::string_view kCheckingSubtitle = "CHOOSE A PROGRAM:";
const std::vector<std::string> kCheckingItems = {
    "1. Enter a new check, deposit, etc.",
    "2. Pay Bills",
    "3. Change entries",
    "4. Delete entries",
    "5. Balance checkbook",
    "6. Print reports",
    "7. Change account or account name",
};
constexpr std::string_view kCheckingChoices =
    "\xDF"
    "1234567";
constexpr Next kCheckingTargets[] = {
    Next::MainMenu,      Next::TransactionEntry, Next::PayBills,    Next::ChangeEntries,
    Next::DeleteEntries, Next::BalanceCheckbook, Next::ReportsMenu, Next::ChangeAccount};

// Failure test.
constexpr std::string_view kFailurePrompt = "Error:  ";
constexpr int kFailurePromptRow = 12, kFailurePromptColumn = 35;

// The reminder written over the banner of the checking-account menu.
constexpr std::string_view kDueBillsMessage = "You have unpaid bills to pay ";

// Hand-off.
constexpr std::string_view kGraphingProgram = "plotaux.exe";

// Notice for choices whose screens the program does not have yet.
constexpr std::string_view kNotAvailable = "This choice is not available yet. Press any key.";
constexpr int kNotAvailableRow = 12;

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

int dispatchChoice(Session& s, const std::string& choices,
                   const std::function<void()>& beforeLookup) {
  for (;;) {
    if (beforeLookup) beforeLookup();
    const std::string& choice = s.editor.fieldValue[1];
    if (choice.size() == 1) {
      const size_t position = choices.find(choice[0]);
      if (position != std::string::npos) return static_cast<int>(position);
    }
    bindMenuKeys(s);
    s.editor.currentField = 1;
    reEditField(s, 1);
  }
}

Next mainMenu(Session& s) {
  s.screen.titleName = s.shell.ownerName;
  runMenu(s, std::string(kMainTitle), std::string(kMainSubtitle), kMainItems);
  const int choice =
      dispatchChoice(s, std::string(kMainChoices), [&] { reloadNamesForMainMenu(s); });
  if (choice == kFailureTestChoice) return runFailureTest(s);
  return kMainTargets[choice];
}

Next checkingMenu(Session& s) {
  s.shell.nextBillNumber = 1;
  setComparisonDateToToday(s);
  scanForDueBills(s);
  runStep(s, Location::CheckingMenuOpenFiles, [&] { openAccountFiles(s); });

  s.screen.titleName = s.shell.accountName;
  runMenu(s, std::string(kCheckingTitle), std::string(kCheckingSubtitle), kCheckingItems);
  const Next target = kCheckingTargets[dispatchChoice(s, std::string(kCheckingChoices))];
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
  runStep(s, Location::GraphingCloseFiles, [&] { closeDataFiles(s); });
  closeReportChannel(s);  // a report file left open is completed and closed too
  runStep(s, Location::WriteChain, [&] { writeChainFile(s); });
  runStep(s, Location::StartGraphingProgram,
          [&] { s.platform.launcher.replaceWith(std::string(kGraphingProgram)); });
  return Next::Quit;  // the graphing program runs in this program's place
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

void scanForDueBills(Session& s) {
  if (!s.screen.dueBillsMessage.empty()) return;
  runStep(s, Location::CheckingMenuScanBills, [&] {
    openUnpaidFile(s);
    const float today = rangeDateKey(s);
    // Every record counts, deleted bills and other accounts' bills included.
    for (int r = kFirstTransactionRecord; r < s.files.nextRecord; ++r) {
      readTransaction(s, r);
      if (recordDateKey(s) <= today) s.screen.dueBillsMessage = std::string(kDueBillsMessage);
    }
  });
}

Next choiceNotAvailable(Session& s, Next back) {
  drawFrame(s);
  writeAt(s, kNotAvailableRow, (kColumns - static_cast<int>(kNotAvailable.size())) / 2 + 1,
          kNotAvailable);
  showCursor(s, false);
  s.platform.keyboard.read();
  return back;
}

}  // namespace qb
