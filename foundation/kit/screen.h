// The framed screen: the one way screens draw (their input is the form editor's,
// foundation/kit/editor.h). Every screen writes through these helpers in the current colours of
// the session (set with the colour-pair helpers below), so the colour settings of the
// configuration apply everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/session.h"

namespace qb {

// ---- colours
// Attribute of a cell with foreground f (0-31, 16-31 blink) and background b (0-15).
// Raises failure 5 for a number outside its range.
uint8_t attributeFor(int foreground, int background);
void setColors(Session& s, int foreground, int background);  // sets s.screen.currentAttr

void useTextColors(Session& s);       // textColor on backgroundColor
void useFrameColors(Session& s);      // frameColor on backgroundColor
void useHighlightColors(Session& s);  // highlightColor on backgroundColor
void useReversedColors(Session& s);   // backgroundColor on textColor, without its blink
void useAlertColors(Session& s);      // alertColor on alertBackground

void setBorder(Session& s, int color);  // raises 5 outside 0-15

// ---- writing (code page 437 text, on the page being written, in s.screen.currentAttr)
void locate(Session& s, int row, int column);        // moves the cursor
void writeText(Session& s, std::string_view cp437);  // at the cursor; the cursor moves on
void writeAt(Session& s, int row, int column, std::string_view cp437);
void showCursor(Session& s, bool visible);
void clearScreen(Session& s);  // the written page, in the current colours; cursor to 1,1

// ---- frame
void drawFrame(Session& s);
void clearWorkArea(Session& s, int firstRow);

}  // namespace qb
