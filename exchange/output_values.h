// Field values as the command-line tools write them: calendar dates made from the records'
// two-digit years, amounts as the shortest decimal that reads back as the same double, and
// code page 437 texts as UTF-8.
//
// Dates. The files hold a two-digit year and no century, and the system accepts any day from 1
// to 31 in any month (02/31/86 is a date to it). A calendar date takes the year in the century
// given (86 in 1900 is 1986; a yearly bill moved on from 99 holds 100, which is 2000), or,
// without one, 00-49 as 2000-2049, 50-99 as 1950-1999 and 100 on as 1900 plus the year, and
// brings a day past the end of its month back to the month's last day, which is `adjusted`.
// A month outside 1-12, a day outside 1-31 or a year that makes no year 1-9999 is `damaged`:
// it is brought to the nearest calendar date all the same, so a tool can go on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

struct CalendarDate {
  int year = 1;
  int month = 1;
  int day = 1;
  bool adjusted = false;  // the stored day lies past the end of its month
  bool damaged = false;   // the stored date is none the system can hold
};

// The century of the years 50-99, and of 100 on, when no century is given.
inline constexpr int kDefaultCentury = 1900;
// The two-digit years below it are of the 2000s when no century is given.
inline constexpr int kCenturyPivot = 50;

// The four-digit year of a stored one; nullopt `century`: the rule above.
int fullYear(int year, std::optional<int> century);
CalendarDate calendarDate(int month, int day, int year, std::optional<int> century);

// YYYY-MM-DD; the write form puts it at `at` (kIsoDateSize bytes) and returns its end.
inline constexpr size_t kIsoDateSize = 10;
void appendIsoDate(std::string& out, const CalendarDate& date);
char* writeIsoDate(char* at, const CalendarDate& date);
// MM/DD/YYYY (kIsoDateSize bytes too), as QIF writes it.
char* writeUsDate(char* at, const CalendarDate& date);
// The date as stored, MM/DD/YY with at least two digits in each part: "02/31/86", "01/15/100".
void appendStoredDate(std::string& out, int month, int day, int year);
void appendInteger(std::string& out, long value);
// The shortest decimal in plain (not exponent) notation that reads back as `value`: 12.5,
// -0.1, 100. Every double an MBF value gives has one, of at most kLongestDecimal characters
// (2^-128 needs 39 zeros after the point and its 17 digits; 2^127 39 digits before it).
inline constexpr size_t kLongestDecimal = 128;
void appendDecimal(std::string& out, double value);
char* writeDecimal(char* at, double value);
std::string decimalText(double value);
// The text without the blanks the fixed-width fields pad it with (spaces and NULs) at its end.
std::string_view trimmedRight(std::string_view text);

// Where a tool's text goes as it is written: pieces of about kTextPiece bytes handed on in
// order (to standard output, or a file being written beside the one it replaces), so that a
// large export never holds the whole of it.
using TextSink = std::function<void(std::string_view piece)>;
inline constexpr size_t kTextPiece = 256 * 1024;

// A writer that gathers its text in a string hands it on to `sink` (if any) once it holds a
// piece, and at its end (`last`) whatever is left.
inline void handOn(std::string& text, const TextSink* sink, bool last = false) {
  if (sink == nullptr || text.empty() || (!last && text.size() < kTextPiece)) return;
  (*sink)(text);
  text.clear();
}

// An export's text, grown in large steps: a record is written through a cursor into room made
// for it at once, which costs far less than appending it piece by piece. With a sink the text is
// handed on a piece at a time and the buffer stays about a piece long.
class TextBuffer {
 public:
  explicit TextBuffer(size_t expected, const TextSink* sink = nullptr)
      : text_(sink != nullptr ? std::min(expected, 2 * kTextPiece) : expected, '\0'), sink_(sink) {}
  // Room for `n` more bytes; write them from the pointer returned, then commit the end.
  char* room(size_t n) {
    if (text_.size() - used_ < n) text_.resize(std::max(text_.size() * 2, used_ + n));
    return text_.data() + used_;
  }
  void commit(const char* end) {
    used_ = static_cast<size_t>(end - text_.data());
    if (sink_ != nullptr && used_ >= kTextPiece) handOnAll();
  }
  void append(std::string_view text) {
    char* at = room(text.size());
    std::copy(text.begin(), text.end(), at);
    commit(at + text.size());
  }
  // The whole text; with a sink, what is left is handed on and the text is empty.
  std::string take() {
    if (sink_ != nullptr) {
      handOnAll();
      return {};
    }
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  void handOnAll() {
    if (used_ > 0) (*sink_)(std::string_view(text_.data(), used_));
    used_ = 0;
  }

  std::string text_;
  size_t used_ = 0;
  const TextSink* sink_ = nullptr;
};

inline char* put(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), at);
}

}  // namespace qb
