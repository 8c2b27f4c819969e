// The Program Utilities menu. The sorts and the packing run from here and show this menu again
// at once when they finish; the names programs and the settings screens come back here too.
#include "utilities/utilities_menu.h"

#include "foundation/kit/menu.h"
#include "foundation/files/names_maintenance.h"
#include "foundation/kit/rewrite_screen.h"
#include "utilities/names_program.h"
#include "utilities/settings.h"

namespace qb {
namespace {

// One pass through the menu turns a key into one of these values, and utilitiesMenu switches on it
// to run the job and name the next screen. A new value needs both a row in kUtilitiesRows and a
// case there; without the case, choosing it would just return to this menu.
enum class Utility {
  Back,
  SortChecking,
  SortInvestments,
  PackBills,
  InvestmentNames,
  GroupNames,
  OwnerName,
  MinimumBalance,
};

constexpr MenuPage kUtilitiesPage{"PROGRAM UTILITIES SUBROUTINE", "   CHOOSE A FUNCTION"};
// Each row ties a key to its text and result: '5' gives GroupNames, which starts runNamesProgram
// with the purchase groups.
constexpr MenuRow<Utility> kUtilitiesRows[] = {
    {kEscChoice, "", Utility::Back},
    {'1', "1. Sort Checking Account by date", Utility::SortChecking},
    {'2', "2. Sort Investment File by date", Utility::SortInvestments},
    {'3', "3. Pack Unpaid Bills file", Utility::PackBills},
    {'4', "4. Add/Change/Delete Investment Account Name", Utility::InvestmentNames},
    {'5', "5. Add/Change/Delete Purchase Group Name", Utility::GroupNames},
    {'6', "6. Install new Owner's Name", Utility::OwnerName},
    {'7', "7. Set Checking Minimum Balance Flag", Utility::MinimumBalance},
};

}  // namespace

Next utilitiesMenu(Session& s) {
  // Set on every entry because setMinimumBalance and the purchase groups program leave the
  // account's name in the title.
  s.screen.titleName = s.shell.ownerName;
  switch (chooseFromMenu(s, kUtilitiesPage, kUtilitiesRows)) {
    case Utility::Back:
      return Next::MainMenu;
    case Utility::SortChecking:
      sortCheckingFile(s);
      break;
    case Utility::SortInvestments:
      sortInvestmentFile(s);
      break;
    case Utility::PackBills:
      packUnpaidFile(s);
      break;
    case Utility::InvestmentNames:
      return runNamesProgram(s, NamesList::InvestmentAccounts);
    case Utility::GroupNames:
      return runNamesProgram(s, NamesList::PurchaseGroups);
    case Utility::OwnerName:
      return installOwnerName(s);
    case Utility::MinimumBalance:
      return setMinimumBalance(s);
  }
  // Reached after the sorts and the packing, which break out of the switch; the other cases return
  // their own destination.
  return Next::UtilitiesMenu;
}

}  // namespace qb
