// Colours, the writing helpers and the common frame. Every text goes through writeText in the
// session's current attribute, so the colour settings of the configuration reach every screen;
// the frame resets the per-screen state (line end, names list, report paging) because every
// screen starts by drawing it.
#include "foundation/kit/screen.h"

#include <algorithm>

#include "foundation/values/dates.h"
#include "foundation/kit/glyphs.h"
#include "foundation/values/locations.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

constexpr std::string_view kEscToQuit = "Esc to quit";
constexpr int kDriveLabelColumn = 63;
// Name (21 characters), banner, date (10 characters); the banner's squares are CP437 FE.
constexpr std::string_view kTitleTemplate =
    "\\                   \\     \xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 "
    "\xFE\xFE\xFE\xFE\xFE\xFE\xFE         \\        \\";

}  // namespace

// ---------------------------------------------------------------- colours

uint8_t attributeFor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw Failure(code::IllegalFunctionCall);
  }
  int attr = (background & 7) * 16 + (foreground & 15);
  if (foreground >= 16) attr += 128;
  return static_cast<uint8_t>(attr);
}

void setColors(Session& s, int foreground, int background) {
  s.screen.currentAttr = attributeFor(foreground, background);
}

void useTextColors(Session& s) {
  setColors(s, s.screen.colors.textColor, s.screen.colors.backgroundColor);
}

void useFrameColors(Session& s) {
  setColors(s, s.screen.colors.frameColor, s.screen.colors.backgroundColor);
}

void useHighlightColors(Session& s) {
  setColors(s, s.screen.colors.highlightColor, s.screen.colors.backgroundColor);
}

void useReversedColors(Session& s) {
  // A blinking text colour (16-31) is valid as a foreground only; as the background of the
  // reversed words it keeps its colour and drops the blink, which a background cannot have.
  const int text = s.screen.colors.textColor;
  setColors(s, s.screen.colors.backgroundColor, text >= 16 && text <= 31 ? text - 16 : text);
}

void useAlertColors(Session& s) {
  setColors(s, s.screen.colors.alertColor, s.screen.colors.alertBackground);
}

void setBorder(Session& s, int color) {
  if (color < 0 || color > 15) throw Failure(code::IllegalFunctionCall);
  s.platform.screen.border = color;
}

// ---------------------------------------------------------------- writing

void locate(Session& s, int row, int column) {
  s.platform.screen.cursorRow = std::clamp(row, 1, kRows);
  s.platform.screen.cursorColumn = std::clamp(column, 1, kColumns);
}

void writeText(Session& s, std::string_view cp437) {
  Screen& scr = s.platform.screen;
  scr.text(scr.cursorRow, scr.cursorColumn, std::string(cp437), s.screen.currentAttr);
  scr.cursorColumn = std::min(kColumns, scr.cursorColumn + static_cast<int>(cp437.size()));
}

void writeAt(Session& s, int row, int column, std::string_view cp437) {
  locate(s, row, column);
  writeText(s, cp437);
}

void showCursor(Session& s, bool visible) { s.platform.screen.cursorVisible = visible; }

void clearScreen(Session& s) {
  s.platform.screen.clearPage(s.platform.screen.writePage, s.screen.currentAttr);
  locate(s, 1, 1);
}

// ---------------------------------------------------------------- frame

void drawFrame(Session& s) {
  // Every screen starts here, so this is where per-screen output state starts afresh.
  s.report.startScreen();
  s.namesList.restart();

  useFrameColors(s);
  setBorder(s, s.screen.colors.borderColor);
  clearScreen(s);

  const std::string rule(78, glyph::kDoubleHorizontal);
  writeAt(s, 1, 1, std::string(1, glyph::kDoubleTopLeft) + rule + glyph::kDoubleTopRight);
  writeAt(s, 2, 1,
          std::string(1, glyph::kDoubleVertical) + std::string(78, ' ') + glyph::kDoubleVertical);
  writeAt(s, 3, 1, std::string(1, glyph::kDoubleBottomLeft) + rule + glyph::kDoubleBottomRight);
  writeAt(s, 24, 1, rule);

  useHighlightColors(s);
  writeAt(s, 25, 1, kEscToQuit);
  writeAt(s, 25, kDriveLabelColumn, s.screen.dataDriveLabel + s.files.dataDrive);

  useTextColors(s);
  locate(s, 2, 3);
  writeText(s, formatTemplate(kTitleTemplate, {s.screen.titleName, todayText(s)}));
}

void clearWorkArea(Session& s, int firstRow) {
  const std::string blank(77, ' ');
  for (int row = firstRow; row <= 23; ++row) {
    showCursor(s, false);
    writeAt(s, row, 2, blank);
  }
}

}  // namespace qb
