// The chart series. Each reads the open transaction file once from record 2 to the last
// transaction, in large runs, and adds every record by the reports' rules; the group names
// come from the open names file, listed as the reports list them (names 1 to nameCount - 3,
// at most 99).
#include "exchange/chart_series.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "exchange/output_values.h"
#include "foundation/files/group_totals.h"
#include "foundation/files/kinds.h"
#include "foundation/values/dates.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// With 46-byte records a run fills a buffer of 188,416 bytes, so the memory used stays the same
// however long the file grows.
constexpr int kRunRecords = 4096;
// The highest count listedNames may use: less 3 it gives kHighestGroup, the last index of the
// per-group arrays.
constexpr int kHighestNextNameRecord = kHighestGroup + 3;
constexpr std::string_view kMoneyTemplate = "##########.##";

// `add(fields, dateKey)` for every record of the open transaction file, in file order.
template <class Add>
void forEachRecord(FileState& files, const Add& add) {
  // nextRecord is the number the next added record would get. A file without transactions has
  // nextRecord 2, so last is 1 and the loop below never runs.
  const int last = files.nextRecord - 1;
  std::vector<uint8_t> bytes(static_cast<size_t>(kRunRecords) * kTransactionRecordSize);
  for (int first = kFirstTransactionRecord; first <= last; first += kRunRecords) {
    // The last run is cut to what is left. With last = 5000 the first run reads records 2 to 4097,
    // and the second starts at 4098 and reads 903.
    const int count = std::min(kRunRecords, last - first + 1);
    readTransactionRun(files, first, count, bytes.data());
    for (int i = 0; i < count; ++i) {
      const SummedFields fields =
          summedFieldsAt(bytes.data() + static_cast<size_t>(i) * kTransactionRecordSize);
      add(fields, dateKey(fields.month, fields.day, fields.year));
    }
  }
}

