// Field values as the command-line tools write them: calendar dates made from the records'
// two-digit years, amounts as the shortest decimal that reads back as the same double, and
// code page 437 texts as UTF-8.
//
// Dates. The files hold a two-digit year and no century, and the system accepts any day from 1
// to 31 in any month (02/31/86 is a date to it). A calendar date takes the year in the century
// given (86 in 1900 is 1986; a yearly bill moved on from 99 holds 100, which is 2000) and
// brings a day past the end of its month back to the month's last day, which is `adjusted`.
// A month outside 1-12, a day outside 1-31 or a year that makes no year 1-9999 is `damaged`:
// it is brought to the nearest calendar date all the same, so a tool can go on.
#pragma once

#include <cstdint>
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

inline constexpr int kDefaultCentury = 1900;

CalendarDate calendarDate(int month, int day, int year, int century);

// YYYY-MM-DD.
void appendIsoDate(std::string& out, const CalendarDate& date);
// The date as stored, MM/DD/YY with at least two digits in each part: "02/31/86", "01/15/100".
void appendStoredDate(std::string& out, int month, int day, int year);
// The shortest decimal in plain (not exponent) notation that reads back as `value`: 12.5,
// -0.1, 100. Every double an MBF value gives has one.
void appendDecimal(std::string& out, double value);
std::string decimalText(double value);
// The text without the blanks the fixed-width fields pad it with (spaces and NULs) at its end.
std::string_view trimmedRight(std::string_view text);

}  // namespace qb
