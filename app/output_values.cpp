#include "app/output_values.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/options.h"

namespace qb {
namespace {

constexpr int kLastYear = 9999;

// Digits of a number from 0 to 9999, padded with zeros to `width`.
void appendPadded(std::string& out, int value, int width) {
  char digits[4];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<size_t>(width));
}

// At least two digits, as the date fields of the screens show them.
void appendTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) out += '0';
  out += std::to_string(value);
}

}  // namespace

CalendarDate calendarDate(int month, int day, int year, int century) {
  CalendarDate d;
  d.damaged = month < 1 || month > 12 || day < 1 || day > 31;
  d.month = std::clamp(month, 1, 12);
  const int fullYear = century + year;
  if (fullYear < 1 || fullYear > kLastYear) d.damaged = true;
  d.year = std::clamp(fullYear, 1, kLastYear);
  const int last = daysInMonth(d.month, d.year);
  d.day = std::clamp(day, 1, last);
  d.adjusted = !d.damaged && day > last;
  return d;
}

void appendIsoDate(std::string& out, const CalendarDate& date) {
  appendPadded(out, date.year, 4);
  out += '-';
  appendPadded(out, date.month, 2);
  out += '-';
  appendPadded(out, date.day, 2);
}

void appendStoredDate(std::string& out, int month, int day, int year) {
  appendTwoDigits(out, month);
  out += '/';
  appendTwoDigits(out, day);
  out += '/';
  appendTwoDigits(out, year);
}

void appendDecimal(std::string& out, double value) {
  // The longest plain form of an MBF value: 2^-128 needs 39 zeros after the point and its 17
  // significant digits; 2^127 needs 39 digits before it.
  std::array<char, 128> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc()) {
    // Only a double far outside MBF's range gets here; the general form still reads back.
    out += std::to_string(value);
    return;
  }
  out.append(buffer.data(), result.ptr);
}

std::string decimalText(double value) {
  std::string out;
  appendDecimal(out, value);
  return out;
}

std::string_view trimmedRight(std::string_view text) {
  const size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace qb
