// The key-name table. The curses codes sit next to each name so that the terminal decoding
// reads the same rows as the key-script parser.
#include "platform/keys.h"

#include <ncursesw/curses.h>

#include <array>
#include <cctype>

namespace qb {
namespace {

// One constant table ties a key's name, its Key value and up to two curses codes together, and the
// lookups below search it row by row. Script text goes from name to key, terminal input from
// curses code to key, and describeKey goes back from key to text. escapeSequenceComplete stands
// apart and looks only at the characters it is given. No state changes here, so the calls need no
// order.
constexpr Key byteKey(uint8_t c) { return Key{false, c, ExtKey::None}; }
constexpr Key extKey(ExtKey e) { return Key{true, 0, e}; }

// Keypad keys of the numeric block (KEY_A1 ...) decode like the cursor block.
const std::array<KeyName, 25> kAll = {{
    {"Enter", byteKey(kEnter), {KEY_ENTER, 0}},
    {"Esc", byteKey(kEsc), {0, 0}},
    {"Tab", byteKey(kTab), {0, 0}},
    {"Backspace", byteKey(kBackspace), {KEY_BACKSPACE, 0}},
    {"Up", extKey(ExtKey::Up), {KEY_UP, 0}},
    {"Down", extKey(ExtKey::Down), {KEY_DOWN, 0}},
    {"Left", extKey(ExtKey::Left), {KEY_LEFT, 0}},
    {"Right", extKey(ExtKey::Right), {KEY_RIGHT, 0}},
    {"Home", extKey(ExtKey::Home), {KEY_HOME, KEY_A1}},
    {"End", extKey(ExtKey::End), {KEY_END, KEY_C1}},
    {"PgUp", extKey(ExtKey::PgUp), {KEY_PPAGE, KEY_A3}},
    {"PgDn", extKey(ExtKey::PgDn), {KEY_NPAGE, KEY_C3}},
    {"Ins", extKey(ExtKey::Ins), {KEY_IC, 0}},
    {"Del", extKey(ExtKey::Del), {KEY_DC, 0}},
    {"F1", extKey(ExtKey::F1), {KEY_F(1), 0}},
    {"F2", extKey(ExtKey::F2), {KEY_F(2), 0}},
    {"F3", extKey(ExtKey::F3), {KEY_F(3), 0}},
    {"F4", extKey(ExtKey::F4), {KEY_F(4), 0}},
    {"F5", extKey(ExtKey::F5), {KEY_F(5), 0}},
    {"F6", extKey(ExtKey::F6), {KEY_F(6), 0}},
    {"F7", extKey(ExtKey::F7), {KEY_F(7), 0}},
    {"F8", extKey(ExtKey::F8), {KEY_F(8), 0}},
    {"F9", extKey(ExtKey::F9), {KEY_F(9), 0}},
    {"F10", extKey(ExtKey::F10), {KEY_F(10), 0}},
    {"LBrace", byteKey('{'), {0, 0}},
}};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, and a char above 127 may be negative, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const KeyName> keyNameTable() { return kAll; }

std::optional<Key> keyNamed(std::string_view name) {
  for (const auto& k : kAll) {
    if (sameName(k.name, name)) return k.key;
  }
  return std::nullopt;
}

std::optional<Key> keyForTerminalCode(int code) {
  // Zero fills the unused code slots, so without this test code 0 would match the Enter row.
  if (code == 0) return std::nullopt;
  for (const auto& k : kAll) {
    if (k.terminalCodes[0] == code || k.terminalCodes[1] == code) return k.key;
  }
  return std::nullopt;
}

bool escapeSequenceComplete(std::u32string_view s) {
  if (s.empty()) return false;
  const char32_t last = s.back();
  switch (s[0]) {
    case U'[':
      // The console's own function keys are "[[" and one letter.
      if (s.size() >= 2 && s[1] == U'[') return s.size() == 3;
      // The size test is needed because "[" itself lies in the range of final characters. "[1;5"
      // is still open, as "5" is below 0x40, and "[1;5A" is complete.
      return s.size() >= 2 && last >= 0x40 && last <= 0x7E;
    case U'O':
      return s.size() == 2;
    case U']':
      return s.size() >= 2 && (last == 7 || (last == U'\\' && s[s.size() - 2] == 27));
    default:
      return true;
  }
}

std::string describeKey(const Key& key) {
  for (const auto& k : kAll) {
    // LBrace is passed over here and "{" is refused below, so that key comes out as "{Code:123}".
    if (k.key == key && k.name != "LBrace") return "{" + std::string(k.name) + "}";
  }
  if (!key.extended && key.code >= 32 && key.code < 127 && key.code != '{') {
    return std::string(1, static_cast<char>(key.code));
  }
  if (key.extended) return "{?}";
  return "{Code:" + std::to_string(key.code) + "}";
}

}  // namespace qb
