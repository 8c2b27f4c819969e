// The tax deduction list and the unpaid-bills list. Neither sums anything nor has a totals
// page: the last page ends with " Done. Home for Main Menu".
//
// The tax list takes the period's credits, checks, withdrawals and cash purchases flagged as
// tax deductible; deposits and interest never qualify, whatever their flag. The unpaid-bills
// list reads unpaid.dat, which holds the bills of every account, in file order; the active
// account's files are made the open ones again however the list ends.
#include "reports/lists.h"

#include <string_view>

#include "foundation/failure/error_handler.h"
#include "foundation/values/locations.h"
#include "foundation/files/records.h"
#include "foundation/files/kinds.h"

namespace qb {
namespace {

// ---- tax deduction list
constexpr std::string_view kTaxLineTemplate =
    "####      ##_/##_/##   \\     \\    ##     \\                       \\   $$######.##";
constexpr std::string_view kTaxTitle = "  TAX DEDUCTIBLE PURCHASES REPORT";
constexpr std::string_view kTaxHeading1 =
    " RECORD  TRANSACTION  CHECK  PURCHASE          REMARKS              TRANSACTION";
constexpr std::string_view kTaxHeading2 =
    " NUMBER     DATE       NO.    GROUP                                  AMOUNT";
constexpr std::string_view kTaxKinds = "CPWR";  // spending and credits, never deposits
constexpr std::string_view kTaxDeductible = "Y";

// ---- unpaid bills
constexpr std::string_view kBillLineTemplate =
    "####  ##_/##_/##    !      ##     ##    \\                       \\ $$######.## ";
constexpr std::string_view kBillsTitle = "    UNPAID BILLS FOR ALL ACCOUNTS";
constexpr std::string_view kBillsHeading1 =
    " REC    DUE   RECURRING  PUR  ACCOUNT         REMARKS                AMOUNT";
constexpr std::string_view kBillsHeading2 = " NO.    DATE      ?      GRP  NUMBER";
constexpr std::string_view kDeletedKind = "Z";

void handleTaxRecord(Session& s) {
  const TransactionRecord& record = s.files.currentRecord;
  if (!recordInPeriod(s) || !kindListed(s) || record.taxFlag != kTaxDeductible) {
    skipReportRecord(s);
    return;
  }
  writeReportLine(
      s, {s.report.currentRecordNumber - 1, int{record.month}, int{record.day}, int{record.year},
          checkColumn(record), int{record.group}, record.remarks, record.amount});
}

// A bill's recurrence is kept in its tax flag and its paying account in its check number.
void handleBillRecord(Session& s) {
  const TransactionRecord& record = s.files.currentRecord;
  if (record.kind == kDeletedKind || !recordInPeriod(s)) {
    skipReportRecord(s);
    return;
  }
  writeReportLine(s, {s.report.currentRecordNumber - 1, int{record.month}, int{record.day},
                      int{record.year}, record.taxFlag, int{record.group}, int{record.checkNumber},
                      record.remarks, record.amount});
}

void openBills(Session& s) {
  runStep(s, Location::UnpaidListOpenFile, [&] { openUnpaidFile(s.files); });
}

void reopenAccountFiles(Session& s) {
  runStep(s, Location::UnpaidListReopenAccountFiles, [&] { openAccountFiles(s.files); });
}

}  // namespace

const ReportDefinition kTaxListReport{
    .title = kTaxTitle,
    .titleWithAccountName = false,
    .columnHeading1 = kTaxHeading1,
    .columnHeading2 = kTaxHeading2,
    .lineTemplate = kTaxLineTemplate,
    .totalsLabels = {},
    .handleRecord = handleTaxRecord,
    .endPage = {},
    .returnTo = Next::ReportsMenu,
    .listedKinds = kTaxKinds,
};

const ReportDefinition kUnpaidBillsReport{
    .title = kBillsTitle,
    .titleWithAccountName = false,
    .columnHeading1 = kBillsHeading1,
    .columnHeading2 = kBillsHeading2,
    .lineTemplate = kBillLineTemplate,
    .totalsLabels = {},
    .handleRecord = handleBillRecord,
    .endPage = {},
    .returnTo = Next::ReportsMenu,
    .openFiles = openBills,
    .afterReport = reopenAccountFiles,
};

}  // namespace qb
