// Key names: the one table that both the key-script parser and the terminal's key decoding read,
// so a name typed in a script and a key pressed on the terminal can never mean different keys.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace qb {

struct KeyName {
  std::string_view name;  // as written between braces in a key script
  Key key;
  std::array<int, 2> terminalCodes;  // curses key codes that decode to this key (0: none)
};

std::span<const KeyName> keyNameTable();

// The key of a name, without regard to case ("enter", "PgUp", "f10").
std::optional<Key> keyNamed(std::string_view name);

// The key a curses key code (KEY_UP, KEY_F(1), ...) stands for.
std::optional<Key> keyForTerminalCode(int code);

// Whether the characters that followed an Esc the terminal library could not decode make up a
// whole sequence: a control sequence ("[", parameters, one final character), a single shift
// ("O" and one character), an operating-system command ("]" up to BEL or Esc and a backslash),
// or else Alt with one key.
bool escapeSequenceComplete(std::u32string_view afterEsc);

// A readable form of a key for messages: "{F1}", "{Enter}", "a", "{Code:200}".
std::string describeKey(const Key& key);

}  // namespace qb
