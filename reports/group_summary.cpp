// The summary of purchases and the budget summary: group summaries
// (foundation/reporting/totals_listing.h) over the active account's checking file and purchase
// groups.
//
// Each group's total is the period's credits and (in the budget summary) budget amounts, less
// its checks, withdrawals and cash purchases. In the budget summary the group's latest budget
// dated on or before the start date is its opening budget: a later one in file order replaces
// an earlier one, and it is added to the total once the file has been read.
#include "reports/group_summary.h"

#include <string_view>

#include "foundation/failure/error_handler.h"
#include "foundation/files/group_totals.h"
#include "foundation/files/records.h"
#include "foundation/reporting/totals_listing.h"
#include "foundation/values/locations.h"

namespace qb {
namespace {

constexpr std::string_view kPurchaseTitle = "Summary of Purchases For ";
constexpr std::string_view kBudgetTitle = "   Budget Summary For ";

// The mode is the report's budgetMode, fixed here because the rule runs on every record.
template <bool budgetMode>
void addPurchase(Session& s, const SummedFields& record, float dateKey) {
  const ReportState& r = s.report;
  applyGroupAddition(
      s, purchaseAddition(record, dateKey, KeyRange{r.rangeStartKey, r.rangeEndKey}, budgetMode));
}

void openAccount(Session& s) {
  runStep(s, Location::GroupSummaryOpenFiles, [&] { openAccountFiles(s.files); });
}

}  // namespace

const ReportDefinition kPurchaseSummaryReport = groupSummaryReport({
    .title = kPurchaseTitle,
    .titleWithAccountName = true,
    .addRecord = addPurchase<false>,
    .openFiles = openAccount,
    .escTo = Next::ReportsMenu,
    .countedKinds = kPurchaseKinds,
});

const ReportDefinition kBudgetSummaryReport = groupSummaryReport({
    .title = kBudgetTitle,
    .titleWithAccountName = true,
    .addRecord = addPurchase<true>,
    .openFiles = openAccount,
    .escTo = Next::ReportsMenu,
    .countedKinds = kBudgetKinds,
    .budgetMode = true,
});

}  // namespace qb
