#include "platform/transliterate.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/cp437.h"

namespace qb {
namespace {

TEST(PlatformTransliterate, KeepsCodePage437AndSpellsTheRest) {
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"ACME Grocery #12", "ACME Grocery #12"},
      {"Café Müller", "Caf\x82 M\x81ller"},  // é and ü are in the code page
      {"Łódź",
       "L\xA2"
       "dz"},  // ó is, Ł and ź are not
      {"Œuvre ØRSTED þing", "OEuvre ORSTED thing"},
      {"Nguyễn Thị", "Nguyen Thi"},
      {"Жуков Ёлка", "Zhukov Yolka"},
      {"Καφές µ", "Kafes \xE6"},  // a Greek word in one alphabet; the micro sign is kept
      {"10 €, “quoted” – …", "10 EUR, \"quoted\" - ..."},
      {"e\xCC\x81t\xC2\xAD\xE2\x80\x8B"
       "e",
       "ete"},  // a lone accent, a soft hyphen, a zero width
      {"tab\there\r\nline\xC2\xA0nbsp", "tab here  line nbsp"},
      {"bell\x07 \xE2\x80\xA2 bullet", "bell  * bullet"},  // no byte below 32 gets through
      {"漢字", "??"},
      {"bad \xFF byte", "bad ? byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(transliterateToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(PlatformTransliterate, EverySpellingIsPrintableCodePage437) {
  for (char32_t c = 0xA0; c < 0x2200; ++c) {
    const std::string out = transliterateToCp437(encodeUtf8(c));
    ASSERT_FALSE(out.empty() && !(c >= 0x300 && c <= 0x36F) && c != 0xAD &&
                 !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2060 && c <= 0x2064))
        << std::hex << static_cast<uint32_t>(c);
    for (char b : out)
      EXPECT_GE(static_cast<uint8_t>(b), 0x20) << std::hex << static_cast<uint32_t>(c);
  }
}

// The whole text's reading, character by character: what the reading of runs of ASCII by its
// table must give back exactly.
std::string spelledOneByOne(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    if (const std::optional<char32_t> c = decodeUtf8(utf8)) {
      appendCp437Spelling(out, *c);
    } else {
      out += '?';
      utf8.remove_prefix(1);
    }
  }
  return out;
}

TEST(PlatformTransliterate, RunsOfAsciiReadAsEveryCharacterAlone) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(transliterateToCp437(one), spelledOneByOne(one)) << b;
    const std::string inText = "ab" + one + "cd" + one;
    EXPECT_EQ(transliterateToCp437(inText), spelledOneByOne(inText)) << b;
  }
  // Random texts of ASCII, letters of two to four bytes, stray continuation and lead bytes, and
  // characters cut short at the end.
  const std::string pieces[] = {
      "a",        " ",        "\t",       "\x7F",         "\x01",         "Z",
      "\xC3\xA9", "\xC5\x81", "\xCE\xB1", "\xE2\x82\xAC", "\xE2\x80\x8B", "\xF0\x9F\x98\x80",
      "\xCC\x81", "\x80",     "\xFF",     "\xC3",         "\xE2\x82",     "\xED\xA0\x80"};
  std::mt19937 random(437);
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), length(0, 24);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (size_t k = length(random); k > 0; --k) text += pieces[piece(random)];
    ASSERT_EQ(transliterateToCp437(text), spelledOneByOne(text)) << text;
  }
}

TEST(PlatformTransliterate, Windows1252) {
  EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x80 \x93x\x94"), "Café € “x”");
  EXPECT_EQ(windows1252ToUtf8("plain"), "plain");
}

}  // namespace
}  // namespace qb
