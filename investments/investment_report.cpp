// The investment account report. The account is chosen on a small form above the account help
// list; the report itself is a definition run by the report framework. Its running balance is
// the money held in the account: purchases and reinvested amounts add, sales subtract, fees and
// cash income leave it, over all of the account's records in file order whatever the period,
// so the first line of a period carries the balance brought forward. Two banks of totals are
// kept as for the check register (the period's records and all of the account's), and the
// totals page shows them with the profit: sales plus income less purchases and fees. Unlike
// the check register, nothing of it is written back to any file.
#include "investments/investment_report.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ the account form
constexpr ScreenText kChoiceTexts[] = {
    {6, 29, "[  ] Enter the Account Number"},
    {8, 29, "[ ]  Enter A For Account Summary Only"},
};
enum class ChoiceField { Account = 1, SummaryOnly };
constexpr int kChoiceNumbers[] = {2, 6, 30, 31, 8, 30, 30};
const Form kChoiceForm = formFromNumbers<kChoiceNumbers>();

// ------------------------------------------------------------------ the report
constexpr std::string_view kLineTemplate =
    "####  ##_/##_/##  \\     \\  \\                       \\   $$######.##   $$#######.##";
constexpr std::string_view kTitle = "     ";  // the account's name follows
constexpr std::string_view kColumnHeading1 =
    " REC  TRANSA'N  TRANSA'N         REMARKS               TRANSAC'N        BALANCE";
constexpr std::string_view kColumnHeading2 =
    " NO.    DATE      TYPE                                   AMOUNT          AMOUNT";
constexpr std::array<std::string_view, 6> kTotalsLabels = {"Sales", "Income",       "Purchases",
                                                           "Fees",  "Interest/Div", "Profit"};

// The account the report runs on, as chosen on the account form: the report's own values.
struct InvestmentReportState {
  int16_t account = 0;
  std::string accountName;  // its 20-character name as read from INVCAT.DAT
};

// A record of a letter that is no investment type is still listed, under its letter, so an odd
// record is at least visible; it moves neither the balance nor a total.
std::string typeColumn(const TransactionRecord& record, const InvestmentKind* kind) {
  return kind != nullptr ? std::string(kind->reportName) : record.kind;
}

void handleInvestmentRecord(Session& s) {
  ReportState& r = s.report;
  const TransactionRecord& record = s.files.currentRecord;
  bool listed = false;
  const bool deleted = !record.kind.empty() && record.kind[0] == kDeletedInvestment;
  if (!deleted && record.group == reportValues<InvestmentReportState>(s).account) {
    const InvestmentKind* kind = findInvestmentKind(record.kind);
    auto& totals = r.reportTotals;
    const bool fresh = r.currentRecordNumber > r.highestRecordTotalled;
    if (kind != nullptr) {
      r.runningBalance += signedAmount(kind->holdings, record.amount);
      if (fresh)
        totals[static_cast<size_t>(kind->periodSlot + kInvestmentAccountBank)] += record.amount;
    }
    if (recordInPeriod(s)) {
      if (kind != nullptr && fresh) totals[static_cast<size_t>(kind->periodSlot)] += record.amount;
      if (!currentReport(s).summaryOnly) {
        if (r.runningBalance < 0) useAlertColors(s);
        writeReportLine(
            s, {r.currentRecordNumber - 1, int{record.month}, int{record.day}, int{record.year},
                typeColumn(record, kind), record.remarks, record.amount, r.runningBalance});
        listed = true;
      }
    }
  }
  if (!listed) skipReportRecord(s);
}

void showInvestmentTotals(Session& s) {
  completeTotals(s);
  writeTotalsPage(s);
}

// The account's name follows the title.
std::optional<Next> appendAccountName(Session& s) {
  s.report.reportTitle += reportValues<InvestmentReportState>(s).accountName;
  return std::nullopt;
}

constexpr ReportDefinition investmentReport(bool summaryOnly) {
  return ReportDefinition{
      .title = kTitle,
      .titleWithAccountName = false,
      .columnHeading1 = kColumnHeading1,
      .columnHeading2 = kColumnHeading2,
      .lineTemplate = kLineTemplate,
      .totalsLabels = kTotalsLabels,
      .handleRecord = handleInvestmentRecord,
      .endPage = EndPage{.showTotals = showInvestmentTotals},
      .returnTo = Next::InvestmentMenu,
      .summaryOnly = summaryOnly,
      .prepare = appendAccountName,
  };
}

const ReportDefinition kInvestmentReport = investmentReport(false);
const ReportDefinition kInvestmentTotalsOnly = investmentReport(true);

// Edits the account form until an account is chosen; false for Esc. Account 0 shows the next
// page of the account list; a number outside the accounts is simply edited again.
bool chooseAccount(Session& s, InvestmentReportState& choice, bool& summaryOnly) {
  using F = ChoiceField;
  for (;;) {
    const EditEnd end = editForm(s, kChoiceForm);
    const FieldTexts& v = s.editor.fieldValue;
    if (endedWithEsc(end, v)) return false;
    const int account = integerFromText(fieldText(v, F::Account));
    const std::string& flag = fieldText(v, F::SummaryOnly);
    summaryOnly = !flag.empty() && upperFirst(flag) == "A";
    if (account == 0) {
      showInvestmentAccounts(s);
      continue;
    }
    if (account < 0 || account > highestInvestmentAccount(s)) continue;
    choice.account = static_cast<int16_t>(account);
    return true;
  }
}

}  // namespace

Next runInvestmentReport(Session& s) {
  openInvestmentFilesStep(s);
  drawFrame(s);
  drawTexts(s, kChoiceTexts);
  showInvestmentAccounts(s);
  if (s.files.nextRecord <= kFirstTransactionRecord) return Next::InvestmentMenu;
  InvestmentReportState choice;
  bool summaryOnly = false;
  if (!chooseAccount(s, choice, summaryOnly)) return Next::InvestmentMenu;
  // The number one above the last account has no name yet: its record reads as it is stored
  // (NULs past the end of the file, shown as blanks).
  runStep(s, Location::InvestmentReportChoice,
          [&] { choice.accountName = readNameRecord(s.files, choice.account + 2); });
  return runReport(s, summaryOnly ? kInvestmentTotalsOnly : kInvestmentReport, std::move(choice));
}

}  // namespace qb
