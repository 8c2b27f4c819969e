// The short text files: config.qw, CHAIN.qw and account.qw.
//
// Reading: items are separated by commas or line ends; leading spaces (and blank lines) are
// skipped; an item in double quotes runs to its closing quote, commas included, and anything
// after the closing quote up to the next separator is dropped; an unquoted item runs to the
// next comma or line end. The byte 1Ah or the physical end of the data ends it. A numeric item
// is a decimal integer with an optional sign; an item that is not one (or does not fit an int)
// leaves its target unchanged, exactly like an item that is missing.
//
// Writing: every item quoted, one per line, lines ended by CR LF, then one 1Ah byte. A double
// quote cannot stand inside a quoted item, so the writer stores an apostrophe in its place;
// every file it writes therefore reads back item for item.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session.h"

namespace qb {

inline constexpr std::string_view kConfigFileName = "config.qw";
inline constexpr std::string_view kChainFileName = "CHAIN.qw";
inline constexpr std::string_view kAccountNamesFileName = "account.qw";

class TextItemReader {
 public:
  // The reader keeps a view: `data` must outlive it.
  explicit TextItemReader(std::string_view data);
  explicit TextItemReader(const char* data) : TextItemReader(std::string_view(data)) {}
  explicit TextItemReader(std::string&&) = delete;
  // The next item as text; nothing once the data has ended.
  std::optional<std::string> next();
  // Reads the next item into target; false (target unchanged) when it is missing.
  bool readText(std::string& target);
  // Reads the next item as a decimal integer; false (target unchanged) when it is missing or
  // not a decimal integer. The item is consumed either way.
  bool readInteger(int& target);

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// The items quoted, one per line with CR LF, then 1Ah.
std::string writeTextItems(const std::vector<std::string>& items);

// config.qw from the current directory into dataDrive, startAccount and the seven colours. A
// colour outside its range (foregrounds 0-31, backgrounds and border 0-15) keeps its value.
// Raises Failure 53 when the file is missing.
void readConfigFile(Session& s);
// CHAIN.qw from the current directory into dataDrive; true when it held the item. Raises
// Failure 53 when missing; an empty file changes nothing. The caller deletes the file.
bool readChainFile(Session& s);
void writeChainFile(Session& s);
// account.qw on the data drive into s.shell.accountNames[1..10]; names it does not hold stay.
// Raises Failure 53 when missing.
void readAccountNames(Session& s);
void writeAccountNames(Session& s);

}  // namespace qb
