// The checking reports menu. Each row leads to a report definition that the report framework
// runs; a row without one is announced as not yet available.
#include "reports/reports_menu.h"

#include "foundation/error_handler.h"
#include "foundation/menu.h"
#include "foundation/records.h"
#include "foundation/report_framework.h"
#include "reports/register_report.h"

namespace qb {
namespace {

// Where a row of the menu goes: a report, or (with none) the screen `next`.
struct ReportChoice {
  const ReportDefinition* report;
  Next next;
};

constexpr ReportChoice kNotYet{nullptr, Next::ReportsMenu};

constexpr MenuPage kPage{"CHECKING ACCOUNT REPORTS MENU", "SELECT A REPORT:"};
const MenuRow<ReportChoice> kReportRows[] = {
    {kEscChoice, "", {nullptr, Next::CheckingMenu}},
    {'1', "1. Check Register + Account Summary", {&kCheckRegisterReport, Next::ReportsMenu}},
    {'2', "2. Account Summary Only", {&kAccountSummaryReport, Next::ReportsMenu}},
    {'3', "3. Tax Deduction List", kNotYet},
    {'4', "4. Summary of Purchases", kNotYet},
    {'5', "5. Detail of One Group", kNotYet},
    {'6', "6. List of Deposits", {&kDepositListReport, Next::ReportsMenu}},
    {'7', "7. Budget - Summary", kNotYet},
    {'8', "8. Budget - Detailed Purchases", kNotYet},
    {'9', "9. Unpaid Bills", kNotYet},
};

}  // namespace

Next runReportsMenu(Session& s) {
  runStep(s, Location::ReportsMenuOpenFiles, [&] { openAccountFiles(s); });
  s.screen.titleName = s.shell.accountName;
  const ReportChoice choice = chooseFromMenu(s, kPage, kReportRows);
  if (choice.report != nullptr) return runReport(s, *choice.report);
  if (choice.next == Next::ReportsMenu) return choiceNotAvailable(s, Next::ReportsMenu);
  return choice.next;
}

}  // namespace qb
