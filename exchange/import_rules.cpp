// Reading a rules file is one pass over its lines: each line is a keyword and its arguments,
// checked at once, so a mistake is reported with the line it is on. What a CSV file needs as a
// whole (a date, a payee, one way of giving the amount) is checked only when a CSV file is read,
// since the same rules file may serve an OFX statement with its group patterns alone.
#include "exchange/import_rules.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

#include "exchange/statement.h"
#include "platform/options.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

constexpr int kHighestColumn = 1000;
constexpr int kHighestGroup = 99;
constexpr int kHighestSkip = 1000000;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The first word of `s`, which loses it and the blanks after it.
std::string_view takeWord(std::string_view& s) {
  s = trimmed(s);
  size_t end = 0;
  while (end < s.size() && !isBlank(s[end])) ++end;
  const std::string_view word = s.substr(0, end);
  s = trimmed(s.substr(end));
  return word;
}

std::optional<int> wholeNumber(std::string_view word, int lowest, int highest) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Only A-Z have a case here: every other byte, code page 437's letters among them, is itself
// whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// ------------------------------------------------------------------ date formats
// The tokens of a format, or nullopt when it is not one (a run of the wrong length, a part
// missing or given twice).
std::optional<std::vector<DateToken>> dateTokens(std::string_view format) {
  std::vector<DateToken> tokens;
  int years = 0, months = 0, days = 0;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    size_t run = 1;
    if (c == 'Y' || c == 'M' || c == 'D') {
      while (i + run < format.size() && format[i + run] == c) ++run;
    }
    const int width = static_cast<int>(run);
    if (c == 'Y') {
      if (run != 2 && run != 4) return std::nullopt;
      tokens.push_back({run == 4 ? DateToken::Part::Year4 : DateToken::Part::Year2, width});
      ++years;
    } else if (c == 'M') {
      if (run > 3) return std::nullopt;
      tokens.push_back({run == 3 ? DateToken::Part::MonthName : DateToken::Part::Month, width});
      ++months;
    } else if (c == 'D') {
      if (run > 2) return std::nullopt;
      tokens.push_back({DateToken::Part::Day, width});
      ++days;
    } else {
      tokens.push_back({DateToken::Part::Literal, 1, c});
    }
    i += run;
  }
  if (years != 1 || months != 1 || days != 1) return std::nullopt;
  return tokens;
}

bool isNumberPart(DateToken::Part p) {
  return p != DateToken::Part::Literal && p != DateToken::Part::MonthName;
}

// ------------------------------------------------------------------ the rules
class RulesReader {
 public:
  RulesReader(std::string_view text, const std::string& file) : text_(text) { rules_.file = file; }

  ImportRules read() {
    int line = 0;
    size_t start = 0;
    while (start < text_.size()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line;
      readLine(line, text_.substr(start, end - start));
      start = end + 1;
    }
    return std::move(rules_);
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw importErrorAt(rules_.file, line, what);
  }

  int column(int line, std::string_view word, std::string_view keyword) const {
    const std::optional<int> c = wholeNumber(word, 1, kHighestColumn);
    if (!c) {
      fail(line, "'" + std::string(keyword) + "' wants a column number from 1 to " +
                     std::to_string(kHighestColumn) + ", not '" + std::string(word) + "'");
    }
    return *c;
  }

  // A keyword that may be given once.
  void once(int line, std::string_view keyword) {
    for (const std::string& seen : seen_) {
      if (seen == keyword) fail(line, "a second '" + std::string(keyword) + "' rule");
    }
    seen_.emplace_back(keyword);
  }

  // The one value of a rule that may be given once.
  std::string_view onlyValue(int line, std::string_view keyword, std::string_view& rest) {
    once(line, keyword);
    const std::string_view value = takeWord(rest);
    noMore(line, rest, keyword);
    return value;
  }

  void noMore(int line, std::string_view rest, std::string_view keyword) const {
    if (!rest.empty()) {
      fail(line, "'" + std::string(keyword) + "' takes no more than that, not '" +
                     std::string(rest) + "'");
    }
  }

