// The check register in its three forms (reports 1, 2 and 6 of the checking reports menu). The
// running balance runs over the whole file from record 2, whatever the period, so the first
// line of a period shows the balance at that date. Two banks of totals are kept: the period
// bank (slots 1-8) for the records listed, the account bank (slots 9-16) for every record of
// the file; the totals page shows both and writes the account figure into the header as the
// account's balance.
#include "reports/register_report.h"

#include <string>
#include <string_view>

#include "foundation/failure/error_handler.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "foundation/files/register_totals.h"
#include "foundation/kit/screen.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/values/dates.h"

namespace qb {
namespace {

constexpr std::string_view kLineTemplate =
    "#### ##_/##_/## \\     \\ ! ! ##  \\                       \\ $$######.##$$#######.##";
constexpr std::string_view kTitle = "TRANSACTION REPORT FOR ";
constexpr std::string_view kColumnHeading1 =
    " REC TRANSA'N  CHECK  T V PUR         REMARKS             TRANSAC'N     BALANCE";
constexpr std::string_view kColumnHeading2 =
    " NO.   DATE     NO.   X ? GRP                              AMOUNT";

void handleRegisterRecord(Session& s) {
  ReportState& r = s.report;
  const ReportDefinition& report = currentReport(s);
  const TransactionRecord& record = s.files.currentRecord;
  const RegisterAddition addition = registerAddition(record);
  auto& totals = r.reportTotals;
  bool listed = false;

  if (addition.counted) {
    const size_t slot = static_cast<size_t>(addition.periodSlot);
    r.runningBalance += addition.balanceChange;
    const bool fresh = r.currentRecordNumber > r.highestRecordTotalled;
    if (addition.inAccountTotals && fresh) totals[slot + kRegisterAccountBank] += record.amount;
    const bool shown = recordInPeriod(s) && kindListed(s);
    if (shown) {
      if (fresh) totals[slot] += record.amount;
      if (!report.summaryOnly) {
        if (isBelowMinimum(s.files, r.runningBalance)) useAlertColors(s);
        writeReportLine(
            s, {r.currentRecordNumber - 1, int{record.month}, int{record.day}, int{record.year},
                checkColumn(record), blankIfN(record.taxFlag), blankIfN(record.verifiedFlag),
                int{record.group}, record.remarks, record.amount, r.runningBalance});
        listed = true;
      }
    }
  }
  if (!listed) skipReportRecord(s);
}

// Completes the computed slots, writes the account's balance into the header and writes the
// totals page.
void showRegisterTotals(Session& s) {
  completeTotals(s);
  s.files.balance = s.report.reportTotals[16];
  runStep(s, Location::ReportTotals, [&] { updateHeader(s.files); });
  writeTotalsPage(s);
}

constexpr ReportDefinition register_(bool summaryOnly, std::string_view listedKinds) {
  return ReportDefinition{
      kTitle,
      true,
      kColumnHeading1,
      kColumnHeading2,
      kLineTemplate,
      kRegisterTotalsLabels,
      handleRegisterRecord,
      EndPage{showRegisterTotals},
      Next::ReportsMenu,
      summaryOnly,
      listedKinds,
  };
}

}  // namespace

const ReportDefinition kCheckRegisterReport = register_(false, "");
const ReportDefinition kAccountSummaryReport = register_(true, "");
const ReportDefinition kDepositListReport = register_(false, "DR");

}  // namespace qb
