// The dispatch loop. Every screen returns where the program goes next; failures that the
// handler continues at the main menu or with a restart arrive here as Unwind, and a failure
// that escaped every step is handled here with its own location.
#include "shell/program.h"

#include "checking/entry.h"
#include "foundation/error_handler.h"
#include "foundation/navigation.h"
#include "reports/reports_menu.h"
#include "shell/accounts.h"
#include "shell/menus.h"
#include "shell/startup.h"

namespace qb {
namespace {

Next runScreen(Session& s, Next screen) {
  switch (screen) {
    case Next::Restart:
      return startUp(s);
    case Next::MainMenu:
      return mainMenu(s);
    case Next::CheckingMenu:
      return checkingMenu(s);
    case Next::ChangeAccount:
      return changeAccount(s);
    case Next::ChangeDataDrive:
      return changeDataDrive(s);
    case Next::ExitScreen:
      return exitRoutine(s);
    case Next::GraphingProgram:
      return startGraphingProgram(s);
    case Next::InvestmentMenu:
    case Next::UtilitiesMenu:
      return choiceNotAvailable(s, Next::MainMenu);
    case Next::TransactionEntry:
      return enterTransactions(s);
    case Next::PayBills:
    case Next::ChangeEntries:
    case Next::DeleteEntries:
    case Next::BalanceCheckbook:
      return choiceNotAvailable(s, Next::CheckingMenu);
    case Next::ReportsMenu:
      return runReportsMenu(s);
    case Next::Quit:
      break;
  }
  return Next::Quit;
}

}  // namespace

int runProgram(Session& s) {
  Next next = Next::Restart;
  while (next != Next::Quit) {
    try {
      next = runScreen(s, next);
    } catch (const Unwind& unwind) {
      next = unwind.to;
    } catch (const Failure& failure) {
      next = handleEscapedFailure(s, failure);
    }
  }
  return 0;
}

}  // namespace qb
