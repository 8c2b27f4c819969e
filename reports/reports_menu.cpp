// The checking reports menu. Reports 1, 2 and 6 are the check register in its three forms;
// the other reports are announced as not yet available.
#include "reports/reports_menu.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/error_handler.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "reports/register_report.h"
#include "shell/menus.h"

namespace qb {
namespace {

constexpr std::string_view kTitle = "CHECKING ACCOUNT REPORTS MENU";
constexpr std::string_view kSubtitle = "SELECT A REPORT:";
const std::vector<std::string> kItems = {
    "1. Check Register + Account Summary",
    "2. Account Summary Only",
    "3. Tax Deduction List",
    "4. Summary of Purchases",
    "5. Detail of One Group",
    "6. List of Deposits",
    "7. Budget - Summary",
    "8. Budget - Detailed Purchases",
    "9. Unpaid Bills",
};
// "\xDF" is what the editor returns for Esc.
constexpr std::string_view kChoices =
    "\xDF"
    "123456789";

}  // namespace

Next runReportsMenu(Session& s) {
  runStep(s, Location::ReportsMenuOpenFiles, [&] { openAccountFiles(s); });
  ReportState& r = s.report;
  r.reportMode.clear();
  r.budgetMode = false;
  s.screen.titleName = s.shell.accountName;
  runMenu(s, std::string(kTitle), std::string(kSubtitle), kItems);
  r.depositsOnly = false;

  switch (dispatchChoice(s, std::string(kChoices))) {
    case 0:
      return Next::CheckingMenu;
    case 1:
      return runRegisterReport(s);
    case 2:
      r.reportMode = "A";
      return runRegisterReport(s);
    case 6:
      r.depositsOnly = true;
      return runRegisterReport(s);
    case 8:
      r.budgetMode = true;
      return choiceNotAvailable(s, Next::ReportsMenu);
    default:
      return choiceNotAvailable(s, Next::ReportsMenu);
  }
}

}  // namespace qb
