// A chart series drawn as code page 437 text: one row per value of each item, with the item's
// label cut to fit, a bar of full and half blocks (two steps to a column) from the zero column,
// and the amount as the reports write money; under the rows an axis with amounts at its marks.
// The screen shows the rows a page at a time inside the frame; the printer gets every row as
// the text lines of a report.
#pragma once

#include <string>
#include <vector>

#include "exchange/chart_series.h"
#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Columns of a chart row: the label, the bar, a blank and the amount (79 in all).
inline constexpr int kChartLabelWidth = 16;
inline constexpr int kChartBarWidth = 48;
inline constexpr int kChartAmountWidth = 14;

struct ChartRow {
  std::string label;   // kChartLabelWidth characters
  std::string bar;     // kChartBarWidth characters
  int value = 0;       // which value of its item the bar draws (its colour)
  std::string amount;  // kChartAmountWidth characters, right-aligned
};

std::vector<ChartRow> chartRows(const ChartSeries& series);
// The axis under the bars and the amounts at its marks, each a whole row.
std::string chartAxis(const ChartSeries& series);
std::string chartAxisAmounts(const ChartSeries& series);
// What the bars are: "█ Budget  ▒ Credits less spending", and the level line.
std::string chartLegend(const ChartSeries& series);

// The rows that fit on one screen page.
inline constexpr int kChartPageRows = 14;

// The chart on the screen inside the frame, PgDn and PgUp going through its pages; Esc (or
// Home) ends it. A series without items shows that there is nothing to draw.
void showChartOnScreen(Session& s, const ChartSeries& series);
// The chart as text lines through the report channel (a printer).
void writeChartText(Session& s, const ChartSeries& series);

}  // namespace qb
