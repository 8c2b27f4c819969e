// The SVG writer. Bar charts run down the page, one row per value of each item, from a zero
// line placed so that negative amounts go left of it; a chart over time draws its points from
// left to right, negative amounts below the zero line, with the level line across.
#include "exchange/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/cp437.h"

namespace qb {
namespace {

// Turns a ChartSeries into one SVG text by joining string fragments. chartSvg picks the chart by
// layout, and the chart builder returns its markup and sets the height through a reference; the
// body is therefore built before the root element that states that height. Both builders take
// their scale from extent and the hover titles of their bars and points from itemTitle. Labels and
// names pass through markupText on the way in, because the small helpers at the bottom of the
// chain insert what they are given unescaped.
constexpr std::string_view kColors[] = {"#0072B2", "#E69F00", "#009E73"};
constexpr std::string_view kInk = "#000000";
constexpr int kWidth = 820;
// Room above the chart for the title (baseline 22), the period (38) and the legend squares (44 to
// 56).
constexpr int kMarginTop = 70;
constexpr int kLabelWidth = 190;
constexpr int kBarLeft = kLabelWidth + 10;
constexpr int kBarRight = 660;
constexpr int kRowHeight = 18;
constexpr int kItemGap = 8;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// `y` is the baseline, not the top of the letters. `content` goes in as it is, so text from the
// data must have been through markupText first.
std::string text(double x, double y, std::string_view content, std::string_view anchor = "start",
                 int size = 12) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" +
         std::to_string(size) + "\" text-anchor=\"" + std::string(anchor) + "\">" +
         std::string(content) + "</text>\n";
}

// `element` is an opening tag without its ">", and needs a space after its name, since the closing
// tag is cut from there: in "<rect x=..." the space is at 5, so substr(1, 4) gives "rect". `title`
// must already be escaped.
std::string titled(std::string element, const std::string& title) {
  return element + "><title>" + title + "</title></" + element.substr(1, element.find(' ') - 1) +
         ">\n";
}

// Index 1 takes the hatch pattern, which chartSvg defines over kColors[1]; the others take plain
// colours, starting over after the third (index 3 has the colour of index 0).
std::string fillOf(size_t value, std::string_view hatch) {
  return value == 1 ? "url(#" + std::string(hatch) + ")"
                    : std::string(kColors[value % std::size(kColors)]);
}

// The range of the amounts drawn, always holding zero.
std::pair<double, double> extent(const ChartSeries& series) {
  // Starting both ends at 0 keeps the zero line on the chart: amounts of 5 to 20 give the range 0
  // to 20.
  double low = 0.0, high = 0.0;
  for (const ChartItem& item : series.items) {
    for (double v : item.values) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  // The level line may lie beyond every amount, so it widens the range too.
  if (series.line) {
    low = std::min(low, *series.line);
    high = std::max(high, *series.line);
  }
  // Equal ends mean that everything is zero; the scales divide by high - low, so the range becomes
  // 0 to 1.
  if (high == low) high = low + 1.0;
  return {low, high};
}

// The value's name is added only when there are several to tell apart; valueNames must then reach
// as far as the item's values.
std::string itemTitle(const ChartSeries& series, const ChartItem& item, size_t value) {
  std::string t = markupText(item.label) + ": ";
  if (series.valueNames.size() > 1) t += markupText(series.valueNames[value]) + " ";
  return t + chartMoney(item.values[value]);
}

std::string barChart(const ChartSeries& series, std::string_view hatch, int& height) {
  // Named apart, as lambdas below take them (clang 14 captures no structured binding).
  const std::pair<double, double> range = extent(series);
  const double low = range.first, high = range.second;
  // Maps low to 200 and high to 660. With a range of -50 to 150, zero falls at 200 + 50 / 200 *
  // 460 = 315.
  const auto x = [&](double v) {
    return kBarLeft + (v - low) / (high - low) * (kBarRight - kBarLeft);
  };
  std::string out;
  double y = kMarginTop;
  for (const ChartItem& item : series.items) {
    // Kept because y moves on with each value, while the label and the total belong on the item's
    // first row.
    const double top = y;
    out += "<g>";
    if (item.total) {
      out += "<title>" + markupText(item.label) + ": " + markupText(series.totalName) + " " +
             chartMoney(*item.total) + "</title>";
    }
    out += "\n";
    for (size_t v = 0; v < item.values.size(); ++v) {
      // An SVG rectangle cannot have a negative width, so it starts at the leftmost of the zero
      // line and the amount. In the range -50 to 150, an amount of -50 starts at 200 and is 115
      // wide. The minimum of 1 keeps a zero amount visible and able to show its title.
      const double from = std::min(x(0.0), x(item.values[v]));
      const double width = std::max(1.0, std::fabs(x(item.values[v]) - x(0.0)));
      out += titled("<rect x=\"" + number(from) + "\" y=\"" + number(y) + "\" width=\"" +
                        number(width) + "\" height=\"" + number(kRowHeight - 2) + "\" fill=\"" +
                        fillOf(v, hatch) + "\" stroke=\"" + std::string(kInk) +
                        "\" stroke-width=\"0.5\"",
                    itemTitle(series, item, v));
      out += text(kBarRight + 10, y + kRowHeight - 5, chartMoney(item.values[v]));
      y += kRowHeight;
    }
    out += text(kLabelWidth, top + kRowHeight - 5, markupText(item.label), "end");
    if (item.total) {
      out += text(kWidth - 10, top + kRowHeight - 5,
                  markupText(series.totalName) + " " + chartMoney(*item.total), "end");
    }
    out += "</g>\n";
    y += kItemGap;
  }
  // The zero line and the axis with its amounts.
  out += "<line x1=\"" + number(x(0.0)) + "\" y1=\"" + number(kMarginTop - 4) + "\" x2=\"" +
         number(x(0.0)) + "\" y2=\"" + number(y) + "\" stroke=\"" + std::string(kInk) + "\"/>\n";
  // Five amounts at even quarters of the range: -50, 0, 50, 100 and 150 for a range of -50 to 150.
  for (int mark = 0; mark <= 4; ++mark) {
    const double v = low + (high - low) * mark / 4;
    out += text(x(v), y + 14, chartMoney(v), "middle", 10);
  }
  if (series.grandTotal) out += text(kBarLeft, y + 36, "Total " + chartMoney(*series.grandTotal));
  // Leaves room below the last row for the axis amounts (y + 14) and the grand total (y + 36).
  height = static_cast<int>(y) + 50;
  return out;
}

// Draws only the first value of each item, so every item must have at least one.
std::string overTimeChart(const ChartSeries& series, int& height) {
  constexpr double kLeft = 90, kRight = kWidth - 30, kTop = kMarginTop, kBottom = kMarginTop + 300;
  // Named apart, as lambdas below take them (clang 14 captures no structured binding).
  const std::pair<double, double> range = extent(series);
  const double low = range.first, high = range.second;
  // SVG's y grows downwards, so the scale is turned over: low lies at 370 and high at 70.
  const auto y = [&](double v) { return kBottom - (v - low) / (high - low) * (kBottom - kTop); };
  const size_t n = series.items.size();
  const auto x = [&](size_t i) {
    // A single point stands in the middle, which also avoids dividing by n - 1 = 0. Three points
    // stand at 90, 440 and 790.
    return n < 2 ? (kLeft + kRight) / 2 : kLeft + (kRight - kLeft) * i / (n - 1);
  };
  std::string out;
  for (int mark = 0; mark <= 4; ++mark) {
    const double v = low + (high - low) * mark / 4;
    out += text(kLeft - 6, y(v) + 4, chartMoney(v), "end", 10);
  }
  out += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(y(0.0)) + "\" x2=\"" + number(kRight) +
         "\" y2=\"" + number(y(0.0)) + "\" stroke=\"" + std::string(kInk) + "\"/>\n";
  if (series.line) {
    out +=
        titled("<line x1=\"" + number(kLeft) + "\" y1=\"" + number(y(*series.line)) + "\" x2=\"" +
                   number(kRight) + "\" y2=\"" + number(y(*series.line)) + "\" stroke=\"" +
                   std::string(kColors[1]) + "\" stroke-width=\"2\" stroke-dasharray=\"8 4\"",
               markupText(series.lineName) + ": " + chartMoney(*series.line));
  }
  std::string points;
  for (size_t i = 0; i < n; ++i)
    points += number(x(i)) + "," + number(y(series.items[i].values[0])) + " ";
  out += "<polyline fill=\"none\" stroke=\"" + std::string(kColors[0]) +
         "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
  // Thins the labels of long series: 24 items give a step of 2 and so 12 labels, while 5 items
  // give 0, raised to 1 because the step is a divisor below.
  const size_t labelEvery = std::max<size_t>(1, n / 12);
  for (size_t i = 0; i < n; ++i) {
    const ChartItem& item = series.items[i];
    // The circles come after the polyline because SVG paints in document order, which puts them on
    // top of it.
    out += titled("<circle cx=\"" + number(x(i)) + "\" cy=\"" + number(y(item.values[0])) +
                      "\" r=\"3.5\" fill=\"" + std::string(kColors[0]) + "\"",
                  itemTitle(series, item, 0));
    if (i % labelEvery == 0) out += text(x(i), kBottom + 18, markupText(item.label), "middle", 10);
  }
  height = static_cast<int>(kBottom) + 40;
  return out;
}

}  // namespace

// Converts first and escapes byte by byte afterwards; this cannot split a character, since the
// bytes of a multi-byte UTF-8 character are all above the ASCII range. Escaping the quote makes
// the result fit for attribute values too. A result must not be passed in again, or its ampersands
// would be escaped twice.
std::string markupText(std::string_view cp437) {
  std::string out;
  for (char c : cp437ToUtf8(cp437)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string chartSvg(const ChartSeries& series, std::string_view idPrefix) {
  // The pattern's definition and the bars' fill must use this same id. The prefix is inserted
  // unescaped, so it has to be made of characters that are valid in an id.
  const std::string hatch = std::string(idPrefix) + "hatch";
  // Stands as the height only for an empty series; either chart builder replaces it.
  int height = kMarginTop + 60;
  std::string body;
  if (series.items.empty()) {
    body = text(kWidth / 2.0, kMarginTop + 20, kNoTransactionsNotice, "middle", 14);
  } else if (series.layout == ChartLayout::OverTime) {
    body = overTimeChart(series, height);
  } else {
    body = barChart(series, hatch, height);
  }
  std::string legend;
  double lx = 20;
  if (!series.items.empty()) {
    for (size_t v = 0; v < series.valueNames.size(); ++v) {
      legend += "<rect x=\"" + number(lx) + "\" y=\"44\" width=\"12\" height=\"12\" fill=\"" +
                fillOf(v, hatch) + "\" stroke=\"" + std::string(kInk) +
                "\" stroke-width=\"0.5\"/>\n";
      legend += text(lx + 16, 54, markupText(series.valueNames[v]), "start", 11);
      // Estimates 7 units a letter, counted on the code page 437 text, where one byte is one
      // character. A name of 6 letters moves the next square on by 30 + 42 = 72.
      lx += 30 + 7.0 * static_cast<double>(series.valueNames[v].size());
    }
  }
  // The white background comes before the texts and the body, since anything painted earlier would
  // be covered by it.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(kWidth) + " " + std::to_string(height) +
         "\" font-family=\"sans-serif\">\n"
         "<defs><pattern id=\"" +
         hatch +
         "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
         "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"" +
         std::string(kColors[1]) + "\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"" +
         std::string(kInk) +
         "\" stroke-width=\"1.5\"/></pattern></defs>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n" +
         text(20, 22, markupText(series.title), "start", 16) +
         text(20, 38, markupText(series.period), "start", 12) + legend + body + "</svg>\n";
}

}  // namespace qb
