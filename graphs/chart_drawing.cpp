// The text form of a chart. The scale holds zero and every amount drawn; zero falls on a column
// boundary so that a bar to either side starts there. A bar has at least one half block when
// its amount is not zero, so a small amount never looks like none.
#include "graphs/chart_drawing.h"

#include <algorithm>
#include <cmath>

#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/reporting/report_channel.h"

namespace qb {
namespace {

// Each glyph is a single byte, so a string's size is also its width in columns. The padding, the
// cuts and the writes to bar[column] rely on that; a multi-byte character here would shift the
// amounts.
constexpr char kFull = '\xDB';       // █
constexpr char kShaded = '\xB1';     // ▒, the second value of an item
constexpr char kLeftHalf = '\xDD';   // ▌
constexpr char kRightHalf = '\xDE';  // ▐
constexpr char kLevel = '\xB3';      // │, the level line across the bars
constexpr char kAxis = '\xC4';       // ─
constexpr char kMark = '\xC2';       // ┬
constexpr int kHalves = kChartBarWidth * 2;
// The loops run from 0 to kMarks inclusive, so four spaces give five marks.
constexpr int kMarks = 4;  // spaces between the marks of the axis

// ---- the screen
constexpr int kTitleRow = 4, kLegendRow = 5, kFirstChartRow = 6;
constexpr int kAxisRow = kFirstChartRow + kChartPageRows, kAxisAmountRow = kAxisRow + 1;
// With 14 chart rows from row 6, the bars end on row 19, the axis is on 20, its amounts on 21, the
// total on 22 and the prompt on 23.
constexpr int kTotalRow = kAxisAmountRow + 1, kPromptRow = kTotalRow + 1;
constexpr ScreenText kPrompt{kPromptRow, 2, "PgDn next page, PgUp previous page, Esc for menu"};
constexpr ScreenText kLastPrompt{kPromptRow, 2, "Done. PgUp previous page, Esc for menu"};
// One field on the prompt row, from column 1 to column 1, just left of the prompt text. It is
// there so that editForm waits for a key.
constexpr int kPromptNumbers[] = {1, kPromptRow, 1, 1};
const Form kPromptForm = formFromNumbers<kPromptNumbers>();
constexpr ScreenText kEmptyNotice{12, 26, kNoTransactionsNotice, ColorRole::Highlight};
constexpr int kScreenWidth = 78;

// ---- paper
constexpr int kPaperTitleLines = 2, kPaperBodyLines = 50, kPaperPageLines = 66;

struct Scale {
  double low = 0.0, high = 0.0;
  int zero = 0;  // in half columns, even
  // Maps low to 0 and high to 96, rounded to the nearest half column. It divides by high - low, so
  // scaleOf must have made the two differ.
  int at(double v) const {
    return static_cast<int>(std::lround((v - low) / (high - low) * kHalves));
  }
};

// Both ends start at 0.0 and only move outwards, which is how zero stays inside the scale. The
// level line widens it too, so that barOf can place the line within the bar.
Scale scaleOf(const ChartSeries& series) {
  Scale scale;
  for (const ChartItem& item : series.items) {
    for (double v : item.values) {
      scale.low = std::min(scale.low, v);
      scale.high = std::max(scale.high, v);
    }
  }
  if (series.line) {
    scale.low = std::min(scale.low, *series.line);
    scale.high = std::max(scale.high, *series.line);
  }
  // The ends are equal only when there is nothing but zeros to draw; the added 1.0 keeps at() from
  // dividing by zero.
  if (scale.high == scale.low) scale.high = scale.low + 1.0;
  // Rounds down to an even half column: with low -25 and high 71, at(0.0) is 25 and zero becomes
  // 24, the left edge of column 12.
  scale.zero = scale.at(0.0) / 2 * 2;
  return scale;
}

std::string cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}
std::string leftIn(const std::string& text, size_t width) {
  std::string out = cut(text, width);
  out.resize(width, ' ');
  return out;
}
std::string rightIn(const std::string& text, size_t width) {
  const std::string shown = cut(text, width);
  return std::string(width - shown.size(), ' ') + shown;
}

// Fills blocks outwards from scale.zero to the end of v, then adds the level line. The value index
// picks the block: 1 is shaded, others are full.
std::string barOf(const Scale& scale, double v, int value, std::optional<double> line) {
  std::string bar(kChartBarWidth, ' ');
  const char full = value == 1 ? kShaded : kFull;
  int end = scale.at(v);
  // An amount that rounds onto zero is moved one half column off it. With low -100 and high 300,
  // zero is 24 and an amount of 1 also lands on 24, so end becomes 25 and a left half block is
  // drawn.
  if (v > 0 && end <= scale.zero) end = scale.zero + 1;
  if (v < 0 && end >= scale.zero) end = scale.zero - 1;
  if (end > scale.zero) {
    // h is the left half of a column. From zero 24 to end 27, column 12 is full and column 13 gets
    // the left half block. The test on h / 2 keeps the index inside the string.
    for (int h = scale.zero; h + 1 < end + 1 && h / 2 < kChartBarWidth; h += 2) {
      bar[static_cast<size_t>(h / 2)] = h + 1 < end ? full : kLeftHalf;
    }
  } else if (end < scale.zero) {
    // The mirror case starts in the column left of zero. From zero 96 to end 93, column 47 is full
    // and column 46 gets the right half block, the half that touches the bar.
    for (int h = scale.zero - 2; h + 2 > end && h >= 0; h -= 2) {
      bar[static_cast<size_t>(h / 2)] = h >= end ? full : kRightHalf;
    }
  }
  if (line) {
    // A line at the top of the scale is at 96, which would be column 48, one past the end; the
    // limit of 95 puts it in column 47. The bar is drawn first, and the line takes a column only
    // if it is still blank.
    const size_t column = static_cast<size_t>(std::min(kHalves - 1, scale.at(*line)) / 2);
    if (bar[column] == ' ') bar[column] = kLevel;
  }
  return bar;
}

std::string rowText(const ChartRow& row) { return row.label + row.bar + " " + row.amount; }

std::string pageOf(size_t page, size_t pages) {
  return "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
}

}  // namespace

