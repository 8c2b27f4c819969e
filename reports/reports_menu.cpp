// The checking reports menu. Each row leads to a report definition that the report framework
// runs.
#include "reports/reports_menu.h"

#include "foundation/failure/error_handler.h"
#include "foundation/kit/menu.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_framework.h"
#include "reports/group_list.h"
#include "reports/group_summary.h"
#include "reports/lists.h"
#include "reports/register_report.h"

namespace qb {
namespace {

// Where a row of the menu goes: a report, or (with none) the screen `next`.
struct ReportChoice {
  const ReportDefinition* report;
  Next next;
};

constexpr MenuPage kPage{"CHECKING ACCOUNT REPORTS MENU", "SELECT A REPORT:"};
const MenuRow<ReportChoice> kReportRows[] = {
    {kEscChoice, "", {nullptr, Next::CheckingMenu}},
    {'1', "1. Check Register + Account Summary", {&kCheckRegisterReport, Next::ReportsMenu}},
    {'2', "2. Account Summary Only", {&kAccountSummaryReport, Next::ReportsMenu}},
    {'3', "3. Tax Deduction List", {&kTaxListReport, Next::ReportsMenu}},
    {'4', "4. Summary of Purchases", {&kPurchaseSummaryReport, Next::ReportsMenu}},
    {'5', "5. Detail of One Group", {&kGroupDetailReport, Next::ReportsMenu}},
    {'6', "6. List of Deposits", {&kDepositListReport, Next::ReportsMenu}},
    {'7', "7. Budget - Summary", {&kBudgetSummaryReport, Next::ReportsMenu}},
    {'8', "8. Budget - Detailed Purchases", {&kBudgetDetailReport, Next::ReportsMenu}},
    {'9', "9. Unpaid Bills", {&kUnpaidBillsReport, Next::ReportsMenu}},
};

}  // namespace

Next runReportsMenu(Session& s) {
  runStep(s, Location::ReportsMenuOpenFiles, [&] { openAccountFiles(s.files); });
  s.screen.titleName = s.shell.accountName;
  const ReportChoice choice = chooseFromMenu(s, kPage, kReportRows);
  if (choice.report != nullptr) return runReport(s, *choice.report);
  return choice.next;
}

}  // namespace qb