  void readLine(int line, std::string_view text) {
    if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte-order mark
    std::string_view rest = trimmed(text);
    if (rest.empty() || rest.front() == '#') return;
    const std::string_view keyword = takeWord(rest);
    const std::string key(keyword);
    if (key == "separator") {
      const std::string_view value = onlyValue(line, key, rest);
      if (value == "tab") {
        rules_.separator = '\t';
      } else if (value.size() == 1 && value != "\"") {
        rules_.separator = value[0];
      } else {
        fail(line, "'separator' wants one character or 'tab', not '" + std::string(value) + "'");
      }
    } else if (key == "encoding") {
      const std::string_view value = onlyValue(line, key, rest);
      if (sameWord(value, "utf-8") || sameWord(value, "utf8")) {
        rules_.encoding = TextEncoding::Utf8;
      } else if (sameWord(value, "windows-1252") || sameWord(value, "cp1252") ||
                 sameWord(value, "latin-1") || sameWord(value, "iso-8859-1")) {
        rules_.encoding = TextEncoding::Windows1252;
      } else {
        fail(line, "'encoding' wants utf-8 or windows-1252, not '" + std::string(value) + "'");
      }
    } else if (key == "decimal") {
      const std::string_view value = onlyValue(line, key, rest);
      if (value != "." && value != ",") {
        fail(line, "'decimal' wants . or , not '" + std::string(value) + "'");
      }
      rules_.decimalMark = value[0];
    } else if (key == "skip") {
      const std::string_view value = onlyValue(line, key, rest);
      const std::optional<int> n = wholeNumber(value, 0, kHighestSkip);
      if (!n) fail(line, "'skip' wants a number of lines, not '" + std::string(value) + "'");
      rules_.skipLines = *n;
    } else if (key == "skip-if") {
      if (rest.empty()) fail(line, "'skip-if' wants a pattern");
      rules_.skipPatterns.push_back(transliterateToCp437(rest));
    } else if (key == "date") {
      once(line, key);
      rules_.dateColumn = column(line, takeWord(rest), key);
      const std::string_view format = takeWord(rest);
      noMore(line, rest, key);
      if (!dateTokens(format)) {
        fail(line, "'date' wants a format such as MM/DD/YYYY after its column, not '" +
                       std::string(format) + "'");
      }
      rules_.dateFormat = format;
    } else if (key == "payee") {
      once(line, key);
      if (rest.empty()) fail(line, "'payee' wants a column number");
      while (!rest.empty()) rules_.payeeColumns.push_back(column(line, takeWord(rest), key));
    } else if (key == "amount" || key == "debit" || key == "credit" || key == "check" ||
               key == "id") {
      once(line, key);
      const int c = column(line, takeWord(rest), key);
      noMore(line, rest, key);
      int& target = key == "amount"   ? rules_.amountColumn
                    : key == "debit"  ? rules_.debitColumn
                    : key == "credit" ? rules_.creditColumn
                    : key == "check"  ? rules_.checkColumn
                                      : rules_.idColumn;
      target = c;
    } else if (key == "direction") {
      once(line, key);
      rules_.directionColumn = column(line, takeWord(rest), key);
      const std::string_view debit = takeWord(rest);
      if (debit.empty()) {
        fail(line,
             "'direction' wants the pattern of the debits after its column, such as "
             "'direction 5 D*'");
      }
      rules_.debitPattern = transliterateToCp437(debit);
      rules_.creditPattern = transliterateToCp437(takeWord(rest));
      noMore(line, rest, key);
    } else if (key == "group") {
      const std::string_view number = takeWord(rest);
      const std::optional<int> g = wholeNumber(number, 1, kHighestGroup);
      if (!g)
        fail(line, "'group' wants a group number from 1 to 99, not '" + std::string(number) + "'");
      if (rest.empty()) fail(line, "'group' wants a payee pattern after its number");
      rules_.groups.push_back({line, *g, transliterateToCp437(rest)});
    } else {
      fail(line, "unknown rule '" + key + "'");
    }
  }

  std::string_view text_;
  ImportRules rules_;
  std::vector<std::string> seen_;
};

}  // namespace

ImportRules parseImportRules(std::string_view text, const std::string& file) {
  return RulesReader(text, file).read();
}

void requireCsvRules(const ImportRules& rules) {
  auto fail = [&](const std::string& what) { throw importErrorAt(rules.file, 0, what); };
  if (rules.dateColumn == 0) fail("no 'date' rule, which a CSV file needs");
  if (rules.payeeColumns.empty()) fail("no 'payee' rule, which a CSV file needs");
  const bool split = rules.debitColumn != 0 || rules.creditColumn != 0;
  if (rules.amountColumn != 0 && split)
    fail("'amount' and 'debit'/'credit' both given: one or the other");
  if (rules.amountColumn == 0 && !split)
    fail("no 'amount' rule (or 'debit' and 'credit'), which a CSV file needs");
  if (split && (rules.debitColumn == 0 || rules.creditColumn == 0)) {
    fail("'debit' and 'credit' go together: give both");
  }
  if (rules.directionColumn != 0 && rules.amountColumn == 0) {
    fail("'direction' says which way an 'amount' went: give 'amount', not 'debit'/'credit'");
  }
}

const GroupRule* groupRuleFor(const ImportRules& rules, std::string_view payee) {
  for (const GroupRule& rule : rules.groups) {
    if (matchesPattern(rule.pattern, payee)) return &rule;
  }
  return nullptr;
}

