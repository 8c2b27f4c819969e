// Small helpers shared by the shell's screen tests: building data files and reading the
// screens captured with {Dump} in a key script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/session.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

namespace qb::test {

// A name as a names file holds it: 20 characters, padded with blanks.
inline std::string name20(const std::string& text) {
  std::string out = text.substr(0, 20);
  out.resize(20, ' ');
  return out;
}

// A names file: record 1 with the next free record, record 2 the owner, then the names.
inline std::string namesFileBytes(const std::vector<std::string>& names,
                                  const std::string& owner = "") {
  const int next = 3 + static_cast<int>(names.size());
  std::string bytes;
  bytes += static_cast<char>(next & 0xFF);
  bytes += static_cast<char>((next >> 8) & 0xFF);
  bytes += std::string(18, ' ');
  bytes += name20(owner);
  for (const std::string& name : names) bytes += name20(name);
  return bytes;
}

// A text-items file as the program writes it (config.qw, chain.qw, account.qw): each item
// quoted on its own line, then the end-of-file byte.
inline std::string quotedItems(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\"" + item + "\"\r\n";
  return text + "\x1A";
}

// The 25 rows of a dump made by formatDump, as code page 437 bytes.
inline std::vector<std::string> dumpRows(const std::string& dump) {
  std::vector<std::string> rows;
  size_t pos = dump.find('\n');  // past the header line
  while (pos != std::string::npos && rows.size() < 25) {
    const size_t end = dump.find('\n', pos + 1);
    const std::string utf8 = dump.substr(pos + 1, end == std::string::npos ? end : end - pos - 1);
    rows.push_back(utf8ToCp437(utf8).value_or(""));
    pos = end;
  }
  return rows;
}

// Columns first..last (from 1) of a row of code page 437 bytes.
inline std::string columns(const std::string& row, int first, int last) {
  return row.substr(first - 1, last - first + 1);
}

// What the shown page holds from column `first` on, for `width` columns, as code page 437
// bytes; byte 0 shows as a blank and reads as one.
inline std::string shown(const Harness& h, int row, int first, int width) {
  std::string text = h.rowBytes(row).substr(first - 1, width);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace qb::test
