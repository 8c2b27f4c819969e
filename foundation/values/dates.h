// Dates and money: how typed numbers become values, how dates are keyed, checked and taken from
// the clock, how amounts are compared, and two small helpers many screens share.
//
// A date is three int16 values with a two-digit year and no century; the month length is never
// checked (02/31/86 is a valid date). Dates compare through a key year*10000 + month*100 + day in
// single precision, exact for every date of a century. Money is a plain double, never rounded on
// the way in or when summed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/session.h"

namespace qb {

// ---- numbers typed as text
// Reads an optional sign, digits with at most one point and an optional exponent (E or D, either
// case), skipping blanks anywhere; stops at the first character that does not fit and uses what it
// has read. Text without a digit gives 0.
double numberFromText(std::string_view text);
// numberFromText rounded half away from zero; raises failure 6 outside -32768..32767.
int16_t integerFromText(std::string_view text);

// ---- date keys
// Inline: the summing scans key every record of a file.
inline float dateKey(int month, int day, int year) {
  float key = static_cast<float>(year) * 10000.0f;
  key += static_cast<float>(month * 100);
  key += static_cast<float>(day);
  return key;
}
float recordDateKey(const FileState& files);  // of files.currentRecord
float rangeDateKey(const Session& s);         // of s.dates.comparisonDate

// ---- today
std::string todayText(Session& s);  // MM-DD-YYYY from the clock
void setComparisonDateToToday(Session& s);

// ---- date fields of a form
// 0 when the three texts make a valid date, else the first bad one: 1 month, 2 day, 3 year.
int firstInvalidDateField(const std::string& month, const std::string& day,
                          const std::string& year);

// ---- money
// The amount test of every form that takes an amount: above 0, and an amount the record files
// hold as typed. One that MBF would store as 0 (below 2^-128, such as 1E-40) or cannot store at
// all (2^127 and beyond, such as 1E39, which would fail the save and lose the entry) is refused
// at its field like 0.
bool isAcceptableAmount(double amount);
// The same test for a figure its form takes at any sign, 0 included: 0, or a magnitude that
// passes the amount test.
bool isAcceptableSignedAmount(double amount);
// A typed amount matches a stored one within 0.006 (its single-precision value).
bool amountsMatch(double typed, double stored);
bool isBelowMinimum(const FileState& files, double balance);

// ---- small shared helpers
int activeAccountNumber(const FileState& files);  // from characters 6-7 of checkFileName
// The first character with bit 5 cleared; callers compare only with upper-case letters.
// Raises failure 5 for an empty text.
std::string upperFirst(std::string_view text);

}  // namespace qb
