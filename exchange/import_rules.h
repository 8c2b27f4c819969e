// The rules file of an import: how to read a bank's CSV file (which column holds what, the
// date's format, the lines to pass over) and which purchase group a payee's entries go to. An
// OFX or QFX statement needs no rules; a rules file given with one adds its payee patterns.
//
// The format, one rule a line; a line whose first character other than a blank is "#" is a
// comment, and blank lines are passed over. Columns count from 1.
//
//   separator ,              the character between the fields: any one character, or "tab"
//                            (default ",")
//   encoding windows-1252    how the file's text is written: utf-8 (the default) or
//                            windows-1252 (also accepted as cp1252, latin-1, iso-8859-1)
//   decimal ,                the decimal mark of the amounts: "." (the default) or ","
//   skip 1                   pass over the first N lines (the column titles)
//   skip-if Pending*         pass over every line whose text matches the pattern
//   date 1 MM/DD/YYYY        the date's column and format: YYYY or YY the year, MM or M the
//                            month, MMM its English name's first three letters, DD or D the
//                            day, anything else as written
//   payee 3                  the payee's column; several columns are joined by one blank
//   amount 4                 the amount's column, signed: below 0 money went out
//   debit 4                  or a column of the money that went out ...
//   credit 5                 ... and one of the money that came in (their signs are ignored)
//   direction 5 D* C*        with `amount`: the column that says which way the money went; a
//                            text matching the first pattern is money out, and its amount's
//                            sign is ignored. With a second pattern a text must match one of
//                            the two; without one, any other text is money in
//   check 2                  the check number's column (optional)
//   id 6                     the column of the bank's own transaction id (optional)
//   group 5 *GROCER*         entries whose payee matches the pattern go to purchase group 5;
//                            the first rule that matches wins
//
// Patterns match the whole text: "*" stands for any run of characters, "?" for one; letter case
// is ignored. A pattern is compared with the text as the register would store it (code page
// 437, see platform/transliterate.h), but before it is cut to the payee's 25 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/output_values.h"

namespace qb {

enum class TextEncoding { Utf8, Windows1252 };

struct GroupRule {
  int line = 0;  // of the rules file
  int group = 0;
  std::string pattern;  // code page 437
};

struct ImportRules {
  std::string file;  // as named on the command line; empty when no rules were given
  char separator = ',';
  TextEncoding encoding = TextEncoding::Utf8;
  char decimalMark = '.';
  int skipLines = 0;
  std::vector<std::string> skipPatterns;  // code page 437
  int dateColumn = 0;                     // 0: no rule
  std::string dateFormat;
  int amountColumn = 0;
  int debitColumn = 0;
  int creditColumn = 0;
  int directionColumn = 0;
  std::string debitPattern;   // code page 437
  std::string creditPattern;  // empty: any text the debit pattern does not match
  std::vector<int> payeeColumns;
  int checkColumn = 0;
  int idColumn = 0;
  std::vector<GroupRule> groups;
};

// Reads a rules file's text (UTF-8). Raises ImportError naming the file and line.
ImportRules parseImportRules(std::string_view text, const std::string& file);

// Raises ImportError when the rules do not say how to read a CSV file (no date, no payee, no
// amount or an amount given twice, a direction without `amount`).
void requireCsvRules(const ImportRules& rules);

// The first group rule whose pattern matches `payee` (code page 437), or nullptr.
const GroupRule* groupRuleFor(const ImportRules& rules, std::string_view payee);

// Whole-text match of a pattern of "*" and "?", ignoring the case of the letters A-Z.
bool matchesPattern(std::string_view pattern, std::string_view text);

// A date of the Gregorian calendar (February 29 only in leap years); its year with the century.
bool isCalendarDate(const CalendarDate& date);

// `text` read by a date format of the rules (see above); nullopt when it does not fit or is not
// a date of the calendar. A two-digit year is taken from 1950 to 2049, as the export takes one.
std::optional<CalendarDate> readDate(std::string_view text, std::string_view format);

// One part of a date format: a run of its letters or a character written as it is.
struct DateToken {
  enum class Part { Year4, Year2, Month, MonthName, Day, Literal };
  Part part;
  int width = 0;  // letters of the run (the digits when a number runs straight into another)
  char literal = 0;
};

// readDate with its format read once, for the dates of a whole file.
class DateReader {
 public:
  explicit DateReader(std::string_view format);
  std::optional<CalendarDate> read(std::string_view text) const;

 private:
  std::vector<DateToken> tokens_;
  bool valid_ = false;  // the format is one
};

}  // namespace qb
