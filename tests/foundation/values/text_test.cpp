// The shared text helpers, each by a table of the edges: empty texts, texts that are all blank,
// blanks inside a text (kept), a text as long as or longer than its width, paths with no slash
// or ending in one.
#include "foundation/values/text.h"

#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

TEST(Text, TrimmedCutsBlanksAndTabsAtBothEndsOnly) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {" \t ", ""},
      {"  12.50 ", "12.50"},
      {"\tGROCER\t", "GROCER"},
      {"CORNER  SHOP", "CORNER  SHOP"},
      {" a b ", "a b"},
      {"\r12\n", "\r12\n"},  // only blanks and tabs
      {std::string("\0 x", 3), std::string("\0 x", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Text, PaddedAddsBlanksUpToTheWidthAndNeverCuts) {
  const struct {
    std::string text;
    size_t width;
    std::string expected;
  } cases[] = {
      {"", 0, ""},       {"", 3, "   "},          {"ab", 5, "ab   "},
      {"abc", 3, "abc"}, {"abcdef", 3, "abcdef"}, {" 101", 7, " 101   "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(padded(c.text, c.width), c.expected) << '"' << c.text << "\" " << c.width;
  }
}

TEST(Text, BaseNameIsWhatFollowsTheLastSlash) {
  const struct {
    std::string path, expected;
  } cases[] = {
      {"check1.dat", "check1.dat"},
      {"B/CHECK1.DAT", "CHECK1.DAT"},
      {"./a/b/out.journal", "out.journal"},
      {"/etc/passwd", "passwd"},
      {"out/", ""},
      {"", ""},
      {"B:check1.dat", "B:check1.dat"},  // a drive is no directory of the host
  };
  for (const auto& c : cases) EXPECT_EQ(baseName(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace qb
