/*
 * Checks the text form of a screen page and the bounds of the screen itself. Cells are written
 * through the screen's write page, while a dump reads the shown page, so a test has to point both
 * at the same page to see its own text. The speaker test shares one event list between its
 * callback and the wrapped speaker, which makes the order of dump and tone visible.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp437.h"
#include "platform/scripted.h"

namespace qb {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so the three bytes of ╔ count
// as one and a row of 80 cells gives 80 whatever it holds.
size_t codePoints(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(PlatformDump, ShownPageWithHeaderRowsAndAttributes) {
  Screen screen;
  screen.clearPage(0, 0x07);
  screen.clearPage(1, 0x1E);
  screen.writePage = 1;
  screen.text(1, 1, "\xC9\xCD\xBB", 0x1F);  // ╔═╗
  screen.text(25, 79, "AB", 0x8C);          // clipped after column 80
  screen.put(3, 5, 0, 0x70);                // byte 0 shows as a space
  screen.shownPage = 1;
  screen.cursorRow = 12;
  screen.cursorColumn = 34;
  screen.cursorVisible = true;
  screen.border = 9;

  const auto lines = linesOf(formatDump(screen, 3, true));
  // One header, 25 text rows and 25 attribute rows: row r has its text in lines[r] and its
  // attributes in lines[25 + r].
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "--- dump 3 page 1 cursor 12,34 visible border 9");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(codePoints(lines[r]), 80u) << r;
  EXPECT_EQ(lines[1].substr(0, 9), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  EXPECT_EQ(lines[3], std::string(80, ' '));
  EXPECT_EQ(lines[25], std::string(78, ' ') + "AB");
  for (int r = 26; r <= 50; ++r) {
    EXPECT_EQ(lines[r].size(), 160u) << r;
    EXPECT_EQ(lines[r].find_first_not_of("0123456789abcdef"), std::string::npos) << r;
  }
  EXPECT_EQ(lines[26].substr(0, 8), "1f1f1f1e");
  // Two hex digits per cell: column 5 starts at (5 - 1) * 2 = 8, and column 79 of the last row at
  // 156.
  EXPECT_EQ(lines[28].substr(8, 2), "70");
  EXPECT_EQ(lines[50].substr(156), "8c8c");
}

TEST(PlatformDump, HiddenCursorNoAttributesAndNumbering) {
  Screen screen;
  screen.text(2, 1, "x", 7);  // written page 0, shown page 0
  std::ostringstream out;
  DumpWriter writer(out, screen, false);
  writer.dump();
  screen.cursorVisible = false;
  writer.dump();
  const auto lines = linesOf(out.str());
  // Without attributes a dump is 26 lines, so the second header is at index 26.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "--- dump 1 page 0 cursor 1,1 hidden border 0");
  EXPECT_EQ(lines[2], "x" + std::string(79, ' '));
  EXPECT_EQ(lines[26], "--- dump 2 page 0 cursor 1,1 hidden border 0");
  EXPECT_EQ(writer.count(), 2);
}

TEST(PlatformDump, SpeakerLogsAndDumpsBeforeEachTone) {
  std::ostringstream log;
  std::vector<std::string> order;
  struct Inner : Speaker {
    std::vector<std::string>* order;
    void tone(int f, int) override { order->push_back("tone " + std::to_string(f)); }
  } inner;
  inner.order = &order;
  LoggingSpeaker speaker(&inner, &log, [&] { order.push_back("dump"); });
  speaker.tone(800, 3);
  speaker.tone(30000, 1);
  EXPECT_EQ(log.str(), "800 3\n30000 1\n");
  EXPECT_EQ(order, (std::vector<std::string>{"dump", "tone 800", "dump", "tone 30000"}));
}

TEST(PlatformScreen, PositionsOutsideThePageAreIllegal) {
  Screen screen;
  // Each pair breaks one bound of rows 1 to 25 and columns 1 to 80. For text this concerns the
  // start: a string that starts inside and runs past column 80 is clipped instead.
  for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    EXPECT_ANY_THROW(screen.put(row, column, 'x', 7)) << row << "," << column;
    EXPECT_ANY_THROW(screen.text(row, column, "x", 7)) << row << "," << column;
    EXPECT_ANY_THROW(screen.cell(0, row, column)) << row << "," << column;
  }
  screen.writePage = 1;
  screen.put(25, 80, 'z', 0x4F);
  EXPECT_EQ(screen.cell(1, 25, 80), (Cell{'z', 0x4F}));
  EXPECT_EQ(screen.shownCell(25, 80), (Cell{' ', 7}));  // page 0 is untouched
}

}  // namespace
}  // namespace qb
