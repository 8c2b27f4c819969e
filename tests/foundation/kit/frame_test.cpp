// Colours, the writing helpers, the common frame and the work-area clearing.
#include <gtest/gtest.h>

#include <string>

#include "foundation/values/locations.h"
#include "foundation/kit/screen.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::Harness;

// With a corner byte at either end, 78 rule characters fill the 80 columns.
const std::string kRule(78, '\xCD');
const std::string kBanner =
    "\xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE";

// The low four bits hold the foreground's low four, the next three the background's low three, and
// the top bit is set for foregrounds 16-31. For 20 on 9 that is 0x80 + 1 * 16 + 4 = 0x94.
TEST(Colors, AttributeRule) {
  struct Case {
    int f, b, attr;
  };
  const Case cases[] = {
      {7, 0, 0x07},   {15, 1, 0x1F}, {0, 7, 0x70}, {16, 0, 0x80},  // 16-31 blink
      {31, 15, 0xFF}, {4, 8, 0x04},  // background 8-15 shows its low three bits
      {20, 9, 0x94},
  };
  for (const Case& c : cases) EXPECT_EQ(attributeFor(c.f, c.b), c.attr) << c.f << "," << c.b;

  // One step outside either end of the two ranges, 0-31 for the foreground and 0-15 for the
  // background.
  const int bad[][2] = {{-1, 0}, {32, 0}, {0, 16}, {0, -1}};
  for (const auto& b : bad) {
    try {
      attributeFor(b[0], b[1]);
      ADD_FAILURE() << b[0] << "," << b[1] << " accepted";
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 5);
    }
  }
}

TEST(Colors, HelpersSetCurrentAttributeAndBorder) {
  Harness h;
  Session& s = h.session;
  s.screen.colors = {.textColor = 2,
                     .backgroundColor = 1,
                     .borderColor = 6,
                     .frameColor = 3,
                     .highlightColor = 14,
                     .alertColor = 20,
                     .alertBackground = 7};
  useTextColors(s);
  EXPECT_EQ(s.screen.currentAttr, 0x12);
  useFrameColors(s);
  EXPECT_EQ(s.screen.currentAttr, 0x13);
  useHighlightColors(s);
  EXPECT_EQ(s.screen.currentAttr, 0x1E);
  // Text colour 2 and background 1 change places, giving 0x21 where the text colours gave 0x12.
  useReversedColors(s);
  EXPECT_EQ(s.screen.currentAttr, 0x21);
  useAlertColors(s);
  // Alert colour 20 blinks: 0x80 + 7 * 16 + 4 = 0xF4.
  EXPECT_EQ(s.screen.currentAttr, 0xF4);
  setBorder(s, 9);
  EXPECT_EQ(h.screen.border, 9);
  EXPECT_THROW(setBorder(s, 16), Failure);
  // 40 is no foreground. The reversed colours must refuse it as well, although its low three bits
  // alone would make a valid background.
  s.screen.colors.textColor = 40;
  EXPECT_THROW(useTextColors(s), Failure);
  EXPECT_THROW(useReversedColors(s), Failure);
}

// A blinking text colour is a valid foreground; where it becomes the background of the
// reversed words only its colour is left.
TEST(Colors, BlinkingTextColourReversesWithoutItsBlink) {
  Harness h;
  Session& s = h.session;
  s.screen.colors.backgroundColor = 1;
  for (int text : {16, 20, 28, 31}) {
    s.screen.colors.textColor = text;
    useTextColors(s);
    EXPECT_EQ(s.screen.currentAttr, 0x80 + 0x10 + (text - 16)) << text;
    useReversedColors(s);
    // Text colour 28 shows as 0x9C on background 1. Reversed, 28 - 16 = 12 keeps its low three
    // bits, 4, so the attribute is 4 * 16 + 1 = 0x41 with the blink bit clear.
    EXPECT_EQ(s.screen.currentAttr, ((text - 16) & 7) * 16 + 1) << text;
  }
}

TEST(Writing, TextGoesToTheWrittenPageInTheCurrentColours) {
  Harness h;
  Session& s = h.session;
  // Page 1 is written while page 0 must stay blank, which shows that output follows writePage.
  h.screen.writePage = 1;
  setColors(s, 10, 2);
  writeAt(s, 4, 7, "ab");
  // Continues at the cursor: "ab" fills columns 7 and 8, this byte lands in column 9 and the
  // cursor ends at 10.
  writeText(s, "\xDB");
  EXPECT_EQ(h.screen.cell(1, 4, 7).ch, 'a');
  EXPECT_EQ(h.screen.cell(1, 4, 9).ch, 0xDB);
  EXPECT_EQ(h.screen.cell(1, 4, 9).attr, attributeFor(10, 2));
  EXPECT_EQ(h.screen.cell(0, 4, 7).ch, ' ');
  EXPECT_EQ(h.screen.cursorRow, 4);
  EXPECT_EQ(h.screen.cursorColumn, 10);
}

