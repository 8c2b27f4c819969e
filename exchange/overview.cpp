// The overview page, written top to bottom: the head with its style and policy, then one
// section each for the accounts, the charts, the bills and the registers.
#include "exchange/overview.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "exchange/chart_series.h"
#include "exchange/svg.h"
#include "foundation/files/kinds.h"
#include "foundation/files/register_totals.h"
#include "foundation/values/dates.h"
#include "foundation/values/templates.h"
#include "platform/options.h"

namespace qb {
namespace {

// The money and date fields of the register report's lines.
constexpr std::string_view kMoneyTemplate = "$$#########.##";
constexpr std::string_view kDateTemplate = "##_/##_/##";
// The sentence billsSection shows when nothing is due writes its 30 out in words of its own, so
// the two change together.
constexpr int kDaysAhead = 30;

// No script may run and nothing may be loaded from anywhere; only the page's own style applies.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'none'; style-src 'unsafe-inline'; img-src 'none'; "
    "font-src 'none'; connect-src 'none'; base-uri 'none'; form-action 'none'";

// Only the custom properties at the top hold colours; the rules below refer to them, so a scheme
// changes by setting them anew. The print block has to stay after the dark one: both set the same
// properties on :root with equal weight, and the later wins, which keeps paper black on white for
// a reader in dark mode. A comment put inside the literal is sent with the page.
constexpr std::string_view kStyle =
    R"(:root { color-scheme: light dark; --ink: #1b1b1b; --paper: #ffffff;
  --muted: #5a5a5a; --rule: #c8c8c8; --band: #f1f4f8; --low: #b00020; }
@media (prefers-color-scheme: dark) {
  :root { --ink: #e8e8e8; --paper: #161a1f; --muted: #a8b0b8; --rule: #3a424c; --band: #20262d;
    --low: #ff8a80; }
}
body { margin: 0 auto; max-width: 60rem; padding: 1rem 1.5rem; font: 15px/1.45 sans-serif;
  color: var(--ink); background: var(--paper); }
h1 { font-size: 1.6rem; margin: 0.5rem 0 0; }
h2 { font-size: 1.25rem; border-bottom: 1px solid var(--rule); padding-bottom: 0.2rem; }
h3 { font-size: 1.05rem; margin-bottom: 0.3rem; }
p.note { color: var(--muted); margin-top: 0.2rem; }
table { border-collapse: collapse; margin: 0.4rem 0 1rem; }
th, td { padding: 0.15rem 0.6rem; text-align: left; border-bottom: 1px solid var(--rule); }
th { font-weight: 600; background: var(--band); }
td.money, th.money { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.mark { text-align: center; }
tr.total td { font-weight: 600; border-top: 2px solid var(--ink); }
.low { color: var(--low); }
figure { margin: 0 0 1.2rem; }
figure svg { max-width: 100%; height: auto; border: 1px solid var(--rule); }
/* A register of thousands of lines is laid out only when it is scrolled to. */
@media screen { section.register { content-visibility: auto; contain-intrinsic-size: auto 2400px; } }
@media print {
  :root { --ink: #000000; --paper: #ffffff; --muted: #000000; --rule: #808080; --band: #ffffff;
    --low: #000000; }
  body { max-width: none; padding: 0; background: none; }
  th { background: none; }
  section + section { break-before: page; }
  figure, tr { break-inside: avoid; }
}
)";

// Cuts spaces only, at both ends, and gives an empty text for one that is all blanks; the early
// return is needed because substr throws when handed npos as its start.
std::string trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string money(double amount) { return trimmed(formatTemplate(kMoneyTemplate, {amount})); }
std::string dateText(int month, int day, int year) {
  return trimmed(formatTemplate(kDateTemplate, {month, day, year}));
}

// A name as stored in its 20 bytes: trailing blanks and NULs cut.
std::string storedName(std::string name) {
  // NULs become spaces first, because trimmed cuts nothing but spaces. A NUL in the middle of a
  // name therefore shows as a space, and blanks in front of the name go too.
  std::replace(name.begin(), name.end(), '\0', ' ');
  return trimmed(std::move(name));
}

std::string accountLabel(const DriveFiles& drive, int account) {
  // An account whose stored name is all blanks still gets a label, such as "Account 3", so no
  // heading or table cell is left without a name.
  const std::string name = storedName(drive.accountName(account));
  return name.empty() ? "Account " + std::to_string(account) : name;
}

// The text goes in as it stands, with no escaping here. Whatever comes from the files has to pass
// through markupText before it gets here; numbers, dates and the page's own words do not need it.
std::string cell(std::string_view text, std::string_view cls = "") {
  std::string out = cls.empty() ? "<td>" : "<td class=\"" + std::string(cls) + "\">";
  return out + std::string(text) + "</td>";
}
std::string moneyCell(double amount) { return cell(money(amount), "money"); }
// Columns are counted from 0, and those from moneyFrom on are aligned right: heading({"No.",
// "Account", "Balance"}, 2) does so for Balance alone.
std::string heading(std::initializer_list<std::string_view> names, size_t moneyFrom) {
  std::string out = "<tr>";
  size_t i = 0;
  for (std::string_view name : names) {
    out += i++ >= moneyFrom ? "<th class=\"money\">" : "<th>";
    out += std::string(name) + "</th>";
  }
  return out + "</tr>\n";
}

// Unpacks each record up to and including the last in use, in file order and with nothing left
// out. Callers filter for themselves; registerOf relies on this, since it works out record numbers
// by counting the elements.
std::vector<TransactionRecord> recordsInUse(const TransactionFileData& file) {
  std::vector<TransactionRecord> records;
  for (int n = kFirstTransactionRecord; n <= file.lastRecordInUse(); ++n) {
    const auto bytes = file.record(n);
    records.push_back(unpackRecord(bytes.data()));
  }
  return records;
}

// ---- the accounts
std::string accountsSection(const DriveFiles& drive, const ChartSeries& holdings) {
  std::string out = "<section id=\"accounts\">\n<h2>Accounts</h2>\n<h3>Checking</h3>\n<table>\n";
  out += heading({"No.", "Account", "Balance"}, 2);
  double total = 0.0;
  for (const auto& [account, file] : drive.checking) {
    // The balance is taken from the file's header and not summed from its records, so this table
    // reads no transaction.
    const double balance = file.header().balance;
    total += balance;
    out += "<tr id=\"account-" + std::to_string(account) + "\">" + cell(std::to_string(account)) +
           cell(markupText(accountLabel(drive, account))) + moneyCell(balance) + "</tr>\n";
  }
  out += "<tr class=\"total\" id=\"checking-total\">" + cell("") + cell("Total") +
         moneyCell(total) + "</tr>\n</table>\n<h3>Investments</h3>\n";
  if (holdings.items.empty()) {
    out += "<p class=\"note\">No investment account holds anything.</p>\n";
  } else {
    out += "<table>\n" + heading({"Account", "Held"}, 1);
    for (const ChartItem& item : holdings.items) {
      // Takes the first value of the item as the amount held, so each item of this series needs at
      // least one value. The total row below uses the series' own grand total instead of adding
      // these up.
      out += "<tr class=\"holding\">" + cell(markupText(item.label)) + moneyCell(item.values[0]) +
             "</tr>\n";
    }
    out += "<tr class=\"total\" id=\"holdings-total\">" + cell("Total") +
           moneyCell(holdings.grandTotal.value_or(0.0)) + "</tr>\n</table>\n";
  }
  return out + "</section>\n";
}

// ---- the charts
std::string chartsSection(const std::vector<std::pair<std::string_view, std::string>>& charts) {
  std::string out = "<section id=\"charts\">\n<h2>Charts</h2>\n";
  for (const auto& [name, svg] : charts) {
    // Inline, without the XML declaration a file of its own starts with.
    const size_t start = svg.find("<svg");
    // The chart must contain "<svg": find would otherwise give npos, and substr throws on that.
    out += "<figure id=\"chart-" + std::string(name) + "\">\n" + svg.substr(start) + "</figure>\n";
  }
  return out + "</section>\n";
}

// ---- the bills
struct Day {
  int month, day, year;
};

// Steps one day at a time, so month lengths and the turn of the year need no arithmetic of their
// own. The year is not wrapped at 99: 30 days after 12/15/99 is 01/14/100, the same form a stored
// bill has once it moves past 99.
Day daysLater(Day d, int days) {
  for (int i = 0; i < days; ++i) {
    if (++d.day > daysInMonth(d.month, 1900 + d.year)) {
      d.day = 1;
      if (++d.month > 12) d.month = 1, ++d.year;
    }
  }
  return d;
}

std::string billTable(const DriveFiles& drive, const std::vector<TransactionRecord>& bills,
                      std::string_view id, std::string_view none) {
  if (bills.empty())
    return "<p class=\"note\" id=\"" + std::string(id) + "\">" + std::string(none) + "</p>\n";
  std::string out = "<table id=\"" + std::string(id) + "\">\n" +
                    heading({"Due", "Payee", "Paid from", "Repeats", "Amount"}, 4);
  for (const TransactionRecord& b : bills) {
    // A bill uses the transaction layout with other meanings: the tax flag tells how often it
    // repeats, the check number is the account it is paid from, and the remarks are the payee. A
    // flag other than M or Y means it is paid once.
    const std::string_view repeats = b.taxFlag == "M"   ? "monthly"
                                     : b.taxFlag == "Y" ? "yearly"
                                                        : "once";
    out += "<tr>" + cell(dateText(b.month, b.day, b.year)) +
           cell(markupText(storedName(b.remarks))) +
           cell(markupText(accountLabel(drive, b.checkNumber))) + cell(repeats) +
           moneyCell(b.amount) + "</tr>\n";
  }
  return out + "</table>\n";
}

std::string billsSection(const DriveFiles& drive, const DateValue& today) {
  // Both ends of the span count as due. With today 03/10/90 the last day is 04/09/90: a bill of
  // 03/09 is overdue, those of 03/10 and 04/09 are due, and one of 04/10 appears in neither table.
  const float todayKey = dateKey(today.month, today.day, today.year);
  const Day last = daysLater(Day{today.month, today.day, today.year}, kDaysAhead);
  const float lastKey = dateKey(last.month, last.day, last.year);
  std::vector<TransactionRecord> overdue, soon;
  if (drive.bills) {
    for (TransactionRecord& b : recordsInUse(*drive.bills)) {
      // Records of another kind in the bills file are passed over and reach neither list.
      if (b.kind != "U") continue;
      const float key = dateKey(b.month, b.day, b.year);
      if (key < todayKey)
        overdue.push_back(std::move(b));
      else if (key <= lastKey)
        soon.push_back(std::move(b));
    }
  }
  // Compares by date alone; the stable sort then leaves bills of the same day in the order the
  // file holds them.
  const auto byDate = [](const TransactionRecord& a, const TransactionRecord& b) {
    return dateKey(a.month, a.day, a.year) < dateKey(b.month, b.day, b.year);
  };
  std::stable_sort(overdue.begin(), overdue.end(), byDate);
  std::stable_sort(soon.begin(), soon.end(), byDate);
  std::string out = "<section id=\"bills\">\n<h2>Bills</h2>\n<p class=\"note\">Today is " +
                    dateText(today.month, today.day, today.year) + ".</p>\n<h3>Overdue</h3>\n";
  out += billTable(drive, overdue, "bills-overdue", "No bill is overdue.");
  out += "<h3>Due in the next " + std::to_string(kDaysAhead) + " days</h3>\n";
  out += billTable(drive, soon, "bills-due", "No bill is due in the next 30 days.");
  return out + "</section>\n";
}

// ---- the registers
std::string registerOf(const DriveFiles& drive, int account, const TransactionFileData& file,
                       const ReportRange& range) {
  const float start = dateKey(range.startMonth, range.startDay, range.startYear);
  const float end = dateKey(range.endMonth, range.endDay, range.endYear);
  const double minimum = file.header().minimumBalance;
  // Two banks in one array: a slot below kRegisterAccountBank collects the period, and the same
  // slot plus kRegisterAccountBank collects the whole account.
  std::array<double, 2 * kRegisterAccountBank + 1> totals{};
  double balance = 0.0;
  std::string rows;
  int number = kFirstTransactionRecord - 1;
  for (const TransactionRecord& r : recordsInUse(file)) {
    // Counted before any record is skipped, so the number stays that of the record in the file.
    // The Rec column shows one less: record 2, the first transaction, is listed as 1, and a record
    // that does not count leaves a gap.
    ++number;
    const RegisterAddition a = registerAddition(r);
    if (!a.counted) continue;
    // The balance and the account totals have to be updated before the period test below. A record
    // dated before the period adds no row, yet the first row shown must already include it.
    balance += a.balanceChange;
    const size_t slot = static_cast<size_t>(a.periodSlot);
    if (a.inAccountTotals) totals[slot + kRegisterAccountBank] += r.amount;
    const float key = dateKey(r.month, r.day, r.year);
    if (key < start || key > end) continue;
    totals[slot] += r.amount;
    // Marks the row when the running balance after this record is under the header's minimum; a
    // balance equal to the minimum is not marked.
    rows += balance < minimum ? "<tr class=\"low\">" : "<tr>";
    rows += cell(std::to_string(number - 1), "money") + cell(dateText(r.month, r.day, r.year)) +
            cell(markupText(checkColumn(r))) + cell(markupText(storedName(r.remarks))) +
            moneyCell(r.amount) + moneyCell(balance) +
            cell(markupText(blankIfN(r.verifiedFlag)), "mark") +
            cell(markupText(blankIfN(r.taxFlag)), "mark") + "</tr>\n";
  }
  // Runs after the last record is added and before the summary reads the array, because it works
  // on the sums of the whole loop.
  completeRegisterTotals(totals);
  std::string out = "<section class=\"register\" id=\"register-" + std::to_string(account) +
                    "\">\n<h2>Register: " + markupText(accountLabel(drive, account)) + "</h2>\n";
  if (rows.empty()) {
    out += "<p class=\"note\">No transactions in this period.</p>\n";
  } else {
    out += "<table>\n" +
           heading({"Rec", "Date", "Check", "Payee", "Amount", "Balance", "Verified", "Tax"}, 4) +
           rows + "</table>\n";
  }
  out += "<h3>Account summary</h3>\n<table class=\"summary\">\n" +
         heading({"Transaction type", "Total for period", "Total for account"}, 1);
  // The labels and the slots run in step: row 0 is slot kFirstTotalsRowSlot, and its account
  // figure lies one bank further on.
  for (size_t row = 0; row < kRegisterTotalsLabels.size(); ++row) {
    const size_t slot = kFirstTotalsRowSlot + row;
    out += "<tr>" + cell(kRegisterTotalsLabels[row]) + moneyCell(totals[slot]) +
           moneyCell(totals[slot + kRegisterAccountBank]) + "</tr>\n";
  }
  return out + "</table>\n</section>\n";
}

std::string ownerOf(const DriveFiles& drive) {
  // Without that names file the owner is empty, and overviewPage then leaves the colon and the
  // name out of the heading.
  const NamesFileData* names = drive.groupsOf(1);
  return names == nullptr ? std::string() : storedName(names->nameRecord(2));
}

}  // namespace

std::optional<ReportRange> lastTwelveMonths(const DriveFiles& drive) {
  // Counting months in a single number makes the latest a plain maximum and lets the step back
  // cross a year. March 98 is 98 * 12 + 2 = 1178; 11 less is 1167, which is month 4 of year 97, so
  // the range runs from 04/01/97 to 03/31/98.
  std::optional<int> last;  // year * 12 + month - 1
  for (const auto& entry : drive.checking) {
    for (const TransactionRecord& r : recordsInUse(entry.second)) {
      if (!registerAddition(r).counted) continue;
      if (r.month < 1 || r.month > 12 || r.year < 0 || r.year > 99) continue;  // no such date
      last = std::max(last.value_or(0), r.year * 12 + r.month - 1);
    }
  }
  if (!last) return std::nullopt;
  // Stops at January of year 0, so a last month early in that year gives fewer than twelve months
  // and never a negative year.
  const int first = std::max(0, *last - 11);
  ReportRange range;
  range.startMonth = static_cast<int16_t>(first % 12 + 1);
  range.startDay = 1;
  range.startYear = static_cast<int16_t>(first / 12);
  range.endMonth = static_cast<int16_t>(*last % 12 + 1);
  range.endYear = static_cast<int16_t>(*last / 12);
  // Needs endMonth and endYear set first, since February's length depends on the year.
  range.endDay = static_cast<int16_t>(daysInMonth(range.endMonth, 1900 + range.endYear));
  return range;
}

std::string overviewPage(const DriveFiles& drive, FileState& files,
                         const OverviewOptions& options) {
  const std::string accountName = drive.accountName(options.account);
  std::vector<std::pair<std::string_view, std::string>> charts;
  ChartSeries holdings;
  for (const ChartKind& kind : kChartKinds) {
    // The series is drawn before it is moved from. The kind that is not of one account supplies
    // the holdings, which accountsSection lists, so this loop has to finish before the page's
    // sections are put together.
    ChartSeries series = kind.series(files, options.account, accountName, options.range);
    charts.emplace_back(kind.name, chartSvg(series, std::string(kind.name) + "-"));
    if (!kind.ofAccount) holdings = std::move(series);
  }
  const std::string owner = ownerOf(drive);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      std::string(kPolicy) +
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Quillbay overview</title>\n<style>\n" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n<header>\n<h1>Quillbay overview" +
      (owner.empty() ? std::string() : ": " + markupText(owner)) +
      "</h1>\n<p class=\"note\" id=\"period\">Charts and registers from " +
      chartPeriod(options.range) + "; charts of " +
      markupText(accountLabel(drive, options.account)) + ".</p>\n</header>\n";
  page += accountsSection(drive, holdings);
  page += chartsSection(charts);
  page += billsSection(drive, options.today);
  for (const auto& [account, file] : drive.checking) {
    page += registerOf(drive, account, file, options.range);
  }
  return page + "</body>\n</html>\n";
}

}  // namespace qb
