// Code page 437 and Unicode. The program keeps every text as code page 437 bytes (the bytes its
// files and screens hold); Unicode appears only at the edges: the terminal, key scripts, dumps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The glyph of a code page 437 byte. Bytes 1-31 and 127 are their display glyphs (☺, ♥, ⌂);
// byte 0 is U+0000.
char32_t cp437ToUnicode(uint8_t byte);
// The byte whose glyph is `c`; code points 0-127 are themselves.
std::optional<uint8_t> unicodeToCp437(char32_t c);

// How a byte's glyph is drawn on a terminal whose character set lacks it (a locale that is not
// UTF-8): a letter of the terminal's line-drawing set (the VT100 letters of the alternate
// character set: 'q' a horizontal line, 'l' an upper left corner, '0' a block, 'a' a shade,
// '+' an arrow to the right) where one comes near it, and the nearest ASCII character where
// there is none or the terminal lacks that letter. Double lines become single ones and half
// blocks, used as separators, become lines.
struct NarrowGlyph {
  char lineDrawing;  // 0: none
  char ascii;
};
NarrowGlyph narrowGlyph(uint8_t byte);

std::string encodeUtf8(char32_t c);
// Decodes one code point from the front of `text`, dropping its bytes; nullopt when the bytes
// there are not well-formed UTF-8 (text is then unchanged).
std::optional<char32_t> decodeUtf8(std::string_view& text);

// Whole texts: code page 437 bytes shown as UTF-8 (byte 0 as a space), and back (nullopt when
// the text is not UTF-8 or holds a character code page 437 lacks).
std::string cp437ToUtf8(std::string_view bytes);
void appendCp437AsUtf8(std::string& out, std::string_view bytes);  // the same, appended
// The same written at `at`, which has room for kMostUtf8BytesPerGlyph bytes per byte; returns
// the end of what it wrote.
inline constexpr size_t kMostUtf8BytesPerGlyph = 3;
char* writeCp437AsUtf8(char* at, std::string_view bytes);
std::optional<std::string> utf8ToCp437(std::string_view text);

}  // namespace qb
