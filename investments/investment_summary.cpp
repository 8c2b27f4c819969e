// The summary of investments, a group summary (foundation/reporting/totals_listing.h) over
// INVEST.DAT and the investment account names. Each account's total is the money held in it: its
// purchases and reinvested amounts less its sales, over every record of the file whatever its
// date (the period asked for only heads the listing); fees, cash income and deleted records
// leave it alone.
#include "investments/investment_summary.h"

#include <string_view>

#include "foundation/files/group_totals.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/reporting/totals_listing.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

constexpr std::string_view kTitle = "          SUMMARY OF INVESTMENTS";

void addHoldings(Session& s, const SummedFields& record, float) {
  applyGroupAddition(s, holdingsAddition(record));
}

const ReportDefinition kInvestmentSummaryReport = groupSummaryReport({
    .title = kTitle,
    .titleWithAccountName = false,
    .addRecord = addHoldings,
    .openFiles = openInvestmentFilesStep,
    .escTo = Next::InvestmentMenu,
    .countedKinds = "",  // the rule itself passes over what leaves the holdings alone
});

}  // namespace

Next summarizeInvestments(Session& s) { return runReport(s, kInvestmentSummaryReport); }

}  // namespace qb