namespace {

// A run of a pattern without "*" laid over the text that starts at `at` (as long as the run).
bool runFits(std::string_view run, const char* at) {
  for (size_t i = 0; i < run.size(); ++i) {
    if (run[i] != '?' && lower(run[i]) != lower(at[i])) return false;
  }
  return true;
}

// The first place from `at` where `run` (not empty) fits before `end`, or npos. A place is looked
// for by the run's first character alone (a letter in either case, any character for "?"), and
// only there is the rest of the run compared: the text is mostly places where it cannot start.
size_t firstFit(std::string_view run, std::string_view text, size_t at, size_t end) {
  if (at + run.size() > end) return std::string_view::npos;
  const size_t last = end - run.size();  // the last place it can start
  const char first = lower(run.front());
  const std::string_view rest = run.substr(1);
  for (; at <= last; ++at) {
    if (first >= 'a' && first <= 'z') {
      while (at <= last && lower(text[at]) != first) ++at;
    } else if (first != '?') {
      const void* found = std::memchr(text.data() + at, first, last - at + 1);
      at = found == nullptr ? last + 1
                            : static_cast<size_t>(static_cast<const char*>(found) - text.data());
    }
    if (at > last) break;
    if (runFits(rest, text.data() + at + 1)) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view text) {
  // The runs between the stars each have a length of their own: the first must start the text,
  // the last end it, and every one between is taken at the first place it fits, as a later
  // place would only leave the runs after it less room.
  const size_t firstStar = pattern.find('*');
  if (firstStar == std::string_view::npos) {
    return pattern.size() == text.size() && runFits(pattern, text.data());
  }
  const size_t lastStar = pattern.rfind('*');
  const std::string_view head = pattern.substr(0, firstStar), tail = pattern.substr(lastStar + 1);
  if (head.size() + tail.size() > text.size() || !runFits(head, text.data()) ||
      !runFits(tail, text.data() + text.size() - tail.size())) {
    return false;
  }
  size_t at = head.size();
  const size_t end = text.size() - tail.size();
  std::string_view middle = pattern.substr(firstStar + 1, lastStar - firstStar);
  while (!middle.empty()) {
    const size_t star = middle.find('*');
    const std::string_view run = middle.substr(0, star);
    middle.remove_prefix(star + 1);
    if (run.empty()) continue;
    at = firstFit(run, text, at, end);
    if (at == std::string_view::npos) return false;
    at += run.size();
  }
  return true;
}

bool isCalendarDate(const CalendarDate& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.month, d.year);
}

DateReader::DateReader(std::string_view format) {
  if (std::optional<std::vector<DateToken>> tokens = dateTokens(format)) {
    tokens_ = std::move(*tokens);
    valid_ = true;
  }
}

std::optional<CalendarDate> readDate(std::string_view text, std::string_view format) {
  return DateReader(format).read(text);
}

std::optional<CalendarDate> DateReader::read(std::string_view text) const {
  if (!valid_) return std::nullopt;
  text = trimmed(text);
  CalendarDate date;
  size_t pos = 0;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const DateToken& token = tokens_[i];
    if (token.part == DateToken::Part::Literal) {
      if (pos >= text.size() || text[pos] != token.literal) return std::nullopt;
      ++pos;
      continue;
    }
    if (token.part == DateToken::Part::MonthName) {
      size_t end = pos;
      while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      const std::string_view word = text.substr(pos, end - pos);
      bool named = false;
      for (size_t m = 0; m < kMonthNames.size(); ++m) {
        if (sameWord(word, kMonthNames[m]) ||
            (word.size() == 3 && sameWord(word, kMonthNames[m].substr(0, 3)))) {
          date.month = static_cast<int>(m) + 1;
          named = true;
        }
      }
      if (!named) return std::nullopt;
      pos = end;
      continue;
    }
    // A number runs to the first character that is not a digit, unless a number stands right
    // before or after it: then it has exactly the width of its letters.
    const bool fixed = token.part == DateToken::Part::Year4 ||
                       token.part == DateToken::Part::Year2 ||
                       (i + 1 < tokens_.size() && isNumberPart(tokens_[i + 1].part)) ||
                       (i > 0 && isNumberPart(tokens_[i - 1].part));
    const size_t most = token.part == DateToken::Part::Year4 ? 4 : 2;
    const size_t want = fixed ? static_cast<size_t>(token.width) : most;
    size_t end = pos;
    while (end < text.size() && end - pos < want &&
           std::isdigit(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end == pos || (fixed && end - pos != want)) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + pos, text.data() + end, value);
    pos = end;
    switch (token.part) {
      case DateToken::Part::Year4:
        date.year = value;
        break;
      case DateToken::Part::Year2:
        date.year = fullYear(value, std::nullopt);  // as the export takes a stored year
        break;
      case DateToken::Part::Month:
        date.month = value;
        break;
      default:
        date.day = value;
        break;
    }
  }
  if (pos != text.size() || !isCalendarDate(date)) return std::nullopt;
  return date;
}

}  // namespace qb
