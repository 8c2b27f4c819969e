/*
 * Reads and writes small lists of text items that carry settings, a drive and account names
 * between the disk and the session. Each read takes the whole file into a local string, then a
 * TextItemReader walks it with one position that only moves forward. Items have no labels, so the
 * order of the read calls is the file format and must match the order in which the file was
 * written.
 */
#include "foundation/files/textfile.h"

#include <charconv>

#include "foundation/files/records.h"

namespace qb {

namespace {
constexpr char kEndOfFile = '\x1A';
constexpr char kQuote = '"';
constexpr char kQuoteStandIn = '\'';

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

// Cutting the view here lets the other methods test only against its size. The cut comes before
// quotes are looked at, so a 1Ah inside a quoted item ends the data too.
TextItemReader::TextItemReader(std::string_view data) : data_(data) {
  const size_t end = data_.find(kEndOfFile);
  if (end != std::string_view::npos) data_ = data_.substr(0, end);
}

// Leaves pos_ just past the item's separator, ready for the next call. Commas are not skipped at
// the start, so "a,,b" gives "a", an empty item and "b", while a blank line gives no item.
std::optional<std::string> TextItemReader::next() {
  while (pos_ < data_.size() && (data_[pos_] == ' ' || isLineEnd(data_[pos_]))) ++pos_;
  if (pos_ >= data_.size()) return std::nullopt;
  std::string item;
  if (data_[pos_] == kQuote) {
    const size_t close = data_.find(kQuote, pos_ + 1);
    // Without a closing quote the item takes the rest of the data, line ends included.
    const size_t stop = close == std::string_view::npos ? data_.size() : close;
    item = std::string(data_.substr(pos_ + 1, stop - pos_ - 1));
    pos_ = stop == data_.size() ? stop : stop + 1;
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    item = std::string(data_.substr(start, pos_ - start));
  }
  // Consume the separator: a comma, or one line end (CR LF counting as one).
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') {
      ++pos_;
    } else {
      if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
    }
  }
  return item;
}

bool TextItemReader::readText(std::string& target) {
  auto item = next();
  if (!item) return false;
  target = std::move(*item);
  return true;
}

bool TextItemReader::readInteger(int& target) {
  auto item = next();
  if (!item) return false;
  std::string_view text = *item;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars accepts a minus sign but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "12x", where from_chars stops after 12 without an error.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  target = value;
  return true;
}

std::string writeTextItems(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    out += kQuote;
    for (char c : item) out += c == kQuote ? kQuoteStandIn : c;
    out += kQuote;
    out += "\r\n";
  }
  out += kEndOfFile;
  return out;
}

// ------------------------------------------------------------------ the program's files

namespace {

// A refused item is still consumed, so the colours after it stay in step.
void readColor(TextItemReader& reader, int& target, int highest) {
  int value = target;
  if (reader.readInteger(value) && value >= 0 && value <= highest) target = value;
}

}  // namespace

void readConfigFile(Session& s) {
  // The reader only views this string, so it needs a name that outlives the reader.
  const std::string data = s.platform.storage.readTextFile(std::string(kConfigFileName));
  TextItemReader reader(data);
  reader.readText(s.files.dataDrive);
  reader.readText(s.shell.startAccount);
  Colors& c = s.screen.colors;
  constexpr int kForeground = 31;  // 16 colours, plus 16 for blinking
  constexpr int kBackground = 15;
  readColor(reader, c.textColor, kForeground);
  readColor(reader, c.backgroundColor, kBackground);
  readColor(reader, c.borderColor, kBackground);
  readColor(reader, c.frameColor, kForeground);
  readColor(reader, c.highlightColor, kForeground);
  readColor(reader, c.alertColor, kForeground);
  readColor(reader, c.alertBackground, kBackground);
}

bool readChainFile(Session& s) {
  const std::string data = s.platform.storage.readTextFile(std::string(kChainFileName));
  TextItemReader reader(data);
  return reader.readText(s.files.dataDrive);
}

void writeChainFile(Session& s) {
  s.platform.storage.writeTextFile(std::string(kChainFileName),
                                   writeTextItems({s.files.dataDrive}));
}

void readAccountNames(Session& s) {
  const std::string data =
      s.platform.storage.readTextFile(dataFileName(s.files, kAccountNamesFileName));
  TextItemReader reader(data);
  // Slot 0 is left alone; account numbers index the array directly.
  for (size_t i = 1; i <= kNamedAccounts; ++i) {
    if (!reader.readText(s.shell.accountNames[i])) break;
  }
}

void writeAccountNames(Session& s) {
  // Empty names are written too, as a quoted empty item, so every later name keeps its number when
  // read back.
  std::vector<std::string> items(s.shell.accountNames.begin() + 1,
                                 s.shell.accountNames.begin() + 1 + kNamedAccounts);
  s.platform.storage.writeTextFile(dataFileName(s.files, kAccountNamesFileName),
                                   writeTextItems(items));
}

}  // namespace qb
