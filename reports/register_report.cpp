// The check register in its three forms (reports 1, 2 and 6 of the checking reports menu). The
// running balance runs over the whole file from record 2, whatever the period, so the first
// line of a period shows the balance at that date. Two banks of totals are kept: the period
// bank (slots 1-8) for the records listed, the account bank (slots 9-16) for every record of
// the file; the totals page shows both and writes the account figure into the header as the
// account's balance.
#include "reports/register_report.h"

#include <string>
#include <string_view>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/kit/screen.h"
#include "reports/report_columns.h"

namespace qb {
namespace {

constexpr std::string_view kLineTemplate =
    "#### ##_/##_/## \\     \\ ! ! ##  \\                       \\ $$######.##$$#######.##";
constexpr std::string_view kTitle = "TRANSACTION REPORT FOR ";
constexpr std::string_view kColumnHeading1 =
    " REC TRANSA'N  CHECK  T V PUR         REMARKS             TRANSAC'N     BALANCE";
constexpr std::string_view kColumnHeading2 =
    " NO.   DATE     NO.   X ? GRP                              AMOUNT";
constexpr std::array<std::string_view, 6> kTotalsLabels = {
    "Deposits/Credits", "Interest", "Withdrawals", "Checks", "Cash Purchases", "Credits-Debits"};

// Slots of reportTotals: the period slot of a kind from the kind table, its account slot eight
// above. Period slot 0 and account slot 8 take the kinds no row shows; both are overwritten or
// never shown.
constexpr int kAccountBank = 8;

void handleRegisterRecord(Session& s) {
  ReportState& r = s.report;
  const ReportDefinition& report = currentReport(s);
  const TransactionRecord& record = s.files.currentRecord;
  const char letter = record.kind.empty() ? ' ' : record.kind[0];
  const TransactionKind* kind = findKind(record.kind);
  auto& totals = r.reportTotals;
  bool listed = false;

  if (letter != 'Z') {
    const int slot = kind == nullptr ? 0 : kind->totalsSlot;
    if (kind != nullptr) r.runningBalance += signedAmount(kind->registerEffect, record.amount);
    const bool fresh = r.currentRecordNumber > r.highestRecordTotalled;
    if ((kind == nullptr || kind->inAccountTotals) && fresh) {
      totals[static_cast<size_t>(slot + kAccountBank)] += record.amount;
    }
    const bool shown = recordInPeriod(s) && kindListed(s);
    if (shown) {
      if (fresh) totals[static_cast<size_t>(slot)] += record.amount;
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
  runStep(s, Location::ReportTotals, [&] { writeHeader(s.files); });
  writeTotalsPage(s);
}

constexpr ReportDefinition register_(bool summaryOnly, std::string_view listedKinds) {
  return ReportDefinition{
      kTitle,
      true,
      kColumnHeading1,
      kColumnHeading2,
      kLineTemplate,
      kTotalsLabels,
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
