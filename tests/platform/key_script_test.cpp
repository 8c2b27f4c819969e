#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/options.h"
#include "platform/scripted.h"

namespace qb {
namespace {

Key only(const std::string& script) {
  const auto steps = parseKeyScript(script);
  EXPECT_EQ(steps.size(), 1u) << script;
  EXPECT_FALSE(steps.empty() || steps[0].dump) << script;
  return steps.empty() ? Key{} : steps[0].key;
}

TEST(PlatformKeyScript, EveryNamedKeyInAnyCase) {
  const std::vector<std::pair<std::string, Key>> cases = {
      {"Enter", Key::byte(13)},
      {"Esc", Key::byte(27)},
      {"Tab", Key::byte(9)},
      {"Backspace", Key::byte(8)},
      {"Up", Key::special(ExtKey::Up)},
      {"Down", Key::special(ExtKey::Down)},
      {"Left", Key::special(ExtKey::Left)},
      {"Right", Key::special(ExtKey::Right)},
      {"Home", Key::special(ExtKey::Home)},
      {"End", Key::special(ExtKey::End)},
      {"PgUp", Key::special(ExtKey::PgUp)},
      {"PgDn", Key::special(ExtKey::PgDn)},
      {"Ins", Key::special(ExtKey::Ins)},
      {"Del", Key::special(ExtKey::Del)},
      {"F1", Key::special(ExtKey::F1)},
      {"F2", Key::special(ExtKey::F2)},
      {"F3", Key::special(ExtKey::F3)},
      {"F4", Key::special(ExtKey::F4)},
      {"F5", Key::special(ExtKey::F5)},
      {"F6", Key::special(ExtKey::F6)},
      {"F7", Key::special(ExtKey::F7)},
      {"F8", Key::special(ExtKey::F8)},
      {"F9", Key::special(ExtKey::F9)},
      {"F10", Key::special(ExtKey::F10)},
      {"LBrace", Key::byte('{')},
  };
  for (const auto& [name, key] : cases) {
    std::string lower, upper;
    for (char c : name) {
      lower += static_cast<char>(std::tolower(c));
      upper += static_cast<char>(std::toupper(c));
    }
    EXPECT_EQ(only("{" + name + "}"), key) << name;
    EXPECT_EQ(only("{" + lower + "}"), key) << lower;
    EXPECT_EQ(only("{" + upper + "}"), key) << upper;
  }
}

TEST(PlatformKeyScript, CodesAndCharacters) {
  const std::vector<std::pair<std::string, uint8_t>> cases = {
      {"{Code:0}", 0},
      {"{Code:255}", 255},
      {"{code:65}", 65},
      {"{CODE:007}", 7},
      {"a", 'a'},
      {"}", '}'},
      {"\t", 9},
      {"\xE2\x96\x80", 223},  // ▀
      {"\xC3\xA9", 130},      // é
      {"\xE2\x98\xBA", 1},    // ☺
      {"\xE2\x96\x91", 176},  // ░
  };
  for (const auto& [script, code] : cases) EXPECT_EQ(only(script), Key::byte(code)) << script;
}

TEST(PlatformKeyScript, LineEndsIgnoredAndDumpsKeptInOrder) {
  const auto steps = parseKeyScript("1\r\n{Dump}\n{dump}2");
  const std::vector<ScriptStep> expected = {
      {false, Key::byte('1')}, {true, {}}, {true, {}}, {false, Key::byte('2')}};
  EXPECT_EQ(steps, expected);
}

TEST(PlatformKeyScript, BadScriptsAreUsageErrors) {
  for (const std::string script : {
           "{Nope}", "{}", "{Enter", "ab{", "{Code:256}", "{Code:}", "{Code:-1}", "{Code:1x}",
           "{ Enter}", "{F11}", "{F0}", "{{Enter}",
           "\xE2\x82\xAC",  // € has no code page 437 byte
           "\xFF",          // not UTF-8
           "\xC0\x80",      // overlong
       }) {
    EXPECT_THROW(parseKeyScript(script), UsageError) << script;
  }
}

TEST(PlatformKeyScript, SourceDumpsWhenReachedAndEndsWithEndOfInput) {
  std::vector<std::string> events;
  ScriptedKeySource source(parseKeyScript("{Dump}a{Dump}"), [&] { events.push_back("dump"); });
  EXPECT_FALSE(source.exhausted());
  EXPECT_TRUE(events.empty());  // nothing happens before the program waits
  EXPECT_EQ(source.waitKey(), Key::byte('a'));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(source.exhausted());
  EXPECT_THROW(source.waitKey(), EndOfInput);
  EXPECT_EQ(events.size(), 2u);  // the trailing dump ran before the keys ran out
  EXPECT_THROW(source.waitKey(), EndOfInput);
  source.append(parseKeyScript("{F1}"));
  EXPECT_EQ(source.waitKey(), Key::special(ExtKey::F1));

  // A program that ends takes the dumps before the next key, and only those.
  source.append(parseKeyScript("{Dump}{Dump}b{Dump}"));
  source.takePendingDumps();
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(source.waitKey(), Key::byte('b'));
}

TEST(PlatformKeyTable, TerminalCodesAndNamesAgree) {
  for (const auto& entry : keyNameTable()) {
    EXPECT_EQ(keyNamed(entry.name), entry.key) << entry.name;
    for (int code : entry.terminalCodes) {
      if (code != 0) {
        EXPECT_EQ(keyForTerminalCode(code), entry.key) << entry.name;
      }
    }
  }
  EXPECT_FALSE(keyForTerminalCode(0).has_value());
  EXPECT_EQ(describeKey(Key::special(ExtKey::PgDn)), "{PgDn}");
  EXPECT_EQ(describeKey(Key::byte(200)), "{Code:200}");
  EXPECT_EQ(describeKey(Key::byte('x')), "x");
}

// Where an undecoded sequence after Esc ends: each case is read one character at a time and
// must be complete exactly at its last character.
TEST(PlatformKeyTable, EscapeSequencesEndWhereTheirFormSays) {
  const std::vector<std::u32string> whole = {
      U"x",             // Alt+x
      U"[",             // Alt+[ is complete only when nothing follows: see below
      U"[A",            // cursor key of another terminal type
      U"[20;5~",        // function key with a modifier
      U"[1;9P",         //
      U"[[B",           // the console's function keys
      U"OP",            // single shift
      U"Oz",            //
      U"]0;title\x07",  // a command ended by BEL
      U"]2;t\x1b\\",    // a command ended by Esc and a backslash
  };
  for (const std::u32string& sequence : whole) {
    if (sequence == U"[") {
      EXPECT_FALSE(escapeSequenceComplete(sequence));
      continue;
    }
    for (size_t n = 0; n < sequence.size(); ++n) {
      EXPECT_FALSE(escapeSequenceComplete(sequence.substr(0, n))) << n;
    }
    EXPECT_TRUE(escapeSequenceComplete(sequence)) << sequence.size();
  }
}

}  // namespace
}  // namespace qb
