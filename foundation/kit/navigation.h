// Screens are functions that return where the program goes next; one dispatch loop in the
// shell runs them, so a long session never grows the call stack.
#pragma once

namespace qb {

enum class Next {
  MainMenu,
  CheckingMenu,
  InvestmentMenu,
  UtilitiesMenu,
  ReportsMenu,
  TransactionEntry,
  PayBills,
  ChangeEntries,
  DeleteEntries,
  BalanceCheckbook,
  ChangeAccount,
  ChangeDataDrive,
  ExitScreen,
  FailureTest,  // the hidden failure test of the main menu
  GraphingProgram,
  // The graphing program's menu and its charts.
  GraphingMenu,
  BalanceChart,
  SpendingChart,
  IncomeChart,
  BudgetChart,
  HoldingsChart,
  // The utilities of the graphing menu.
  ExportDrive,
  ImportStatement,
  CheckDrive,
  BackupRestore,
  // The programs of the investment accounts menu.
  InvestmentEntry,
  InvestmentChange,
  InvestmentDelete,
  InvestmentSummary,
  InvestmentReport,
  InvestmentBulkDelete,
  Restart,  // start-up from its first step
  Quit,     // end the program with status 0
};

// Raised to abandon the running screen and continue at a menu or with a restart (the failure
// handler's main-menu and restart continuations). Caught only by the dispatch loop.
struct Unwind {
  Next to;
};

}  // namespace qb
