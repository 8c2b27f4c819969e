// The dispatch loop and the one table from where the program goes next to the screen that
// goes there. Every screen returns where the program goes next; failures that the handler
// continues at the main menu or with a restart arrive here as Unwind, and a failure that
// escaped every step is handled here with its own location.
#include "app/program.h"

#include "checking/balance.h"
#include "checking/bills.h"
#include "checking/change.h"
#include "checking/entry.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/menu.h"
#include "foundation/kit/navigation.h"
#include "graphs/backup_screen.h"
#include "graphs/charts.h"
#include "graphs/check_screen.h"
#include "graphs/export_screen.h"
#include "graphs/graphing_menu.h"
#include "graphs/import_screen.h"
#include "investments/bulk_delete.h"
#include "investments/investment_change.h"
#include "investments/investment_entry.h"
#include "investments/investment_menu.h"
#include "investments/investment_report.h"
#include "investments/investment_summary.h"
#include "reports/reports_menu.h"
#include "shell/accounts.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "utilities/utilities_menu.h"

namespace qb {
namespace {

using ScreenFunction = Next (*)(Session&);

struct Route {
  Next next;
  ScreenFunction screen;
};

constexpr Route kRoutes[] = {
    {Next::Restart, startUp},
    {Next::MainMenu, mainMenu},
    {Next::CheckingMenu, checkingMenu},
    {Next::InvestmentMenu, investmentMenu},
    {Next::UtilitiesMenu, utilitiesMenu},
    {Next::ReportsMenu, runReportsMenu},
    {Next::TransactionEntry, enterTransactions},
    {Next::PayBills, payBills},
    {Next::ChangeEntries, changeTransactions},
    {Next::DeleteEntries, deleteTransactions},
    {Next::BalanceCheckbook, balanceCheckbook},
    {Next::ChangeAccount, changeAccount},
    {Next::ChangeDataDrive, changeDataDrive},
    {Next::ExitScreen, exitRoutine},
    {Next::FailureTest, runFailureTest},
    {Next::GraphingProgram, startGraphingProgram},
    {Next::GraphingMenu, graphingMenu},
    {Next::BalanceChart, showBalanceChart},
    {Next::SpendingChart, showSpendingChart},
    {Next::IncomeChart, showIncomeChart},
    {Next::BudgetChart, showBudgetChart},
    {Next::HoldingsChart, showHoldingsChart},
    {Next::ExportDrive, exportDataDrive},
    {Next::ImportStatement, importBankStatement},
    {Next::CheckDrive, checkDataFiles},
    {Next::BackupRestore, backUpOrRestore},
    {Next::InvestmentEntry, enterInvestments},
    {Next::InvestmentChange, changeInvestments},
    {Next::InvestmentDelete, deleteInvestments},
    {Next::InvestmentReport, runInvestmentReport},
    {Next::InvestmentSummary, summarizeInvestments},
    {Next::InvestmentBulkDelete, deleteInvestmentAccountEntries},
};

Next runScreen(Session& s, Next next) {
  for (const Route& route : kRoutes) {
    if (route.next == next) return route.screen(s);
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
