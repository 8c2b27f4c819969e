#include "exchange/output_values.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/options.h"

namespace qb {
namespace {

constexpr int kLastYear = 9999;

// At least two digits, as the date fields of the screens show them.
void appendTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) out += '0';
  out += std::to_string(value);
}

// Two digits at a time from a table: a date is written for every record.
char* writePair(char* at, int value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  *at++ = kPairs[2 * value];
  *at++ = kPairs[2 * value + 1];
  return at;
}

}  // namespace

int fullYear(int year, std::optional<int> century) {
  if (century) return *century + year;
  return (year >= 0 && year < kCenturyPivot ? kDefaultCentury + 100 : kDefaultCentury) + year;
}

CalendarDate calendarDate(int month, int day, int year, std::optional<int> century) {
  CalendarDate d;
  d.damaged = month < 1 || month > 12 || day < 1 || day > 31;
  d.month = std::clamp(month, 1, 12);
  const int full = fullYear(year, century);
  if (full < 1 || full > kLastYear) d.damaged = true;
  d.year = std::clamp(full, 1, kLastYear);
  const int last = daysInMonth(d.month, d.year);
  d.day = std::clamp(day, 1, last);
  d.adjusted = !d.damaged && day > last;
  return d;
}

char* writeIsoDate(char* at, const CalendarDate& date) {
  at = writePair(at, date.year / 100);
  at = writePair(at, date.year % 100);
  *at++ = '-';
  at = writePair(at, date.month);
  *at++ = '-';
  return writePair(at, date.day);
}

char* writeUsDate(char* at, const CalendarDate& date) {
  at = writePair(at, date.month);
  *at++ = '/';
  at = writePair(at, date.day);
  *at++ = '/';
  at = writePair(at, date.year / 100);
  return writePair(at, date.year % 100);
}

void appendIsoDate(std::string& out, const CalendarDate& date) {
  char text[kIsoDateSize];
  out.append(text, writeIsoDate(text, date));
}

void appendInteger(std::string& out, long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendStoredDate(std::string& out, int month, int day, int year) {
  appendTwoDigits(out, month);
  out += '/';
  appendTwoDigits(out, day);
  out += '/';
  appendTwoDigits(out, year);
}

char* writeDecimal(char* at, double value) {
  char* const end = at + kLongestDecimal;
  // Whole cents, which nearly every amount is, the quick way: when value is the double nearest
  // to cents / 100, the decimal of cents / 100 reads back as value, and no shorter one does
  // (two decimals of that size lie far more than a double's step apart).
  constexpr double kLargestCents = 9.0e15;  // below 2^53
  const double scaled = value * 100.0;
  if (scaled > -kLargestCents && scaled < kLargestCents) {
    const auto cents = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<double>(cents) / 100.0 == value) {
      const unsigned long long magnitude = cents < 0 ? -cents : cents;
      if (cents < 0) *at++ = '-';
      at = std::to_chars(at, end, magnitude / 100).ptr;
      const int fraction = static_cast<int>(magnitude % 100);
      if (fraction != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) *at++ = static_cast<char>('0' + fraction % 10);
      }
      return at;
    }
  }
  const auto result = std::to_chars(at, end, value, std::chars_format::fixed);
  if (result.ec == std::errc()) return result.ptr;
  // Only a double far outside MBF's range gets here; the general form still reads back.
  return std::to_chars(at, end, value).ptr;
}

void appendDecimal(std::string& out, double value) {
  char text[kLongestDecimal];
  out.append(text, writeDecimal(text, value));
}

std::string decimalText(double value) {
  std::string out;
  appendDecimal(out, value);
  return out;
}

std::string_view trimmedRight(std::string_view text) {
  size_t end = text.size();
  // Eight blanks at a time first: the padding of a remark is most of it.
  constexpr uint64_t kEightSpaces = 0x2020202020202020;
  while (end >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != kEightSpaces) break;
    end -= 8;
  }
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

}  // namespace qb
