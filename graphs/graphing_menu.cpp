// The graphing menu. Each chart asks its period and destination, draws itself and comes back
// here; Esc restarts the program (start-up then finds CHAIN.qw and goes to the main menu).
#include "graphs/graphing_menu.h"

#include "foundation/kit/menu.h"

namespace qb {
namespace {

constexpr MenuPage kGraphingPage{"GRAPHING & ADDITIONAL UTILITIES", "   SELECT A CHART OR A UTILITY:"};
constexpr MenuRow<Next> kGraphingRows[] = {
    {kEscChoice, "", Next::Restart},
    {'1', "1. Balance of a Checking Account", Next::BalanceChart},
    {'2', "2. Spending by Purchase Group", Next::SpendingChart},
    {'3', "3. Income and Spending by Month", Next::IncomeChart},
    {'4', "4. Budget and Spending by Group", Next::BudgetChart},
    {'5', "5. Investment Holdings", Next::HoldingsChart},
    {'6', "6. Export the Data Drive", Next::ExportDrive},
    {'7', "7. Import a Bank Statement", Next::ImportStatement},
    {'8', "8. Check the Data Files", Next::CheckDrive},
    {'9', "9. Back up or Restore the Data Drive", Next::BackupRestore},
};

}  // namespace

Next graphingMenu(Session& s) {
  s.screen.titleName = s.shell.ownerName;
  return chooseFromMenu(s, kGraphingPage, kGraphingRows);
}

}  // namespace qb