// Group 1 is kept in names record 3, hence the 2 added. NUL bytes become blanks first, so that the
// trimming takes off both kinds of padding. For a name of blanks alone find_last_not_of gives
// npos, which plus 1 wraps to 0, and the name comes out empty.
std::string groupName(FileState& files, int group) {
  std::string name = readNameRecord(files, group + 2);
  std::replace(name.begin(), name.end(), '\0', ' ');
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

int listedNames(const FileState& files) {
  // A count of 10 lists names 1 to 7, a count of 150 is held to 99, and a count below 3 gives 0
  // rather than a negative number.
  return std::max(0, std::min<int>(files.nameCount, kHighestNextNameRecord) - 3);
}

std::string accountTitle(std::string_view what, std::string_view accountName, int account) {
  std::string title(what);
  title += " For ";
  // A name is kept padded to its field's width; the title ends with its last letter.
  const std::string_view name = trimmedRight(accountName);
  // An account without a name is titled by its number, as in "Balance For Account 3".
  title += name.empty() ? "Account " + std::to_string(account) : std::string(name);
  return title;
}

// The four series of a checking account call this before anything else, because nextRecord,
// nameCount and minimumBalance are then read from `files` and must belong to this account.
void openAccount(FileState& files, int account) {
  selectAccountFiles(files, account);
  openAccountFiles(files);
}

using GroupTotals = std::array<double, kHighestGroup + 1>;
using GroupsCounted = std::array<bool, kHighestGroup + 1>;

// One item of one value for each listed name whose group counted a record, in the names' order,
// and the grand total of every listed name, as the totals listing adds them.
void addGroupItems(FileState& files, const GroupTotals& totals, const GroupsCounted& counted,
                   ChartSeries& series) {
  double grand = 0.0;
  for (int g = 1; g <= listedNames(files); ++g) {
    const double total = totals[static_cast<size_t>(g)];
    // Added ahead of the test below without harm: a group that counted no record still has a total
    // of 0.0. A group that counted records but lies past the last listed name gets no item and no
    // share of the grand total.
    grand += total;
    if (!counted[static_cast<size_t>(g)]) continue;
    series.items.push_back(ChartItem{groupName(files, g), {total}, std::nullopt});
  }
  // With no items the grand total stays unset, which tells a chart with nothing to show apart from
  // one whose amounts cancel to 0.00.
  if (!series.items.empty()) series.grandTotal = grand;
}

// ---- months and days
struct Day {
  int month, day, year;
  float key() const { return dateKey(month, day, year); }
};

// Years count from 1900, so 96 is 1996 and a leap year, 0 is 1900 and not one, and 100 is 2000 and
// one again. The month must be 1 to 12, since it indexes the table.
int daysIn(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int full = 1900 + year;
  const bool leap = (full % 4 == 0 && full % 100 != 0) || full % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Numbers the months in one unbroken row, so that they can be subtracted and stepped across a
// year's end. March of year 95 is 95 * 12 + 2 = 1142; back again, 1142 % 12 + 1 is 3 and 1142 / 12
// is 95. Code that takes an index apart must add that 1 to the month.
int monthIndex(int month, int year) { return year * 12 + month - 1; }
Day monthEnd(int index) {
  const int month = index % 12 + 1, year = index / 12;
  return Day{month, daysIn(month, year), year};
}

// Keeps the last two digits only: 7 gives "07", and year 100 gives "00".
std::string twoDigits(int n) {
  std::string text = std::to_string(n % 100);
  return text.size() < 2 ? "0" + text : text;
}
std::string monthLabel(int month, int year) { return twoDigits(month) + "/" + twoDigits(year); }
std::string dayLabel(const Day& d) {
  return twoDigits(d.month) + "/" + twoDigits(d.day) + "/" + twoDigits(d.year);
}

// The end date comes before the same day two months after the start date.
bool underTwoMonths(const ReportRange& r) {
  const int months = monthIndex(r.endMonth, r.endYear) - monthIndex(r.startMonth, r.startYear);
  return months < 2 || (months == 2 && r.endDay < r.startDay);
}

// The month (as monthIndex) of a date key, for a key from dateKey.
int monthOfKey(float key) {
  const int whole = static_cast<int>(key);
  return monthIndex(whole / 100 % 100, whole / 10000);
}

}  // namespace

std::string chartMoney(double amount) {
  std::string text = formatTemplate(kMoneyTemplate, {amount});
  // The template pads a short amount with blanks on the left to line up columns; a chart's label
  // wants the bare figure.
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string chartPeriod(const ReportRange& r) {
  return dayLabel(Day{r.startMonth, r.startDay, r.startYear}) + " to " +
         dayLabel(Day{r.endMonth, r.endDay, r.endYear});
}

// Sums the period's records by group in one pass, then turns the sums into items. The names are
// read only after the pass, so just the groups that are shown cost a read.
ChartSeries spendingSeries(FileState& files, int account, std::string_view accountName,
                           const ReportRange& range) {
  openAccount(files, account);
  const KeyRange period{dateKey(range.startMonth, range.startDay, range.startYear),
                        dateKey(range.endMonth, range.endDay, range.endYear)};
  GroupTotals totals{};
  GroupsCounted counted{};
  forEachRecord(files, [&](const SummedFields& record, float key) {
    const GroupAddition a = purchaseAddition(record, key, period, /*budgetMode=*/false);
    if (a.kind != GroupAddition::Kind::Total) return;
    // The group is used as an index unchecked, so a Total addition must carry one from 0 to
    // kHighestGroup.
    totals[static_cast<size_t>(a.group)] += a.amount;
    counted[static_cast<size_t>(a.group)] = true;
  });
  ChartSeries series;
  series.title = accountTitle("Spending by Purchase Group", accountName, account);
  series.period = chartPeriod(range);
  series.valueNames = {"Credits less spending"};
  addGroupItems(files, totals, counted, series);
  // Spending is negative here, so ascending order puts the largest spending first: -250, -40, 100.
  // The sort is stable, so groups with equal amounts keep the order of the names.
  std::stable_sort(
      series.items.begin(), series.items.end(),
      [](const ChartItem& a, const ChartItem& b) { return a.values[0] < b.values[0]; });
  return series;
}

// Keeps four sums per group: the opening budget, the budget records, the other records, and the
// total of the last two. An opening of 100, budgets of 50 and spending of -30 show as 150 and -30,
// with 120 left.
ChartSeries budgetSeries(FileState& files, int account, std::string_view accountName,
                         const ReportRange& range) {
  openAccount(files, account);
  const KeyRange period{dateKey(range.startMonth, range.startDay, range.startYear),
                        dateKey(range.endMonth, range.endDay, range.endYear)};
  constexpr size_t kSlots = kHighestGroup + 1;
  std::array<double, kSlots> totals{}, opening{}, budgets{}, spending{};
  std::array<bool, kSlots> counted{};
  forEachRecord(files, [&](const SummedFields& record, float key) {
    const GroupAddition a = purchaseAddition(record, key, period, /*budgetMode=*/true);
    // Worked out before the kind is known; for None the group may mean nothing, but that case
    // returns before g is used.
    const size_t g = static_cast<size_t>(a.group);
    switch (a.kind) {
      case GroupAddition::Kind::None:
        return;
      case GroupAddition::Kind::OpeningBudget:
        // Set, not added: when a group meets several opening budgets, the last one in file order
        // stands.
        opening[g] = a.amount;
        break;
      case GroupAddition::Kind::Total:
        // The total takes both budget and other records, so that an item's total equals its two
        // values added together.
        totals[g] += a.amount;
        (record.kind == 'B' ? budgets[g] : spending[g]) += a.amount;
        break;
    }
    counted[g] = true;
  });
  ChartSeries series;
  series.title = accountTitle("Budget and Spending by Group", accountName, account);
  series.period = chartPeriod(range);
  series.valueNames = {"Budget", "Credits less spending"};
  series.totalName = "Left";
  double grand = 0.0;
  for (int g = 1; g <= listedNames(files); ++g) {
    const size_t i = static_cast<size_t>(g);
    const double left = totals[i] + opening[i];
    grand += left;
    if (!counted[i]) continue;
    series.items.push_back(
        ChartItem{groupName(files, g), {opening[i] + budgets[i], spending[i]}, left});
  }
  if (!series.items.empty()) series.grandTotal = grand;
  return series;
}

// Adds records of any date: the key is ignored and the range only supplies the heading. The items
// stay in the order of the names.
ChartSeries holdingsSeries(FileState& files, const ReportRange& range) {
  openInvestmentFiles(files);
  GroupTotals totals{};
  GroupsCounted counted{};
  forEachRecord(files, [&](const SummedFields& record, float) {
    const GroupAddition a = holdingsAddition(record);
    if (a.kind != GroupAddition::Kind::Total) return;
    totals[static_cast<size_t>(a.group)] += a.amount;
    counted[static_cast<size_t>(a.group)] = true;
  });
  ChartSeries series;
  series.title = "Investment Holdings";
  series.period = chartPeriod(range);
  series.valueNames = {"Held"};
  addGroupItems(files, totals, counted, series);
  return series;
}

ChartSeries incomeSeries(FileState& files, int account, std::string_view accountName,
                         const ReportRange& range) {
  openAccount(files, account);
  const float start = dateKey(range.startMonth, range.startDay, range.startYear);
  const float end = dateKey(range.endMonth, range.endDay, range.endYear);
  const int firstMonth = monthIndex(range.startMonth, range.startYear);
  const int lastMonth = monthIndex(range.endMonth, range.endYear);
  // A range that ends before the month it starts in gives 0 months and empty vectors; the date
  // test below then turns away every record, so they are never indexed.
  const size_t months = static_cast<size_t>(std::max(0, lastMonth - firstMonth + 1));
  std::vector<double> in(months), out(months);
  // Both start outside the range on the wrong side, so without a matching record the loop over the
  // months does not run and the series has no items.
  int seenFirst = lastMonth + 1, seenLast = firstMonth - 1;
  forEachRecord(files, [&](const SummedFields& record, float key) {
    const TransactionKind* kind = findKind(record.kind);
    if (kind == nullptr || kind->effect == BalanceEffect::None) return;
    if (key < start || key > end) return;
    const int month = monthOfKey(key);
    // The date test alone does not bound the index when a key's month digits are not 1 to 12. Key
    // 959915 lies between 951201 and 960131, yet decodes to index 1238, past the last month's
    // 1152.
    if (month < firstMonth || month > lastMonth) return;
    const size_t i = static_cast<size_t>(month - firstMonth);
    (kind->effect == BalanceEffect::Adds ? in[i] : out[i]) += record.amount;
    seenFirst = std::min(seenFirst, month);
    seenLast = std::max(seenLast, month);
  });
  ChartSeries series;
  series.title = accountTitle("Income and Spending by Month", accountName, account);
  series.period = chartPeriod(range);
  series.valueNames = {"In", "Out"};
  series.totalName = "Difference";
  // Months before the first and after the last record of the period would only be empty.
  for (int month = seenFirst; month <= seenLast; ++month) {
    // A month without records between the first and last seen still gets an item, with zeros, so
    // the months shown follow on without gaps.
    const size_t i = static_cast<size_t>(month - firstMonth);
    series.items.push_back(
        ChartItem{monthLabel(month % 12 + 1, month / 12), {in[i], out[i]}, in[i] - out[i]});
  }
  return series;
}

// Lays out the dates to show, adds each record to one of them in a single pass, and then runs up
// the balance from point to point.
ChartSeries balanceSeries(FileState& files, int account, std::string_view accountName,
                          const ReportRange& range) {
  openAccount(files, account);
  const float start = dateKey(range.startMonth, range.startDay, range.startYear);
  const float end = dateKey(range.endMonth, range.endDay, range.endYear);
  // The points: each day, or the end of each month (the last one the end date itself).
  std::vector<Day> points;
  const bool daily = underTwoMonths(range);
  if (daily) {
    Day d{range.startMonth, range.startDay, range.startYear};
    // A daily range of calendar dates has about 62 days at most, so the limit of 400 merely bounds
    // the loop. A start after the end gives no points.
    while (d.key() <= end && points.size() < 400) {
      points.push_back(d);
      if (++d.day > daysIn(d.month, d.year)) {
        d.day = 1;
        if (++d.month > 12) d = Day{1, 1, d.year + 1};
      }
    }
  } else {
    for (int m = monthIndex(range.startMonth, range.startYear);
         m <= monthIndex(range.endMonth, range.endYear); ++m) {
      points.push_back(monthEnd(m));
    }
    // A range of 01/10/95 to 04/15/95 gets the points 01/31, 02/28, 03/31 and 04/15. There is
    // always a last point to replace, as this branch has three or more.
    points.back() = Day{range.endMonth, range.endDay, range.endYear};
  }
  // In ascending order like the points, which the binary search below depends on.
  std::vector<float> keys;
  for (const Day& d : points) keys.push_back(d.key());
  // Each record goes to the first point on or after its date; the balances are the sums so far.
  std::vector<double> added(points.size());
  // The starting values lie just outside the period, so firstInPeriod stays above `end` until a
  // record falls within it.
  float firstInPeriod = end + 1, lastInPeriod = start - 1;  // live records dated in the period
  float firstLive = end + 1, lastLive = start - 1;          // and in the whole file
  forEachRecord(files, [&](const SummedFields& record, float key) {
    const TransactionKind* kind = findKind(record.kind);
    if (kind == nullptr || kind->effect == BalanceEffect::None) return;
    const double amount = signedAmount(kind->effect, record.amount);
    if (key >= start && key <= end) {
      firstInPeriod = std::min(firstInPeriod, key);
      lastInPeriod = std::max(lastInPeriod, key);
    }
    firstLive = std::min(firstLive, key);
    lastLive = std::max(lastLive, key);
    // With points 950131 and 950228, a record of 950210 goes to the second and one of 950131 to
    // the first. Everything dated before the start lands on the first point, which so carries the
    // balance brought forward; records after the end have no point and are dropped.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end()) return;
    added[static_cast<size_t>(at - keys.begin())] += amount;
  });
  ChartSeries series;
  series.title = accountTitle("Balance", accountName, account);
  series.period = chartPeriod(range);
  series.layout = ChartLayout::OverTime;
  series.valueNames = {"Balance"};
  series.line = static_cast<double>(files.minimumBalance);
  series.lineName = "Minimum balance";
  if (firstInPeriod > end) return series;  // nothing dated in the period
  // Month ends before the file's first record and after its last would only repeat a balance
  // (the start-up period spans a century); each day of a short period is shown.
  double balance = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    balance += added[i];
    // The last point before the first record is kept, so the line starts from zero. With a first
    // record of 950310, 01/31 is skipped, since 02/28 still comes before it, but 02/28 is shown.
    if (!daily && i + 1 < points.size() && keys[i + 1] <= firstLive) continue;
    // The first point on or after the last record is the last one shown: for a record of 950410
    // that is 04/30, and 05/31 ends the loop.
    if (!daily && i > 0 && keys[i - 1] >= lastLive) break;
    const Day& d = points[i];
    series.items.push_back(
        ChartItem{daily ? dayLabel(d) : monthLabel(d.month, d.year), {balance}, std::nullopt});
  }
  return series;
}

namespace {

// Gives the holdings the signature the table's function pointer needs; the account and its name
// have no bearing on them.
ChartSeries holdingsOfAccounts(FileState& files, int, std::string_view, const ReportRange& range) {
  return holdingsSeries(files, range);
}

}  // namespace

// The header declares the same length, so adding a chart means changing both.
const ChartKind kChartKinds[5] = {
    {"balance", true, balanceSeries},        {"groups", true, spendingSeries},
    {"months", true, incomeSeries},          {"budget", true, budgetSeries},
    {"holdings", false, holdingsOfAccounts},
};

// The match is exact, capitals included. The pointer leads into the constant table, so it stays
// good and nobody frees it.
const ChartKind* findChartKind(std::string_view name) {
  for (const ChartKind& kind : kChartKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

}  // namespace qb
