// The code page 437 glyph table and a small UTF-8 codec. The reverse mapping searches the
// table: it is only used at the edges (key scripts, typed terminal characters), never per cell.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace qb {
namespace {

// Glyphs of bytes 0-255. Bytes 1-31 and 127 are the display glyphs, not control characters.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The nearest ASCII character of the bytes below 32 and from 128 on; the others are ASCII.
constexpr std::string_view kAsciiLow = " oo****o#oOoodd*><|!PS-|^v><L-^v";
// Indexed by byte - 0x80, sixteen characters to a row, so a replacement must keep its row's
// length: 0x9C is the thirteenth character of the second row, 'L' for the pound sign.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    ":%#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_||-"   // D0
    "aBGnEsutOOOd8oen"   // E0
    "=+><()/~o..vn2# ";  // F0
// narrowGlyph indexes both strings without a bounds check, so their lengths must match the byte
// ranges it tests.
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

// Line-drawing letters by byte, for the bytes that have one.
constexpr std::pair<uint8_t, char> kLineDrawing[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
    {0x1B, ','}, {0x1C, 'm'}, {0x1E, '-'}, {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'},
    {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'},
    {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'},
    {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'},
    {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'},
    {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'},
    {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'},
    {0xDC, 'q'}, {0xDD, 'x'}, {0xDE, 'x'}, {0xDF, 'q'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'},
    {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'}, {0xFE, '0'},
};

}  // namespace

// Gives a byte's fallbacks for output that can't show its full glyph. For 0xC4, the horizontal
// line, the ASCII form is '-' and the line-drawing letter is 'q'.
NarrowGlyph narrowGlyph(uint8_t byte) {
  // The byte itself is already right for 0x20 to 0x7E; the three tests below cover the remaining
  // ranges and don't overlap.
  NarrowGlyph g{0, static_cast<char>(byte)};
  if (byte < 32) g.ascii = kAsciiLow[byte];
  if (byte == 0x7F) g.ascii = '^';
  if (byte >= 0x80) g.ascii = kAsciiHigh[byte - 0x80];
  // Each byte is listed at most once, so the scan needs no early exit and the order of the pairs
  // doesn't matter. A byte without an entry keeps the zero.
  for (const auto& [b, letter] : kLineDrawing) {
    if (b == byte) g.lineDrawing = letter;
  }
  return g;
}

// The table has an entry for every uint8_t value, so no range check is needed. Byte 0 gives U+0000
// here, whereas writeCp437AsUtf8 turns it into a blank.
char32_t cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

// The bytes a character may be, in the order they are taken: the upper half first, then the
// display glyphs of the low bytes, accepted as well for texts copied off a dump.
struct GlyphByte {
  char32_t glyph;
  int rank;  // its place in that order, the first one of a glyph wins
  uint8_t byte;
  constexpr bool operator<(const GlyphByte& o) const {
    return glyph != o.glyph ? glyph < o.glyph : rank < o.rank;
  }
};

// Sorted by glyph: every character of a statement is looked up.
constexpr std::array<GlyphByte, 160> kBytesOfGlyphs = [] {
  std::array<GlyphByte, 160> table{};
  int rank = 0;
  auto add = [&](int b) {
    table[static_cast<size_t>(rank)] = {kGlyphs[static_cast<size_t>(b)], rank,
                                        static_cast<uint8_t>(b)};
    ++rank;
  };
  for (int b = 0x80; b < 256; ++b) add(b);
  for (int b = 1; b < 32; ++b) add(b);
  add(0x7F);
  std::sort(table.begin(), table.end());
  return table;
}();

std::optional<uint8_t> unicodeToCp437(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  const auto* it =
      std::lower_bound(kBytesOfGlyphs.begin(), kBytesOfGlyphs.end(), GlyphByte{c, 0, 0});
  if (it == kBytesOfGlyphs.end() || it->glyph != c) return std::nullopt;
  return it->byte;
}

// Picks the shortest form by range, with six bits in each continuation byte: U+2588 becomes E2 96
// 88. The value isn't checked, so the caller must pass a valid Unicode scalar value.
std::string encodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Takes one character off the front of `text`. The view is shortened only on success; on failure
// it stays where it was, so a caller that loops must stop or skip ahead itself. Empty input also
// gives nullopt, and only the caller's own empty test tells it from malformed input.
std::optional<char32_t> decodeUtf8(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const auto b0 = static_cast<uint8_t>(text[0]);
  int length = 0;
  char32_t c = 0;
  // The smallest value that needs the chosen length. C0 80 decodes to 0, below the two-byte
  // minimum of 0x80, and is refused at the end.
  char32_t minimum = 0;
  if (b0 < 0x80) {
    text.remove_prefix(1);
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte (80 to BF) or F8 to FF can't begin a character.
    return std::nullopt;
  }
  // A sequence cut off by the end of the text fails like a malformed one; this test also keeps the
  // loop below inside the view.
  if (text.size() < static_cast<size_t>(length)) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  text.remove_prefix(length);
  return c;
}

char* writeCp437AsUtf8(char* at, std::string_view bytes) {
  const char* from = bytes.data();
  const char* const end = from + bytes.size();
  while (from != end) {
    // Printable ASCII is itself, the common case: a run of it is copied whole.
    const char* plain = from;
    while (plain != end && static_cast<uint8_t>(*plain) >= 0x20 &&
           static_cast<uint8_t>(*plain) < 0x7F)
      ++plain;
    if (plain != from) {
      std::memcpy(at, from, static_cast<size_t>(plain - from));
      at += plain - from;
      from = plain;
      if (from == end) break;
    }
    const auto b = static_cast<uint8_t>(*from++);
    const char32_t c = b == 0 ? U' ' : kGlyphs[b];  // every glyph lies below U+10000
    if (c < 0x80) {
      *at++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *at++ = static_cast<char>(0xE0 | (c >> 12));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return at;
}

// Grows `out` to the worst case, encodes in place, then cuts it back to what was written. `bytes`
// must not point into `out`, because the first resize may move its storage.
void appendCp437AsUtf8(std::string& out, std::string_view bytes) {
  // Kept as an offset, not a pointer, because it must stay valid across the resize.
  const size_t start = out.size();
  out.resize(start + kMostUtf8BytesPerGlyph * bytes.size());
  out.resize(static_cast<size_t>(writeCp437AsUtf8(out.data() + start, bytes) - out.data()));
}

// Can't fail, as every byte has a glyph or a blank. utf8ToCp437 turns the result back into the
// same bytes, except that a 0 comes back as 0x20.
std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendCp437AsUtf8(out, bytes);
  return out;
}

// All or nothing: one malformed sequence or one character outside the code page gives nullopt, and
// what was converted so far is dropped.
std::optional<std::string> utf8ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    // Each successful decode shortens `text`, the local copy of the view, which is what ends the
    // loop.
    auto c = decodeUtf8(text);
    if (!c) return std::nullopt;
    auto b = unicodeToCp437(*c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

}  // namespace qb
