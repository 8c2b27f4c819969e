#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qb {
namespace {

TEST(PlatformCp437, EveryByteRoundTripsThroughUtf8) {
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

TEST(PlatformCp437, Utf8CodecRejectsMalformedInput) {
  for (char32_t c : {U'\u0041', U'\u00E9', U'\u2580', U'\U0001F600'}) {
    const std::string text = encodeUtf8(c);
    std::string_view view = text;
    EXPECT_EQ(decodeUtf8(view), c);
    EXPECT_TRUE(view.empty());
  }
  for (const std::string bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x96"}) {
    std::string_view view = bad;
    EXPECT_FALSE(decodeUtf8(view).has_value()) << bad.size();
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
