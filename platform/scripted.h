// The scripted front end: keys from a key script, the screen kept in memory and written out as
// dumps, tones written to a log and taking no time. Tests, benchmarks and automation drive the
// program through it, so apart from where keys come from and where output goes it must not
// differ from the terminal.
//
// Key script: UTF-8; each character is one key (a non-ASCII character types its code page 437
// byte), CR and LF are ignored, {NAME} is a named key (names from platform/keys.h, any case),
// {LBrace} types "{", {Code:N} is the one-byte key N (0-255), {Dump} writes a dump when the
// program next waits for a key and types nothing.
//
// Dump: a header line "--- dump N page P cursor R,C visible|hidden border B", then the shown
// page as 25 lines of 80 characters (UTF-8, byte 0 as a space), then with attributes 25 lines
// of 160 lower-case hex digits.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qb {

struct ScriptStep {
  bool dump = false;  // a {Dump}; otherwise `key` is typed
  Key key;
  bool operator==(const ScriptStep&) const = default;
};

// Raises UsageError (platform/options.h) for an unknown name, a bad {Code:N}, an unclosed
// brace, malformed UTF-8 or a character code page 437 lacks.
std::vector<ScriptStep> parseKeyScript(std::string_view utf8);

// The dump text of the shown page, ending with a line feed.
std::string formatDump(const Screen& screen, int number, bool withAttrs);

// Appends numbered dumps of a screen to a stream, flushing each one.
class DumpWriter {
 public:
  DumpWriter(std::ostream& out, const Screen& screen, bool withAttrs)
      : out_(out), screen_(screen), withAttrs_(withAttrs) {}
  void dump();
  int count() const { return count_; }

 private:
  std::ostream& out_;
  const Screen& screen_;
  bool withAttrs_;
  int count_ = 0;
};

// Keys of a script. Raises EndOfInput when the program waits and no key is left; a {Dump} on
// the way calls the dump action (none: the step is skipped).
class ScriptedKeySource : public KeySource {
 public:
  explicit ScriptedKeySource(std::vector<ScriptStep> steps = {},
                             std::function<void()> dumpAction = {});
  void append(const std::vector<ScriptStep>& steps);
  void setDumpAction(std::function<void()> action) { dumpAction_ = std::move(action); }
  bool exhausted() const;  // no key left (dumps may remain)
  // Runs the dumps that come before the next key: the program is ending without waiting again,
  // and a {Dump} after the last key it read still shows the page it ends on.
  void takePendingDumps();
  Key waitKey() override;

 private:
  std::deque<ScriptStep> steps_;
  std::function<void()> dumpAction_;
};

// A speaker that writes "FREQUENCY TICKS" lines to a sound log, calls `beforeTone` (the
// --dump-tones dump) ahead of every tone, and then passes the tone on to `next` (none in
// scripted mode, where tones take no time).
class LoggingSpeaker : public Speaker {
 public:
  LoggingSpeaker(Speaker* next, std::ostream* soundLog, std::function<void()> beforeTone = {})
      : next_(next), log_(soundLog), beforeTone_(std::move(beforeTone)) {}
  void tone(int frequency, int ticks) override;

 private:
  Speaker* next_;
  std::ostream* log_;
  std::function<void()> beforeTone_;
};

}  // namespace qb
