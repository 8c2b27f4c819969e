// Key-script parsing, dumps and the tone log of the scripted front end.
#include "platform/scripted.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/options.h"

namespace qb {
namespace {

// A key script is turned into a list of steps, each a key or a request for a dump, and
// ScriptedKeySource plays them back in order as the program asks for keys. Dump steps run the
// given action on the way and are not seen by the program as keys. formatDump renders the shown
// page as text, and DumpWriter numbers the dumps and writes them out. LoggingSpeaker records tones
// and can pass them on to another speaker.
constexpr std::string_view kCodePrefix = "code:";
constexpr std::string_view kDumpName = "dump";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

ScriptStep namedStep(std::string_view name) {
  // Dump and code forms are tried before the key table. "{Code:}" has no digits, so it falls
  // through to the table and ends as an unknown name.
  if (equalsIgnoringCase(name, kDumpName)) return ScriptStep{true, {}};
  if (name.size() > kCodePrefix.size() &&
      equalsIgnoringCase(name.substr(0, kCodePrefix.size()), kCodePrefix)) {
    const std::string_view digits = name.substr(kCodePrefix.size());
    int value = 0;
    for (char c : digits) {
      // At most three digits are let through, so value stays at 999 or below until the range test:
      // "{Code:300}" is out of range, "{Code:013}" is Enter.
      if (c < '0' || c > '9' || digits.size() > 3) {
        throw UsageError("key script: bad key code {" + std::string(name) + "}");
      }
      value = value * 10 + (c - '0');
    }
    if (value > 255)
      throw UsageError("key script: key code out of range {" + std::string(name) + "}");
    return ScriptStep{false, Key::byte(static_cast<uint8_t>(value))};
  }
  if (auto key = keyNamed(name)) return ScriptStep{false, *key};
  throw UsageError("key script: unknown key name {" + std::string(name) + "}");
}

char hexDigit(int v) { return static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10); }

}  // namespace

std::vector<ScriptStep> parseKeyScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  // A byte-order mark that some editors put first is no key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const char first = text.front();
    // Line breaks only lay out the script. An Enter key has to be written as {Enter}.
    if (first == '\r' || first == '\n') {
      text.remove_prefix(1);
      continue;
    }
    if (first == '{') {
      const size_t close = text.find('}');
      if (close == std::string_view::npos) throw UsageError("key script: unclosed '{'");
      // For "{F1}" close is 3, so the two characters from position 1 are the name. A literal "{"
      // is written {LBrace}.
      steps.push_back(namedStep(text.substr(1, close - 1)));
      text.remove_prefix(close + 1);
      continue;
    }
    // decodeUtf8 has to take the character off the front of text, since nothing else in this
    // branch moves the loop on.
    auto c = decodeUtf8(text);
    if (!c) throw UsageError("key script: not UTF-8 text");
    auto byte = unicodeToCp437(*c);
    if (!byte) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
      throw UsageError(std::string("key script: character ") + code + " has no code page 437 key");
    }
    steps.push_back(ScriptStep{false, Key::byte(*byte)});
  }
  return steps;
}

std::string formatDump(const Screen& screen, int number, bool withAttrs) {
  std::string out = "--- dump " + std::to_string(number) + " page " +
                    std::to_string(screen.shownPage) + " cursor " +
                    std::to_string(screen.cursorRow) + "," + std::to_string(screen.cursorColumn) +
                    (screen.cursorVisible ? " visible" : " hidden") + " border " +
                    std::to_string(screen.border) + "\n";
  // The mask keeps the index at 0 or 1, whatever shownPage holds.
  const Page& page = screen.pages[screen.shownPage & 1];
  for (const auto& line : page) {
    for (const Cell& cell : line)
      out += cell.ch == 0 ? std::string(" ") : encodeUtf8(cp437ToUnicode(cell.ch));
    out += '\n';
  }
  if (withAttrs) {
    for (const auto& line : page) {
      for (const Cell& cell : line) {
        // Two hex digits a cell, background and blink first: attribute 31 is written "1f", and a
        // row is 160 characters.
        out += hexDigit(cell.attr >> 4);
        out += hexDigit(cell.attr & 15);
      }
      out += '\n';
    }
  }
  return out;
}

void DumpWriter::dump() {
  out_ << formatDump(screen_, ++count_, withAttrs_);
  out_.flush();
}

ScriptedKeySource::ScriptedKeySource(std::vector<ScriptStep> steps,
                                     std::function<void()> dumpAction)
    : steps_(steps.begin(), steps.end()), dumpAction_(std::move(dumpAction)) {}

void ScriptedKeySource::append(const std::vector<ScriptStep>& steps) {
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

// Dumps left at the end do not count as input, so a script can be exhausted while steps remain.
bool ScriptedKeySource::exhausted() const {
  for (const auto& step : steps_) {
    if (!step.dump) return false;
  }
  return true;
}

// Runs the dumps that stand before the next key and leaves that key in the queue.
void ScriptedKeySource::takePendingDumps() {
  while (!steps_.empty() && steps_.front().dump) {
    // The step leaves the queue before its action runs, so it is not repeated if the action raises
    // or reads the queue.
    steps_.pop_front();
    if (dumpAction_) dumpAction_();
  }
}

Key ScriptedKeySource::waitKey() {
  while (!steps_.empty()) {
    const ScriptStep step = steps_.front();
    steps_.pop_front();
    if (!step.dump) return step.key;
    if (dumpAction_) dumpAction_();
  }
  // Reached only after trailing dumps have run, so a script ending in {Dump} still gets its last
  // one.
  throw EndOfInput{};
}

void LoggingSpeaker::tone(int frequency, int ticks) {
  // The hook runs before the tone is logged or sounded. Hook, log and next speaker are each
  // optional.
  if (beforeTone_) beforeTone_();
  if (log_) {
    *log_ << frequency << ' ' << ticks << '\n';
    log_->flush();
  }
  if (next_) next_->tone(frequency, ticks);
}

}  // namespace qb
