// The text form of LibOFX's reading of a statement: written by the OFX reader, read back by the
// import. Both sides are here so that they cannot drift apart; the form is in the header.
#include "exchange/libofx_reading.h"

#include <charconv>

namespace qb {
namespace {

// The reader compares its whole first line with this, so a text with another version number is
// refused before any other line is looked at.
constexpr std::string_view kFirstLine = "libofx-reading 1";
constexpr char kHex[] = "0123456789abcdef";

// Writes its own leading space, so a caller puts only the keyword before it. A missing text
// becomes "-" and an empty one "x", which keeps the two apart when read back.
void putText(std::string& out, const std::optional<std::string>& text) {
  out += ' ';
  if (!text) {
    out += '-';
    return;
  }
  out += 'x';
  // The byte must be unsigned: as a negative char, one from 0x80 up would shift to a negative
  // index. 0xE9 gives 14 and 9, written "e9".
  for (const unsigned char c : *text) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

template <typename Number>
void putNumber(std::string& out, const std::optional<Number>& value) {
  out += ' ';
  if (!value) {
    out += '-';
    return;
  }
  // Room enough for either number type in use: an int64_t takes at most 20 characters, a double in
  // its shortest form 24.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// The fields of one line, split at single spaces.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;;) {
    const size_t space = line.find(' ', at);
    // At the last field `space` is npos, and substr cuts the huge length to what is left. An empty
    // line gives one empty field, so f[0] exists for any line.
    fields.push_back(line.substr(at, space - at));
    if (space == std::string_view::npos) return fields;
    at = space + 1;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool readText(std::string_view field, std::optional<std::string>& out) {
  if (field == "-") {
    out.reset();
    return true;
  }
  // One "x" and two digits a byte make the size odd; this also keeps field[i + 1] below inside the
  // field. "x4a" has size 3 and gives one byte, 0x4a.
  if (field.empty() || field[0] != 'x' || field.size() % 2 == 0) return false;
  std::string text;
  for (size_t i = 1; i < field.size(); i += 2) {
    const int high = hexDigit(field[i]), low = hexDigit(field[i + 1]);
    if (high < 0 || low < 0) return false;
    text += static_cast<char>(high * 16 + low);
  }
  out = std::move(text);
  return true;
}

// A whole field as a number; "inf" and "nan" are numbers LibOFX's atof can give.
template <typename Number>
bool readNumber(std::string_view field, std::optional<Number>& out) {
  if (field == "-") {
    out.reset();
    return true;
  }
  Number value{};
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // A number followed by anything else is refused: "12z" converts to 12 but stops before the "z".
  // So is one too large for the type.
  if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return false;
  out = value;
  return true;
}

bool readFlag(std::string_view field, bool& out) {
  if (field != "0" && field != "1") return false;
  out = field == "1";
  return true;
}

bool readWord(std::string_view field, std::string& out) {
  if (field == "-") {
    out.clear();
    return true;
  }
  if (field.empty()) return false;
  for (const char c : field) {
    if (c < 'A' || c > 'Z') return false;
  }
  out = std::string(field);
  return true;
}

}  // namespace

// The order of the fields here must stay that of f[1] to f[9] in parseLibofxReading, which knows
// them by position alone.
std::string writeLibofxReading(const LibofxReading& reading) {
  std::string out(kFirstLine);
  out += '\n';
  for (const LibofxAccount& a : reading.accounts) {
    out += "account";
    putText(out, a.id);
    out += a.investment ? " 1\n" : " 0\n";
  }
  for (int i = 0; i < reading.statements; ++i) out += "statement\n";
  for (const LibofxTransaction& t : reading.transactions) {
    out += "transaction";
    putText(out, t.id);
    putText(out, t.corrects);
    out += t.deletes ? " 1" : " 0";
    putNumber(out, t.posted);
    putNumber(out, t.amount);
    out += ' ';
    out += t.type.empty() ? std::string("-") : t.type;
    putText(out, t.checkNumber);
    putText(out, t.name);
    putText(out, t.memo);
    out += '\n';
  }
  out += "status " + std::to_string(reading.status) + "\n";
  return out;
}

std::optional<LibofxReading> parseLibofxReading(std::string_view text, std::string& why) {
  LibofxReading reading;
  int lineNumber = 0;
  bool first = true, ended = false;
  auto bad = [&](const std::string& what) {
    why = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    // A text cut short could still look whole: "status 12" losing its end reads as "status 1".
    // Only the line feed proves that the line is complete.
    if (end == std::string_view::npos) return bad("not ended by a line feed");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (ended) return bad("a line after the status");
    if (first) {
      if (line != kFirstLine) return bad("not the first line of a reading");
      first = false;
      continue;
    }
    const std::vector<std::string_view> f = fieldsOf(line);
    // The count is tested along with the keyword, before any field after f[0] is touched, so the
    // indexes below stay in range.
    if (f[0] == "account" && f.size() == 3) {
      LibofxAccount& a = reading.accounts.emplace_back();
      if (!readText(f[1], a.id) || !readFlag(f[2], a.investment)) return bad("a bad account");
    } else if (f[0] == "statement" && f.size() == 1) {
      ++reading.statements;
    } else if (f[0] == "transaction" && f.size() == 10) {
      LibofxTransaction& t = reading.transactions.emplace_back();
      if (!readText(f[1], t.id) || !readText(f[2], t.corrects) || !readFlag(f[3], t.deletes) ||
          !readNumber(f[4], t.posted) || !readNumber(f[5], t.amount) || !readWord(f[6], t.type) ||
          !readText(f[7], t.checkNumber) || !readText(f[8], t.name) || !readText(f[9], t.memo)) {
        return bad("a bad transaction");
      }
    } else if (f[0] == "status" && f.size() == 2) {
      std::optional<int> status;
      // readNumber takes "-" as no value and succeeds, which would leave `status` empty when it is
      // dereferenced below.
      if (f[1] == "-" || !readNumber(f[1], status)) return bad("a bad status");
      reading.status = *status;
      ended = true;
    } else {
      return bad("not a line of a reading");
    }
  }
  if (first) return bad("empty");
  if (!ended) return bad("no status at the end");
  return reading;
}

// Three bytes of UTF-8 at two hex digits each make 6 characters for a byte of the file; the rest
// of the 16 goes to keywords, spaces and numbers, and 4096 covers the lines a tiny file still
// gets. 1000 bytes give 20096.
size_t longestLibofxReading(size_t fileBytes) { return 16 * fileBytes + 4096; }

}  // namespace qb
