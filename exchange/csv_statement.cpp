// The CSV reading in one pass: the text is cut into records (each with the line it starts on
// and its own text, for the skip-if patterns), and every record that is not passed over is read
// as one transaction as soon as it ends. A field in double quotes left open further down is
// still the refusal the file gets, ahead of any earlier line at fault: the first such line is
// kept until the whole text is cut. Amounts are read the way banks write them ("1,234.56",
// "-12.00",
// "(12.00)", "12.00-", "$12.00", "1.234,56" with a decimal comma) and handed, reduced to sign,
// digits and point, to the same reading as an amount typed on the entry screen, so an imported
// amount is stored exactly as the same amount typed. A thousands mark is taken only where it
// groups digits in threes: "-12,5" under the decimal point is refused, never read as 125.
#include "exchange/csv_statement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <span>
#include <vector>

#include "foundation/values/dates.h"
#include "foundation/values/text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Currency signs a bank may write before or after an amount.
constexpr std::string_view kCurrencySigns[] = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"};

// A record's text and fields are views of the statement's text; only a field that is not one
// piece of it (a doubled quote, blanks before its quotes, text after them) is spelled out, in
// a text of the splitting that holds until the next record.
struct CsvRecord {
  int line = 0;           // where it starts
  std::string_view text;  // the record as written, quotes and all, without its line end
  std::span<const std::string_view> fields;
};

// Hands each record of `text` to `each` as it ends; raises ImportError for a field in double
// quotes that is never closed, once every record before it has been handed on.
template <typename Each>
void splitRecords(std::string_view text, char separator, const std::string& file, Each each) {
  std::vector<std::string_view> fields;  // of the record being read
  std::deque<std::string> spelledOut;    // a deque, so that the views of earlier ones hold
  // The field being read: a view of the text while its characters follow each other there.
  const char* fieldAt = nullptr;
  size_t fieldSize = 0;
  std::string* joined = nullptr;  // the field spelled out, once it is not one piece
  size_t recordStart = 0;
  bool quoted = false;     // inside a quoted field
  bool fieldStart = true;  // nothing of the field read yet
  bool started = false;    // the record holds anything
  int line = 1;
  int quoteLine = 0;
  int recordLine = 1;
  // Adds the n characters at i to the field.
  auto add = [&](size_t i, size_t n) {
    if (joined != nullptr) {
      joined->append(text.data() + i, n);
    } else if (fieldSize == 0) {
      fieldAt = text.data() + i;
      fieldSize = n;
    } else if (fieldAt + fieldSize == text.data() + i) {
      fieldSize += n;
    } else {
      joined = &spelledOut.emplace_back(fieldAt, fieldSize);
      joined->append(text.data() + i, n);
    }
  };
  auto endField = [&] {
    fields.push_back(joined != nullptr ? std::string_view(*joined)
                                       : std::string_view(fieldAt, fieldSize));
    fieldSize = 0;
    joined = nullptr;
    fieldStart = true;
  };
  auto endRecord = [&](size_t end, size_t next, int nextLine) {
    if (started) {
      endField();
      each(CsvRecord{recordLine, text.substr(recordStart, end - recordStart), fields});
      fields.clear();
      if (!spelledOut.empty()) spelledOut.clear();
    }
    recordStart = next;
    recordLine = nextLine;
    fieldSize = 0;
    joined = nullptr;
    fieldStart = true;
    started = false;
  };
  // A run of characters that mean nothing where they stand is taken whole.
  auto plainRun = [&](size_t i, auto plain) {
    size_t end = i;
    while (end < text.size() && plain(text[end])) ++end;
    return end - i;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        add(i, 1);
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        const size_t n = plainRun(i, [](char k) { return k != '"'; });
        line += static_cast<int>(std::count(text.data() + i, text.data() + i + n, '\n'));
        add(i, n);
        i += n - 1;
      }
      continue;
    }
    if (c == '\n' || c == '\r') {
      const size_t end = i;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRecord(end, i + 1, line);
      continue;
    }
    started = true;
    if (c == separator) {
      endField();
    } else if (c == '"' && fieldStart) {
      quoted = true;
      quoteLine = line;
      fieldStart = false;
    } else {
      // c itself is plain here: a quote inside a field is one of its characters.
      const size_t n = 1 + plainRun(i + 1, [&](char k) {
                         return k != separator && k != '"' && k != '\n' && k != '\r';
                       });
      add(i, n);
      if (fieldStart && !std::all_of(text.data() + i, text.data() + i + n, isBlank)) {
        fieldStart = false;
      }
      i += n - 1;
    }
  }
  if (quoted) throw importErrorAt(file, quoteLine, "a field in double quotes is not closed");
  endRecord(text.size(), text.size(), line);
}