// A harness with the frame already drawn. Colours, title name and drive are set before drawFrame
// because the frame shows them, and the text left in row 12 lets a test see that the old screen is
// cleared.
struct FrameFixture {
  Harness h;
  FrameFixture(const std::string& titleName, const std::string& today = "12-22-2026")
      : h("", today) {
    Session& s = h.session;
    s.screen.colors = {.textColor = 2,
                       .backgroundColor = 1,
                       .borderColor = 5,
                       .frameColor = 3,
                       .highlightColor = 14,
                       .alertColor = 4,
                       .alertBackground = 7};
    s.screen.titleName = titleName;
    s.screen.dataDriveLabel = "Data Drive is ";
    s.files.dataDrive = "B:";
    writeAt(s, 12, 40, "old screen");
    drawFrame(s);
  }
};

TEST(Frame, BoxRuleAndStatusLine) {
  FrameFixture f("Pat Owner");
  const Harness& h = f.h;
  EXPECT_EQ(h.rowBytes(1), "\xC9" + kRule + "\xBB");
  EXPECT_EQ(h.rowBytes(2).substr(0, 2), "\xBA ");
  // Offset 76 is column 77: three blanks, then the right side of the box in column 80.
  EXPECT_EQ(h.rowBytes(2).substr(76), "   \xBA");
  EXPECT_EQ(h.rowBytes(3), "\xC8" + kRule + "\xBC");
  EXPECT_EQ(h.rowBytes(24), kRule + "  ");
  EXPECT_EQ(h.rowBytes(12), std::string(80, ' '));
  // 11 characters and 51 blanks put the drive text at column 63. Its 16 characters end at column
  // 78, leaving two blanks.
  EXPECT_EQ(h.rowBytes(25),
            "Esc to quit" + std::string(51, ' ') + "Data Drive is B:" + std::string(2, ' '));

  EXPECT_EQ(h.attrAt(1, 1), 0x13);    // frame colours
  EXPECT_EQ(h.attrAt(12, 40), 0x13);  // cleared in frame colours
  EXPECT_EQ(h.attrAt(25, 1), 0x1E);   // highlight
  EXPECT_EQ(h.attrAt(25, 63), 0x1E);
  EXPECT_EQ(h.attrAt(2, 3), 0x12);  // title line in text colours
  EXPECT_EQ(h.screen.border, 5);
  EXPECT_EQ(f.h.session.screen.currentAttr, 0x12);
}

// The name has 21 columns, 3 to 23, and is padded or cut to fit, so the banner and the date stay
// in place whatever its length.
TEST(Frame, TitleLine) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"", std::string(21, ' ')},
      {"Pat Owner", "Pat Owner            "},
      {"A name longer than twenty-one", "A name longer than tw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameFixture f(c.name, "03-07-2031");
    const Harness& h = f.h;
    EXPECT_EQ(h.cells(2, 3, 23), c.shown);
    EXPECT_EQ(h.cells(2, 24, 28), "     ");
    EXPECT_EQ(h.cells(2, 29, 57), kBanner);
    EXPECT_EQ(h.cells(2, 58, 66), std::string(9, ' '));
    EXPECT_EQ(h.cells(2, 67, 76), "03-07-2031");
    EXPECT_EQ(h.cells(2, 77, 80), "   \xBA");
  }
}

TEST(Frame, ResetsPerScreenOutputState) {
  Harness h;
  Session& s = h.session;
  // Values that differ from those expected after the reset, so that a field drawFrame fails to
  // reset is noticed.
  s.report.lineEnd = "\r\n";
  s.namesList.continued = true;
  s.namesList.next = 17;
  s.report.pageIndex = 4;
  s.report.pageStartRecord = {9, 12, 30};
  drawFrame(s);
  EXPECT_EQ(s.report.lineEnd, "\r");
  EXPECT_FALSE(s.namesList.continued);
  EXPECT_EQ(s.namesList.next, 3);
  EXPECT_EQ(s.report.pageIndex, 0);
  // at() throws on an empty container, so this also needs the first entry to still exist.
  EXPECT_EQ(s.report.pageStartRecord.at(0), 0);
}

TEST(Frame, ClearWorkAreaBlanksInsideTheBox) {
  FrameFixture f("Pat Owner");
  Session& s = f.h.session;
  // Fills the full width, borders included, so the columns and rows that the clearing must leave
  // alone can be told from those it blanks.
  for (int row = 4; row <= 23; ++row) writeAt(s, row, 1, std::string(80, 'x'));
  showCursor(s, true);
  clearWorkArea(s, 6);
  const Harness& h = f.h;
  EXPECT_EQ(h.rowBytes(5), std::string(80, 'x'));
  for (int row = 6; row <= 23; ++row) {
    // Columns 2 to 78 are blanked, 77 in all; columns 1, 79 and 80 keep their x.
    EXPECT_EQ(h.rowBytes(row), "x" + std::string(77, ' ') + "xx") << row;
  }
  EXPECT_EQ(h.rowBytes(24), kRule + "  ");
  EXPECT_FALSE(h.screen.cursorVisible);
}

}  // namespace
}  // namespace qb
