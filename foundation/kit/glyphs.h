// Code page 437 box-drawing bytes, as they are stored in the screen's cells; the comment beside
// each is how it looks.
#pragma once

namespace qb::glyph {

constexpr char kDoubleHorizontal = '\xCD';   // ═
constexpr char kDoubleVertical = '\xBA';     // ║
constexpr char kDoubleTopLeft = '\xC9';      // ╔
constexpr char kDoubleTopRight = '\xBB';     // ╗
constexpr char kDoubleBottomLeft = '\xC8';   // ╚
constexpr char kDoubleBottomRight = '\xBC';  // ╝
constexpr char kDoubleTeeDown = '\xD1';      // ╤ (a single line hangs from a double one)
constexpr char kDoubleTeeUp = '\xCF';        // ╧ (a single line stands on a double one)
constexpr char kSingleVertical = '\xB3';     // │

}  // namespace qb::glyph