// A decimal mark may be followed by at most this many digits: a register holds cents.
constexpr size_t kMostDecimals = 2;

// The digits of an amount (its sign and currency signs taken off) read with `decimalMark` as
// plain digits with a point ("1234.56"), added to `plain`; false when a person would not read
// them so: the
// thousands may be grouped by the other mark, a blank or "'" (one of them throughout), each
// group after the first of exactly three digits, and the decimal mark stands once at most,
// with no more than kMostDecimals digits after it.
bool addPlainDigits(std::string_view s, char decimalMark, std::string& plain) {
  const char otherMark = decimalMark == '.' ? ',' : '.';
  const size_t mark = s.find(decimalMark);
  const std::string_view whole = s.substr(0, mark);
  const std::string_view decimals =
      mark == std::string_view::npos ? std::string_view() : s.substr(mark + 1);
  auto allDigits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!allDigits(decimals) || decimals.size() > kMostDecimals) return false;
  bool anyDigit = false;
  char grouping = 0;
  size_t group = 0;  // digits of the group being read
  bool firstGroup = true;
  for (const char c : whole) {
    if (c >= '0' && c <= '9') {
      plain += c;
      anyDigit = true;
      ++group;
      continue;
    }
    if (c != otherMark && c != ' ' && c != '\'') return false;
    if ((grouping != 0 && c != grouping) || group == 0 || group > 3 || (!firstGroup && group != 3))
      return false;
    grouping = c;
    firstGroup = false;
    group = 0;
  }
  if (grouping != 0 && group != 3) return false;
  if (!anyDigit && decimals.empty()) return false;
  if (!decimals.empty()) plain.append(".").append(decimals);
  return true;
}

class CsvReader {
 public:
  CsvReader(const std::string& file, const ImportRules& rules)
      : file_(file), rules_(rules), dates_(rules.dateFormat) {}