std::vector<ChartRow> chartRows(const ChartSeries& series) {
  const Scale scale = scaleOf(series);
  std::vector<ChartRow> rows;
  for (const ChartItem& item : series.items) {
    for (size_t v = 0; v < item.values.size(); ++v) {
      std::string label = v == 0 ? item.label : "";
      // The total goes on the row of the second value, so an item with a single value shows none.
      if (v == 1 && item.total) {
        // The item's figure under its label, named when the name fits beside it.
        const std::string total = chartMoney(*item.total);
        label = series.totalName + " " + total;
        if (label.size() > kChartLabelWidth - 1) label = "= " + total;
      }
      // Cutting to one less than the label width keeps a blank between label and bar.
      rows.push_back(ChartRow{leftIn(cut(label, kChartLabelWidth - 1), kChartLabelWidth),
                              barOf(scale, item.values[v], static_cast<int>(v), series.line),
                              static_cast<int>(v),
                              rightIn(chartMoney(item.values[v]), kChartAmountWidth)});
    }
  }
  return rows;
}

std::string chartAxis(const ChartSeries&) {
  std::string axis(kChartBarWidth, kAxis);
  for (int m = 0; m <= kMarks; ++m) {
    // The marks fall on columns 0, 12, 24, 36 and 47; the last would be 48, so it is pulled back
    // onto the axis.
    axis[static_cast<size_t>(std::min(kChartBarWidth - 1, m * kChartBarWidth / kMarks))] = kMark;
  }
  return std::string(kChartLabelWidth, ' ') + axis;
}

std::string chartAxisAmounts(const ChartSeries& series) {
  const Scale scale = scaleOf(series);
  std::string row(kChartLabelWidth + kChartBarWidth + 1 + kChartAmountWidth, ' ');
  size_t free = 0;  // the first column not yet written
  for (int m = 0; m <= kMarks; ++m) {
    const int column = kChartLabelWidth + std::min(kChartBarWidth - 1, m * kChartBarWidth / kMarks);
    const double v = scale.low + (scale.high - scale.low) * m / kMarks;
    const std::string amount = chartMoney(v);
    // Centres the amount on its mark, then moves it right if the one before is in the way, and
    // back left if it would pass the row's end. If five amounts are 14 characters each, the first
    // four start at 9, 24, 39 and 54; the fifth is pulled back to 65, before the free column 69,
    // and is left out.
    size_t from = static_cast<size_t>(std::max(0, column - static_cast<int>(amount.size()) / 2));
    from = std::max(from, free);
    if (from + amount.size() > row.size()) from = row.size() - amount.size();
    if (from < free) continue;  // no room left for this mark's amount
    row.replace(from, amount.size(), amount);
    free = from + amount.size() + 1;
  }
  return row;
}

