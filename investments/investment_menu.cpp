// The investment accounts menu. Every program of the investment register comes back here when
// the user leaves it, so the menu is where the investment files become the open ones.
#include "investments/investment_menu.h"

#include "foundation/kit/menu.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

constexpr MenuPage kPage{"INVESTMENT ACCOUNTS MENU", "SELECT THE DESIRED PROGRAM:"};
constexpr MenuRow<Next> kMenuRows[] = {
    {kEscChoice, "", Next::MainMenu},
    {'1', "1. Enter a new purchase, sale, etc.", Next::InvestmentEntry},
    {'2', "2. Change an existing entry", Next::InvestmentChange},
    {'3', "3. Delete an existing entry", Next::InvestmentDelete},
    {'4', "4. List a summary of investments", Next::InvestmentSummary},
    {'5', "5. Print reports", Next::InvestmentReport},
    {'6', "6. Delete all entries for one investment", Next::InvestmentBulkDelete},
};

}  // namespace

Next investmentMenu(Session& s) {
  openInvestmentFilesStep(s);
  s.screen.titleName = s.shell.ownerName;
  return chooseFromMenu(s, kPage, kMenuRows);
}

}  // namespace qb