  Statement read(std::string_view bytes) {
    Statement statement;
    statement.file = file_;
    // The file's own bytes, unless they had to be turned into UTF-8.
    std::string converted;
    std::string_view text = bytes;
    // A file of UTF-8 with letters beyond ASCII is read as UTF-8 whatever the rules say: as
    // Windows-1252 it would be nonsense ("CRÃ‰DITO").
    if (rules_.encoding == TextEncoding::Windows1252) {
      const bool beyondAscii =
          std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
      if (beyondAscii && firstLineNotUtf8(bytes) == 0) {
        statement.notes.push_back(file_ +
                                  ": the rules say 'encoding windows-1252' but its text "
                                  "is UTF-8: read as UTF-8");
      } else {
        converted = windows1252ToUtf8(bytes);
        text = converted;
      }
    }
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (const int bad = firstLineNotUtf8(text)) {
      throw importErrorAt(file_, bad,
                          "not UTF-8 text (a file in Windows-1252 wants 'encoding windows-1252' "
                          "in its rules)");
    }
    // Room for a transaction on every line at once (the line ends found by memchr, which is
    // quick): a file that ends its lines with lone carriage returns grows it as it goes.
    size_t lines = 1;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
      ++lines;
    }
    statement.transactions.reserve(lines);
    std::exception_ptr refused;  // the first line at fault, raised once the text is all cut
    splitRecords(text, rules_.separator, file_, [&](const CsvRecord& record) {
      if (refused) return;
      try {
        // Made in its place: a transaction is large to move.
        if (!passedOver(record)) readTransaction(record, statement.transactions.emplace_back());
      } catch (const ImportError&) {
        refused = std::current_exception();
      }
    });
    if (refused) std::rethrow_exception(refused);
    return statement;
  }

 private:
  [[noreturn]] void fail(const CsvRecord& r, const std::string& what) const {
    throw importErrorAt(file_, r.line, what);
  }

  bool passedOver(const CsvRecord& r) {
    if (r.line <= rules_.skipLines) return true;
    bool blank = true;
    for (const std::string_view f : r.fields) blank = blank && trimmedView(f).empty();
    if (blank) return true;
    if (rules_.skipPatterns.empty()) return false;
    const std::string_view text = cp437View(r.text, spelled_);
    for (const std::string& pattern : rules_.skipPatterns) {
      if (matchesPattern(pattern, text)) return true;
    }
    return false;
  }

  // A column's text; a record that stops short of an optional column gives it empty.
  std::string_view column(const CsvRecord& r, int c, std::string_view what,
                          bool optional = false) const {
    if (c > static_cast<int>(r.fields.size())) {
      if (optional) return {};
      fail(r, std::to_string(r.fields.size()) + (r.fields.size() == 1 ? " field" : " fields") +
                  ", but the rules read the " + std::string(what) + " from column " +
                  std::to_string(c));
    }
    return trimmedView(r.fields[c - 1]);
  }

  // An amount column's value; nullopt for an empty one where `mayBeEmpty`.
  std::optional<double> amount(const CsvRecord& r, int c, std::string_view what,
                               bool mayBeEmpty) const {
    const std::string_view text = column(r, c, what);
    if (text.empty()) {
      if (mayBeEmpty) return std::nullopt;
      fail(r, "no " + std::string(what) + " in column " + std::to_string(c));
    }
    std::optional<double> value;
    try {
      value = readAmount(text, rules_.decimalMark);
    } catch (const Failure&) {  // the overflow of a number beyond any double
      fail(r, "the " + std::string(what) + " '" + std::string(text) + "' in column " +
                  std::to_string(c) + " is too large to be an amount");
    }
    if (!value) {
      const std::string refused = "the " + std::string(what) + " '" + std::string(text) +
                                  "' in column " + std::to_string(c) + " is not an amount";
      if (text.find_first_of("0123456789") == std::string_view::npos) fail(r, refused);
      // The same text may be an amount with the other mark: the rules then name the wrong one.
      const std::string written =
          refused + " written with the decimal mark '" + rules_.decimalMark + "'";
      const char otherMark = rules_.decimalMark == '.' ? ',' : '.';
      std::optional<double> other;
      try {
        other = readAmount(text, otherMark);
      } catch (const Failure&) {
      }
      if (!other) fail(r, written);
      fail(r, written + "; 'decimal " + otherMark + "' in the rules would read it as " +
                  decimalText(*other));
    }
    return value;
  }

  // An amount turned the way the direction column says the money went.
  double directed(const CsvRecord& r, double amount) const {
    const int c = rules_.directionColumn;
    const std::string text(column(r, c, "direction"));
    if (text.empty()) fail(r, "no direction in column " + std::to_string(c));
    const std::string cp437 = transliterateToCp437(text);
    if (matchesPattern(rules_.debitPattern, cp437)) return -std::abs(amount);
    if (rules_.creditPattern.empty() || matchesPattern(rules_.creditPattern, cp437)) {
      return std::abs(amount);
    }
    fail(r, "the direction '" + text + "' in column " + std::to_string(c) + " matches neither '" +
                cp437ToUtf8(rules_.debitPattern) + "' (money out) nor '" +
                cp437ToUtf8(rules_.creditPattern) + "' (money in)");
  }

  void readTransaction(const CsvRecord& r, StatementTransaction& t) const {
    t.line = r.line;
    const std::string_view dateText = column(r, rules_.dateColumn, "date");
    const std::optional<CalendarDate> date = dates_.read(dateText);
    if (!date) {
      fail(r, "the date '" + std::string(dateText) + "' in column " +
                  std::to_string(rules_.dateColumn) + " is not a date written " +
                  rules_.dateFormat);
    }
    t.year = date->year;
    t.month = date->month;
    t.day = date->day;

    if (rules_.amountColumn != 0) {
      t.amount = *amount(r, rules_.amountColumn, "amount", false);
      if (rules_.directionColumn != 0) t.amount = directed(r, t.amount);
    } else {
      const std::optional<double> debit = amount(r, rules_.debitColumn, "debit", true);
      const std::optional<double> credit = amount(r, rules_.creditColumn, "credit", true);
      const bool isDebit = debit && *debit != 0, isCredit = credit && *credit != 0;
      if (isDebit && isCredit) fail(r, "both a debit and a credit");
      if (!debit && !credit) {
        fail(r, "neither a debit (column " + std::to_string(rules_.debitColumn) +
                    ") nor a credit (column " + std::to_string(rules_.creditColumn) + ")");
      }
      t.amount = isDebit ? -std::abs(*debit) : isCredit ? std::abs(*credit) : 0.0;
    }

    size_t payeeSize = 0;
    for (int c : rules_.payeeColumns) payeeSize += column(r, c, "payee").size() + 1;
    t.payee.reserve(payeeSize);
    for (int c : rules_.payeeColumns) {
      const std::string_view part = column(r, c, "payee");
      if (part.empty()) continue;
      if (!t.payee.empty()) t.payee += ' ';
      t.payee += part;
    }
    if (rules_.checkColumn != 0) {
      t.checkNumber = column(r, rules_.checkColumn, "check number", true);
      t.isCheck = !t.checkNumber.empty();
    }
    if (rules_.idColumn != 0) t.id = column(r, rules_.idColumn, "id", true);
  }

  const std::string& file_;
  const ImportRules& rules_;
  const DateReader dates_;
  std::string spelled_;  // a line's code page 437 spelling, where the skip-if patterns need one
};

}  // namespace

