// A chart as a standalone SVG file: the chart's title and period as text, every bar or point
// an element with a <title> child that holds its label and amount as the chart shows them, and
// nothing from outside the file (no script, no link, no outside font or picture). Texts of the
// data files are code page 437 and come out as UTF-8. The colours are of a palette that stays
// apart for colour-blind readers, and the second value of a bar chart is hatched as well, so
// the two stay apart on a grey printout too.
#pragma once

#include <string>
#include <string_view>

#include "exchange/chart_series.h"

namespace qb {

// `idPrefix` goes before the ids the file defines, so that several charts can stand in one page.
std::string chartSvg(const ChartSeries& series, std::string_view idPrefix = "");

// A text of the data files (code page 437) as UTF-8 that markup shows as text: &, <, > and "
// written as character references.
std::string markupText(std::string_view cp437);

}  // namespace qb
