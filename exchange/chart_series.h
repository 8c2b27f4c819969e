// What a chart shows, worked out once from the records: a title, the period, and a list of
// labelled items with one amount per value the chart draws (a bar, or a point over time). The
// screen, the printer text and the SVG writer all draw from this one series, so every output
// of a chart shows the same figures.
//
// The figures come from the adding rules of the reports (foundation/files/group_totals.h and
// the kind tables): the spending by group is what the summary of purchases totals, the budget
// chart's "left" what the budget summary totals, the holdings what the summary of investments
// totals, each to the cent. A record of a group outside 0-99 is counted nowhere, as there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/records.h"
#include "foundation/session.h"

namespace qb {

enum class ChartLayout {
  Bars,      // one labelled item per name: bars side by side
  OverTime,  // one item per date in order: a line of points
};

struct ChartItem {
  std::string label;            // a name, or a date as MM/YY or MM/DD/YY
  std::vector<double> values;   // one per ChartSeries::valueNames
  std::optional<double> total;  // the item's figure beside its values (the difference, the
                                // budget left), when the chart has one
};

struct ChartSeries {
  std::string title;
  std::string period;  // "MM/DD/YY to MM/DD/YY"
  ChartLayout layout = ChartLayout::Bars;
  std::vector<std::string> valueNames;  // the legend: what each value of an item is
  std::string totalName;                // what an item's total is ("" when none)
  std::vector<ChartItem> items;
  std::optional<double> grandTotal;  // the chart's own total, when it has one
  std::optional<double> line;        // a level drawn across (the minimum balance)
  std::string lineName;
};

inline constexpr std::string_view kNoTransactionsNotice = "No transactions in this period";

// Amounts as the reports write money: two decimals, a minus sign before a negative amount.
std::string chartMoney(double amount);

// The period as the chart's heading gives it.
std::string chartPeriod(const ReportRange& range);

// The balance of checking account `account` at the end of each month of the range (each day
// when the range is under two months), from every live record dated up to then, with the
// account's minimum balance as the line.
ChartSeries balanceSeries(FileState& files, int account, std::string_view accountName,
                          const ReportRange& range);
// Each purchase group's total of the summary of purchases over the range, largest spending first.
ChartSeries spendingSeries(FileState& files, int account, std::string_view accountName,
                           const ReportRange& range);
// For each month of the range: the money in and out of the account, and the difference.
ChartSeries incomeSeries(FileState& files, int account, std::string_view accountName,
                         const ReportRange& range);
// Each group's budget and spending, with the budget left as the budget summary counts it.
ChartSeries budgetSeries(FileState& files, int account, std::string_view accountName,
                         const ReportRange& range);
// The money held in each investment account, as the summary of investments counts it.
ChartSeries holdingsSeries(FileState& files, const ReportRange& range);

// The five charts by the names the command line gives them, in the graphing menu's order.
struct ChartKind {
  std::string_view name;  // balance, groups, months, budget, holdings
  bool ofAccount;         // drawn for one checking account (all but the holdings)
  ChartSeries (*series)(FileState& files, int account, std::string_view accountName,
                        const ReportRange& range);
};
extern const ChartKind kChartKinds[5];
const ChartKind* findChartKind(std::string_view name);  // nullptr when no chart has the name

}  // namespace qb
