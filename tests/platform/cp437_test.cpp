#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace qb {
namespace {

TEST(PlatformCp437, EveryByteRoundTripsThroughUtf8) {
  // Byte 0 is left out because it is shown as a space and so would come back as 0x20.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(byte)), byte) << b;
  }
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");
}

// Whole texts convert as their bytes do one by one, whatever runs of ASCII they hold.
TEST(PlatformCp437, TextsConvertAsTheirBytesOneByOne) {
  std::mt19937 random(437);
  for (int round = 0; round < 500; ++round) {
    std::string text, expected;
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) {
      // Mostly printable ASCII, as a payee is, with every other byte now and then.
      const auto b =
          static_cast<uint8_t>(random() % 4 != 0 ? 0x20 + random() % 0x5F : random() % 256);
      text += static_cast<char>(b);
      expected += encodeUtf8(b == 0 ? U' ' : cp437ToUnicode(b));
    }
    EXPECT_EQ(cp437ToUtf8(text), expected);
    std::string appended = "before ";
    appendCp437AsUtf8(appended, text);
    EXPECT_EQ(appended, "before " + expected);
  }
}

TEST(PlatformCp437, KnownGlyphs) {
  const std::vector<std::pair<uint8_t, char32_t>> cases = {
      {0x01, 0x263A}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB0, 0x2591},
      {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588}, {0xDF, 0x2580},
      {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0}, {'A', 'A'},
  };
  for (const auto& [byte, glyph] : cases) {
    EXPECT_EQ(cp437ToUnicode(byte), glyph) << int(byte);
    EXPECT_EQ(unicodeToCp437(glyph), byte) << int(byte);
  }
  EXPECT_FALSE(unicodeToCp437(0x20AC).has_value());  // €
}

// The byte of a character found by its sorted table against the plain search of the glyphs in
// the order they are taken (the upper half, then the low bytes' glyphs, then 0x7F), over every
// character of the planes the glyphs come from.
TEST(PlatformCp437, EveryCharacterFindsTheByteThePlainSearchFinds) {
  auto reference = [](char32_t c) -> std::optional<uint8_t> {
    if (c < 0x80) return static_cast<uint8_t>(c);
    for (int b = 0x80; b < 256; ++b)
      if (cp437ToUnicode(static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
    for (int b = 1; b < 32; ++b)
      if (cp437ToUnicode(static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
    if (c == cp437ToUnicode(0x7F)) return 0x7F;
    return std::nullopt;
  };
  int found = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    const std::optional<uint8_t> expected = reference(c);
    ASSERT_EQ(unicodeToCp437(c), expected) << std::hex << static_cast<uint32_t>(c);
    found += expected.has_value() && c >= 0x80 ? 1 : 0;
  }
  EXPECT_EQ(found, 160);  // every glyph of the upper half, the low bytes and 0x7F
}

TEST(PlatformCp437, Utf8CodecRejectsMalformedInput) {
  // One code point for each UTF-8 length, 1 to 4 bytes. decodeUtf8 takes what it reads off the
  // front of the view, so the view ends empty.
  for (char32_t c : {U'\u0041', U'\u00E9', U'\u2580', U'\U0001F600'}) {
    const std::string text = encodeUtf8(c);
    std::string_view view = text;
    EXPECT_EQ(decodeUtf8(view), c);
    EXPECT_TRUE(view.empty());
  }
  // In turn: a lone continuation byte, a cut-off sequence, an overlong form, a surrogate, a value
  // above U+10FFFF and another cut-off sequence.
  for (const std::string bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x96"}) {
    std::string_view view = bad;
    EXPECT_FALSE(decodeUtf8(view).has_value()) << bad.size();
    // A failed decode consumes nothing, so a caller that loops has to step forward itself.
    EXPECT_EQ(view.size(), bad.size());
  }
}

// Every byte can be shown in plain ASCII; the lines, corners, blocks, shades and arrows have a
// line-drawing letter of the alternate character set as well.
TEST(PlatformCp437, NarrowGlyphs) {
  const std::string vt100Letters = "`afgjklmnqtuvwxyz{|}~,+-.0";
  for (int b = 0; b < 256; ++b) {
    const NarrowGlyph g = narrowGlyph(static_cast<uint8_t>(b));
    EXPECT_TRUE(g.ascii >= 32 && g.ascii <= 126) << b;
    // Printable ASCII stands for itself, and 0 in lineDrawing means that there is no such letter.
    if (b >= 32 && b < 127) {
      EXPECT_EQ(g.ascii, b);
      EXPECT_EQ(g.lineDrawing, 0) << b;
    }
    if (b >= 0xB0 && b <= 0xDF) {
      EXPECT_NE(g.lineDrawing, 0) << b;
    }
    if (g.lineDrawing != 0) {
      EXPECT_NE(vt100Letters.find(g.lineDrawing), std::string::npos) << b;
    }
  }
  struct Case {
    uint8_t byte;
    char lineDrawing, ascii;
  };
  for (const Case& c : std::vector<Case>{
           {0xC9, 'l', '+'},  // ╔
           {0xCD, 'q', '='},  // ═
           {0xBA, 'x', '|'},  // ║
           {0xD8, 'n', '+'},  // ╪
           {0xDB, '0', '#'},  // █
           {0xB0, 'a', ':'},  // ░
           {0xDE, 'x', '|'},  // ▐
           {0xDF, 'q', '-'},  // ▀
           {0x1A, '+', '>'},  // →
           {0x82, 0, 'e'},    // é
           {0xE1, 0, 'B'},    // ß
           {0x00, 0, ' '},
       }) {
    EXPECT_EQ(narrowGlyph(c.byte).lineDrawing, c.lineDrawing) << int(c.byte);
    EXPECT_EQ(narrowGlyph(c.byte).ascii, c.ascii) << int(c.byte);
  }
}

}  // namespace
}  // namespace qb
