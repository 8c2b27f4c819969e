// Dates and money. Typed numbers are read leniently, the way a user's field text is meant rather
// than how a strict parser would take it: blanks anywhere are ignored and the first character that
// does not belong ends the number.
#include "foundation/values/dates.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/values/locations.h"
#include "foundation/files/mbf.h"

namespace qb {

namespace {

// Upper limits of the three date fields; each must also be above 0.
constexpr double kMonthLimit = 12;
constexpr double kDayLimit = 31;
constexpr double kYearLimit = 99;

// Amounts typed in a search match stored ones within this single-precision tolerance.
constexpr float kAmountTolerance = 0.006f;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number in `text` at [pos, pos + count), or 0 where the text is shorter.
int16_t integerAt(std::string_view text, size_t pos, size_t count) {
  if (pos >= text.size()) return 0;
  return integerFromText(text.substr(pos, count));
}

// A field is read as typed against the limit, and as stored (rounded to a whole number) against
// 0, so ".3", which is above 0 but would be stored as 0, is refused like 0.
bool dateFieldBad(const std::string& text, double limit) {
  const double v = numberFromText(text);
  return v > limit || !(v > 0) || std::round(v) < 1;
}

}  // namespace

double numberFromText(std::string_view text) {
  // The accepted characters are gathered without blanks into a form from_chars reads; the
  // exponent letter D (a double-precision exponent elsewhere) is read as E.
  std::string digits;
  digits.reserve(text.size());
  size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };

  bool negative = false;
  char c = next();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
    c = next();
  }
  bool seenPoint = false;
  bool seenDigit = false;
  int leadingIntegerDigits = 0;  // significant digits before the point
  for (;; ++i) {
    c = next();
    if (isDigit(c)) {
      seenDigit = true;
      if (!seenPoint && (c != '0' || leadingIntegerDigits > 0)) ++leadingIntegerDigits;
      digits += c;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      digits += c;
    } else {
      break;
    }
  }
  if (!seenDigit) return 0.0;

  long exponent = 0;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    bool expNegative = false;
    c = next();
    if (c == '+' || c == '-') {
      expNegative = c == '-';
      ++i;
    }
    for (c = next(); isDigit(c); ++i, c = next()) {
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (expNegative) exponent = -exponent;
  }
  if (exponent != 0) {
    digits += 'e';
    digits += std::to_string(exponent);
  }

  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is the overflow a number field reports.
    const bool allZero = digits.find_first_of("123456789") >= digits.find('e');
    if (allZero || leadingIntegerDigits + exponent <= 0) return 0.0;
    throw Failure(code::Overflow);
  }
  return negative ? -value : value;
}

int16_t integerFromText(std::string_view text) {
  const double rounded = std::round(numberFromText(text));  // halves away from zero
  if (rounded < std::numeric_limits<int16_t>::min() ||
      rounded > std::numeric_limits<int16_t>::max()) {
    throw Failure(code::Overflow);
  }
  return static_cast<int16_t>(rounded);
}

float recordDateKey(const FileState& files) {
  const TransactionRecord& r = files.currentRecord;
  return dateKey(r.month, r.day, r.year);
}

float rangeDateKey(const Session& s) {
  const DateValue& d = s.dates.comparisonDate;
  return dateKey(d.month, d.day, d.year);
}

std::string todayText(Session& s) { return s.platform.clock.today(); }

void setComparisonDateToToday(Session& s) {
  // A clock in a year ending in 00 gives year 0. It is kept as it is: as a two-digit year it
  // compares as the first year of its century, which orders correctly against two-digit data of
  // that century; a form that proposes this date shows 0 there and the user types a year.
  const std::string today = todayText(s);
  DateValue& d = s.dates.comparisonDate;
  d.month = integerAt(today, 0, 2);
  d.day = integerAt(today, 3, 2);
  d.year = today.size() >= 2 ? integerAt(today, today.size() - 2, 2) : 0;
}

int firstInvalidDateField(const std::string& month, const std::string& day,
                          const std::string& year) {
  if (dateFieldBad(month, kMonthLimit)) return 1;
  if (dateFieldBad(day, kDayLimit)) return 2;
  if (dateFieldBad(year, kYearLimit)) return 3;
  return 0;
}

bool isAcceptableAmount(double amount) { return amount > 0 && fitsMbf(amount); }

bool isAcceptableSignedAmount(double amount) {
  return amount == 0 || isAcceptableAmount(std::fabs(amount));
}

bool amountsMatch(double typed, double stored) {
  return std::fabs(typed - stored) <= static_cast<double>(kAmountTolerance);
}

bool isBelowMinimum(const FileState& files, double balance) {
  return static_cast<double>(files.minimumBalance) > balance;
}

int activeAccountNumber(const FileState& files) {
  const std::string& name = files.checkFileName;
  if (name.size() <= 5) return 0;
  return static_cast<int>(std::lround(numberFromText(std::string_view(name).substr(5, 2))));
}

std::string upperFirst(std::string_view text) {
  if (text.empty()) throw Failure(code::IllegalFunctionCall);
  return std::string(1, static_cast<char>(static_cast<unsigned char>(text[0]) & 0xDF));
}

}  // namespace qb