int firstLineNotUtf8(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    // ASCII, nearly all of it, is UTF-8: passed over eight bytes at a time where it can be.
    uint64_t eight;
    if (end - at >= 8 && (std::memcpy(&eight, at, 8), (eight & 0x8080808080808080u) == 0)) {
      at += 8;
      continue;
    }
    if (static_cast<uint8_t>(*at) < 0x80) {
      ++at;
      continue;
    }
    std::string_view rest(at, static_cast<size_t>(end - at));
    if (!decodeUtf8(rest)) return 1 + static_cast<int>(std::count(text.data(), at, '\n'));
    at = rest.data();
  }
  return 0;
}

std::optional<double> readAmount(std::string_view written, char decimalMark) {
  std::string_view s = trimmedView(written);
  bool negative = false;
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = trimmedView(s.substr(1, s.size() - 2));
  }
  // Spelled out without its currency signs only when it has one. Each of them starts with "$"
  // or a byte beyond ASCII, so an amount of neither (nearly every one) is not searched for them.
  std::string withoutSigns;
  if (std::any_of(s.begin(), s.end(), [](char c) { return c == '$' || (c & 0x80) != 0; })) {
    for (std::string_view sign : kCurrencySigns) {
      if (s.find(sign) == std::string_view::npos) continue;
      if (withoutSigns.empty()) withoutSigns = s;
      for (size_t at; (at = withoutSigns.find(sign)) != std::string::npos;)
        withoutSigns.erase(at, sign.size());
      s = withoutSigns;
    }
  }
  s = trimmedView(s);
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = negative != (s.front() == '-');
    s = trimmedView(s.substr(1));
  } else if (!s.empty() && s.back() == '-') {
    negative = !negative;
    s = trimmedView(s.substr(0, s.size() - 1));
  }
  std::string number(negative ? "-" : "");
  if (!addPlainDigits(s, decimalMark, number)) return std::nullopt;
  return numberFromText(number);
}

Statement readCsvStatement(std::string_view bytes, const std::string& file,
                           const ImportRules& rules) {
  requireCsvRules(rules);
  return CsvReader(file, rules).read(bytes);
}

}  // namespace qb
