// The check register. The running balance runs over the whole file from record 2, whatever the
// period, so the first line of a period shows the balance at that date. Two banks of totals
// are kept: the period bank (slots 1-8) for the records listed, the account bank (slots 9-16)
// for every record of the file; the totals page shows both and writes the account figure into
// the header as the account's balance.
#include "reports/register_report.h"

#include <string>
#include <string_view>

#include "checking/kinds.h"
#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "reports/channel.h"
#include "reports/framework.h"

namespace qb {
namespace {

constexpr std::string_view kLineTemplate =
    "#### ##_/##_/## \\     \\ ! ! ##  \\                       \\ $$######.##$$#######.##";
constexpr std::string_view kTitleStart = "TRANSACTION REPORT FOR ";
constexpr std::string_view kColumnHeading1 =
    " REC TRANSA'N  CHECK  T V PUR         REMARKS             TRANSAC'N     BALANCE";
constexpr std::string_view kColumnHeading2 =
    " NO.   DATE     NO.   X ? GRP                              AMOUNT";
constexpr std::array<std::string_view, 6> kTotalsLabels = {
    "Deposits/Credits", "Interest", "Withdrawals", "Checks", "Cash Purchases", "Credits-Debits"};

constexpr std::string_view kTotalsHeading =
    "TRANSACTION TYPE   TOTAL FOR PERIOD    TOTAL FOR ACCOUNT";
constexpr std::string_view kTotalsRowTemplate =
    "\\              \\    $########.##        $########.##";
constexpr int kTotalsColumn = 12;
constexpr std::string_view kDonePrompt = " Done. Home for Main Menu";
constexpr int kPromptRow = 24;

// Slots of reportTotals. Period slot 0 and account slot 8 take the kinds no row shows;
// both are overwritten or never shown.
int accountSlot(char kind) {
  switch (kind) {
    case 'R':
      return 9;
    case 'D':
      return 10;
    case 'I':
      return 12;
    case 'W':
      return 13;
    case 'C':
      return 14;
    case 'P':
      return 15;
    default:
      return 8;
  }
}

int periodSlot(char kind) {
  switch (kind) {
    case 'R':
      return 1;
    case 'D':
      return 2;
    case 'I':
      return 4;
    case 'W':
      return 5;
    case 'C':
      return 6;
    case 'P':
      return 7;
    case 'B':
      return 8;
    default:
      return 0;
  }
}

double balanceEffect(char kind, double amount) {
  switch (kind) {
    case 'C':
    case 'W':
      return -amount;
    case 'D':
    case 'I':
    case 'R':
    case 'T':
      return amount;
    default:
      return 0.0;
  }
}

// The check column: a check's number with a blank (or its minus sign) before the digits,
// otherwise the kind's short name. A kind without a short name shows its letter, so an odd
// record is at least visible.
std::string checkColumn(const TransactionRecord& record) {
  if (record.kind == "C") {
    const int number = record.checkNumber;
    return (number < 0 ? "-" : " ") + std::to_string(number < 0 ? -number : number);
  }
  const std::string name = shortKindName(record.kind);
  return name.empty() ? record.kind : name;
}

std::string blankIfN(const std::string& flag) { return flag == "N" ? " " : flag; }

void handleRegisterRecord(Session& s) {
  ReportState& r = s.report;
  const TransactionRecord& record = s.files.currentRecord;
  const char kind = record.kind.empty() ? ' ' : record.kind[0];
  auto& totals = r.reportTotals;
  bool listed = false;

  if (kind != 'Z') {
    r.runningBalance += balanceEffect(kind, record.amount);
    const bool fresh = r.currentRecordNumber > r.highestRecordTotalled;
    if (kind != 'B' && fresh) totals[static_cast<size_t>(accountSlot(kind))] += record.amount;
    const bool shown = recordInPeriod(s) && (!r.depositsOnly || kind == 'D' || kind == 'R');
    if (shown) {
      if (fresh) totals[static_cast<size_t>(periodSlot(kind))] += record.amount;
      if (r.reportMode != "A") {
        if (isBelowMinimum(s, r.runningBalance)) useAlertColors(s);
        writeReportLine(
            s, {r.currentRecordNumber - 1, int{record.month}, int{record.day}, int{record.year},
                checkColumn(record), blankIfN(record.taxFlag), blankIfN(record.verifiedFlag),
                int{record.group}, record.remarks, record.amount, r.runningBalance});
        listed = true;
      }
    }
  }
  if (!listed && r.currentRecordNumber >= r.lastTransaction) endOfPage(s);
}

}  // namespace

Next runRegisterReport(Session& s) {
  ReportState& r = s.report;
  r.lineTemplate = std::string(kLineTemplate);
  r.reportCode = "R";
  r.reportTitle = std::string(kTitleStart) + s.shell.accountName;
  r.columnHeading1 = std::string(kColumnHeading1);
  r.columnHeading2 = std::string(kColumnHeading2);
  for (size_t i = 0; i < kTotalsLabels.size(); ++i)
    r.totalsLabels[i] = std::string(kTotalsLabels[i]);

  if (!askReportRange(s)) return Next::MainMenu;
  clearTotals(s);
  r.highestRecordTotalled = 1;
  // The summary alone prints no heading, so nothing would stop it on a file without
  // transactions: it goes back to the reports menu.
  if (r.reportMode == "A" && s.files.nextRecord <= kFirstTransactionRecord) {
    return Next::ReportsMenu;
  }
  startReportScan(s, r.reportMode != "A");
  return scanReport(s, [&] { handleRegisterRecord(s); });
}

void showTotalsPage(Session& s) {
  ReportState& r = s.report;
  auto& t = r.reportTotals;
  t[3] = t[1] + t[2];
  t[11] = t[9] + t[10];
  t[8] = t[3] - t[6] - t[5] + t[4];
  t[16] = t[11] - t[14] - t[13] + t[12];

  if (r.reportCode == "R") {
    s.files.balance = t[16];
    runStep(s, Location::ReportTotals, [&] { writeHeader(s); });
  }

  if (r.linesOnPage > 40) padToPageEnd(s);
  r.linesOnPage = 0;
  if (channelIsScreen(s)) {
    clearScreen(s);
    printTitleLine(s);
  } else if (r.reportMode == "A") {
    printTitleLine(s);
  }

  channelWrite(s, r.lineEnd);
  channelMoveToColumn(s, kTotalsColumn);
  channelWrite(s, kTotalsHeading);
  channelWrite(s, r.lineEnd);
  channelWrite(s, r.lineEnd);
  channelMoveToColumn(s, kTotalsColumn);
  for (size_t row = 0; row < 6; ++row) {
    channelWrite(
        s, formatTemplate(kTotalsRowTemplate, {r.totalsLabels[row], t[3 + row], t[11 + row]}));
    channelEndLine(s);
    channelMoveToColumn(s, kTotalsColumn);
  }
  channelWrite(s, "\r");
  channelEndLine(s);

  locate(s, kPromptRow, 1);
  writeText(s, kDonePrompt);
}

}  // namespace qb
