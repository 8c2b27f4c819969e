// The SVG writer: a file that stands alone (well-formed, nothing from outside it, no script),
// with its title, its period and one titled element per bar or point, and texts of the data
// files escaped and in UTF-8.
#include "exchange/svg.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace qb {
namespace {

// The elements open and close in order, every attribute is quoted, and only the five XML
// entities are used: what an XML parser needs of this writer's output.
bool wellFormed(const std::string& xml) {
  std::vector<std::string> open;
  static const std::regex tag(
      R"(<(/?)([a-zA-Z]+)((?:\s+[a-zA-Z:-][a-zA-Z0-9:-]*="[^"<]*")*)\s*(/?)>)");
  size_t at = xml.find("?>");
  if (xml.rfind("<?xml", 0) != 0 || at == std::string::npos) return false;
  at += 2;
  for (std::sregex_iterator it(xml.begin() + static_cast<long>(at), xml.end(), tag), end; it != end;
       ++it) {
    const std::string name = (*it)[2];
    if ((*it)[1] == "/") {
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
    } else if ((*it)[4] != "/") {
      open.push_back(name);
    }
  }
  // No stray markup: every '<' starts a tag the pattern took, every '&' an entity.
  const std::string stripped = std::regex_replace(xml.substr(at), tag, "");
  if (stripped.find('<') != std::string::npos || stripped.find('>') != std::string::npos)
    return false;
  static const std::regex ampersand(R"(&(?!(amp|lt|gt|quot|apos);))");
  if (std::regex_search(xml, ampersand)) return false;
  return open.empty();
}

ChartSeries sample() {
  ChartSeries s;
  s.title = "Spending by Purchase Group For R&D <\x84>";  // ä in code page 437
  s.period = "01/01/26 to 12/31/26";
  s.valueNames = {"Budget", "Credits less spending"};
  s.totalName = "Left";
  s.items = {{"FOOD & \"DRINK\"", {200.0, -30.0}, 170.0}, {"RENT", {0.0, -1234.5}, -1234.5}};
  s.grandTotal = -1064.5;
  return s;
}

TEST(ChartSvg, StandsAloneAndTitlesEveryBarWithItsAmount) {
  const std::string svg = chartSvg(sample());
  EXPECT_TRUE(wellFormed(svg)) << svg;
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("href"), std::string::npos);
  EXPECT_EQ(svg.find("@import"), std::string::npos);
  EXPECT_NE(svg.find("R&amp;D &lt;\xC3\xA4&gt;"), std::string::npos) << "escaped, as UTF-8";
  EXPECT_NE(svg.find("01/01/26 to 12/31/26"), std::string::npos);
  for (const char* title :
       {"<title>FOOD &amp; &quot;DRINK&quot;: Budget 200.00</title>",
        "<title>FOOD &amp; &quot;DRINK&quot;: Credits less spending -30.00</title>",
        "<title>FOOD &amp; &quot;DRINK&quot;: Left 170.00</title>",
        "<title>RENT: Credits less spending -1234.50</title>"}) {
    EXPECT_NE(svg.find(title), std::string::npos) << title;
  }
  const std::regex bar(
      R"(<rect x="[^"]*" y="[^"]*" width="[^"]*" height="[^"]*" fill="[^"]*"[^>]*><title>)");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(svg.begin(), svg.end(), bar), std::sregex_iterator()), 4);
}

TEST(ChartSvg, APointChartTitlesEveryPointAndTheLevel) {
  ChartSeries s;
  s.title = "Balance For HOUSE";
  s.layout = ChartLayout::OverTime;
  s.valueNames = {"Balance"};
  s.items = {{"01/26", {100.0}, std::nullopt}, {"02/26", {-50.0}, std::nullopt}};
  s.line = 25.0;
  s.lineName = "Minimum balance";
  const std::string svg = chartSvg(s);
  EXPECT_TRUE(wellFormed(svg)) << svg;
  EXPECT_NE(svg.find("<title>01/26: 100.00</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>02/26: -50.00</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>Minimum balance: 25.00</title>"), std::string::npos);
}

TEST(ChartSvg, NoItemsSaysSo) {
  ChartSeries s;
  s.title = "Investment Holdings";
  const std::string svg = chartSvg(s);
  EXPECT_TRUE(wellFormed(svg));
  EXPECT_NE(svg.find("No transactions in this period"), std::string::npos);
  EXPECT_EQ(svg.find("<title>"), std::string::npos);
}

}  // namespace
}  // namespace qb