std::string chartLegend(const ChartSeries& series) {
  std::string legend;
  for (size_t v = 0; v < series.valueNames.size(); ++v) {
    // The block is chosen as in barOf; change both together or the legend will not match the bars.
    legend += std::string(1, v == 1 ? kShaded : kFull) + " " + series.valueNames[v] + "  ";
  }
  if (series.line)
    legend += std::string(1, kLevel) + " " + series.lineName + " " + chartMoney(*series.line);
  return legend;
}

void showChartOnScreen(Session& s, const ChartSeries& series) {
  const std::vector<ChartRow> rows = chartRows(series);
  // An item's rows stay on one page.
  const size_t perItem = series.valueNames.empty() ? 1 : series.valueNames.size();
  // Rounds the page down to whole items: three values per item give 12 rows, not 14. This counts
  // on each item having one value per value name.
  const size_t perPage = kChartPageRows / perItem * perItem;
  // Rounds up, so 30 rows at 14 a page make 3 pages. An empty series still has one page, which
  // carries the notice and the last prompt.
  const size_t pages = std::max<size_t>(1, (rows.size() + perPage - 1) / perPage);
  size_t page = 0;
  for (;;) {
    drawFrame(s);
    drawText(s, ScreenText{kTitleRow, 2, cut(series.title + "  " + series.period, kScreenWidth),
                           ColorRole::Frame});
    if (rows.empty()) {
      drawText(s, kEmptyNotice);
    } else {
      writeAt(s, kLegendRow, 2, cut(chartLegend(series), kScreenWidth));
      for (size_t i = 0; i < perPage && page * perPage + i < rows.size(); ++i) {
        const ChartRow& row = rows[page * perPage + i];
        const int screenRow = kFirstChartRow + static_cast<int>(i);
        writeAt(s, screenRow, 1, row.label);
        useColors(s, row.value == 1 ? ColorRole::Frame : ColorRole::Highlight);
        writeAt(s, screenRow, 1 + kChartLabelWidth, row.bar);
        // The bar's colour is dropped before the amount, so that only the bar shows which value it
        // is.
        useTextColors(s);
        writeAt(s, screenRow, 2 + kChartLabelWidth + kChartBarWidth, row.amount);
      }
      writeAt(s, kAxisRow, 1, chartAxis(series));
      writeAt(s, kAxisAmountRow, 1, chartAxisAmounts(series));
      std::string total = pageOf(page, pages);
      if (series.grandTotal) total = "Total " + chartMoney(*series.grandTotal) + "   " + total;
      writeAt(s, kTotalRow, 2, total);
    }
    drawText(s, page + 1 < pages ? kPrompt : kLastPrompt);
    editForm(s, kPromptForm);
    const std::string& answer = s.editor.fieldValue[1];
    if (answer == kEscMarker || answer == kHomeMarker) return;
    // PgUp on the first page just redraws it. An answer other than Esc, Home or PgUp goes forward,
    // and on the last page it redraws that page.
    if (answer == kPgUpMarker) {
      if (page > 0) --page;
    } else if (page + 1 < pages) {
      ++page;
    }
  }
}

void writeChartText(Session& s, const ChartSeries& series) {
  std::vector<std::string> body;
  if (series.items.empty()) {
    body.emplace_back(kNoTransactionsNotice);
  } else {
    body.push_back(chartLegend(series));
    body.emplace_back();
    for (const ChartRow& row : chartRows(series)) body.push_back(rowText(row));
    body.push_back(chartAxis(series));
    body.push_back(chartAxisAmounts(series));
    if (series.grandTotal) body.push_back("Total " + chartMoney(*series.grandTotal));
  }
  // Pages as a report's: the title and an empty line, up to 50 lines, filled up to 66.
  const auto line = [&](const std::string& text) {
    channelWrite(s, text);
    channelEndLine(s);
  };
  // The legend, axis and total are body lines too and count towards the 50.
  for (size_t first = 0; first < body.size(); first += kPaperBodyLines) {
    if (first > 0) {
      // The 14 filling lines are written only when another page follows, so the last page ends
      // after its text. A body of 60 lines gives 50 lines, the fill, a new title and the last 10.
      for (int n = kPaperTitleLines + kPaperBodyLines; n < kPaperPageLines; ++n) line("");
    }
    line(series.title + "  " + series.period);
    line("");
    for (size_t i = first; i < body.size() && i < first + kPaperBodyLines; ++i) line(body[i]);
  }
}

}  // namespace qb
