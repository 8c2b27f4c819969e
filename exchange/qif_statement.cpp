// The QIF reading in three steps: the text is cut into sections (each header with its line and
// the account named before it) of records (each field with its line); the account to read is
// chosen among the sections that hold transactions; then its records are read, the dates last,
// once the whole account tells which of their numbers is the month.
#include "exchange/qif_statement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "exchange/csv_statement.h"
#include "exchange/import_rules.h"
#include "exchange/output_values.h"
#include "foundation/files/kinds.h"
#include "foundation/values/text.h"
#include "platform/failure.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Changes ASCII letters only and leaves the bytes of UTF-8 sequences as they are. Names that
// differ in the case of an accented letter therefore count as different accounts.
std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool sameWords(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// What a section holds, by its header.
enum class SectionKind { Bank, Investments, OtherAccount, List, Accounts, Option };

// A header has to match an entry in full, apart from letter case; split refuses a file with one
// that is not listed. To let a new section through, give it a line in the table below, with List
// if its content is to be skipped.
struct SectionType {
  std::string_view header;  // after "!", letter case aside
  SectionKind kind;
};

constexpr SectionType kSectionTypes[] = {
    {"Type:Bank", SectionKind::Bank},
    {"Type:Cash", SectionKind::Bank},
    {"Type:CCard", SectionKind::Bank},
    {"Type:Invst", SectionKind::Investments},
    {"Type:Oth A", SectionKind::OtherAccount},
    {"Type:Oth L", SectionKind::OtherAccount},
    {"Type:Invoice", SectionKind::OtherAccount},
    {"Type:Cat", SectionKind::List},
    {"Type:Class", SectionKind::List},
    {"Type:Memorized", SectionKind::List},
    {"Type:Security", SectionKind::List},
    {"Type:Prices", SectionKind::List},
    {"Type:Budget", SectionKind::List},
    {"Type:Tag", SectionKind::List},
    {"Account", SectionKind::Accounts},
    {"Option:AutoSwitch", SectionKind::Option},
    {"Clear:AutoSwitch", SectionKind::Option},
};

struct Field {
  int line = 0;
  char letter = 0;
  std::string value;  // blanks cut from both ends
};

struct QifRecord {
  int line = 0;  // of its first field
  std::vector<Field> fields;

  // Gives the first field with that letter, so repeated ones, such as the S of several splits,
  // have to be walked through in fields. The pointer holds only while the record is neither
  // changed nor moved.
  const Field* find(char letter) const {
    for (const Field& f : fields) {
      if (f.letter == letter) return &f;
    }
    return nullptr;
  }
  // A missing field and an empty one both give an empty text; use find where the difference
  // matters.
  std::string text(char letter) const {
    const Field* f = find(letter);
    return f != nullptr ? f->value : std::string();
  }
};

struct Section {
  int line = 0;
  std::string header;  // as written, without "!"
  SectionKind kind = SectionKind::List;
  std::string account;  // the account named before it; empty when none is
  std::vector<QifRecord> records;
};

bool holdsTransactions(const Section& s) {
  return s.kind == SectionKind::Bank || s.kind == SectionKind::Investments ||
         s.kind == SectionKind::OtherAccount;
}

// The line of `text` that starts at `start`, without its line end; `start` moves past that.
std::string_view nextLine(std::string_view text, size_t& start) {
  // CR LF, a lone CR and a lone LF each end one line. In "a\r\nb" the first line ends at 1 and
  // start moves to 3. After a last line without an end, start lies one past the size, so callers
  // loop while it is less than the size and must not call again beyond that.
  size_t end = text.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(start, end - start);
  start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  return line;
}

// The lines are views into the text, which has to outlive them. Blank lines are kept, since split
// counts line numbers by them, but a line end at the very end of the text adds no empty line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) lines.push_back(nextLine(text, start));
  return lines;
}

// Read only as far as the first line that is not blank: it may be all a statement is asked.
std::string_view firstLine(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  for (size_t start = 0; start < bytes.size();) {
    const std::string_view line = nextLine(bytes, start);
    const std::string text = trimmed(line);
    // The first character of the trimmed text is the first one in the line that is not blank, so
    // finding it skips the leading blanks. Blanks at the end stay in the result.
    if (!text.empty()) return line.substr(line.find(text.front()));
  }
  return {};
}

// ------------------------------------------------------------------ dates
enum class YearForm { TwoDigits, Apostrophe, Full };

struct WrittenDate {
  int first = 0;  // the month or the day, as the order says
  int second = 0;
  int year = 0;  // with its century
  char separator = 0;
};

// The limit of four digits also keeps numberOf, which has no check of its own, far from
// overflowing an int.
bool digitsOnly(std::string_view s) {
  return !s.empty() && s.size() <= 4 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(std::string_view s) {
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  return n;
}

// "12/31/98", "12/31'01", "12/31/2001", "31.12.2001", "12-31-2001", blanks anywhere.
std::optional<WrittenDate> writtenDate(std::string_view text) {
  // Blanks go first, because some dates are padded with them: "1/ 5' 1" becomes "1/5'1", which is
  // 5 January 2001 read month first.
  std::string s;
  for (const char c : text) {
    if (!isBlank(c)) s += c;
  }
  const size_t one = s.find_first_of("/.-");
  if (one == std::string::npos) return std::nullopt;
  // An apostrophe is accepted only as the second separator. Anything after that belongs to the
  // year, so a third separator makes digitsOnly fail and the text is no date.
  const size_t two = s.find_first_of("/.-'", one + 1);
  if (two == std::string::npos) return std::nullopt;
  const std::string_view a = std::string_view(s).substr(0, one);
  const std::string_view b = std::string_view(s).substr(one + 1, two - one - 1);
  const std::string_view y = std::string_view(s).substr(two + 1);
  // Checks the shape only. Whether the numbers make a month and a day is left to readDates, as the
  // order is not known yet: 31.12.2001 leaves here with first 31 and second 12.
  if (!digitsOnly(a) || a.size() > 2 || !digitsOnly(b) || b.size() > 2 || !digitsOnly(y)) {
    return std::nullopt;
  }
  WrittenDate d{numberOf(a), numberOf(b), numberOf(y), s[one]};
  const YearForm form = s[two] == '\''  ? YearForm::Apostrophe
                        : y.size() == 4 ? YearForm::Full
                                        : YearForm::TwoDigits;
  // After an apostrophe one or two digits count from 2000, so '01 is 2001. Without it two digits
  // go by fullYear's rule, 98 to 1998 and 49 to 2049, and a year of one or three digits is
  // refused.
  if (form == YearForm::Apostrophe) {
    if (y.size() > 2) return std::nullopt;
    d.year += 2000;
  } else if (form == YearForm::TwoDigits) {
    if (y.size() != 2) return std::nullopt;
    d.year = fullYear(d.year, std::nullopt);
  }
  return d;
}

std::string orderWords(DateOrder order) {
  return order == DateOrder::MonthFirst ? "month first" : "day first";
}

// ------------------------------------------------------------------ the reader
class QifReader {
 public:
  // Both arguments are kept as references and must outlive the reader. It serves one read, which
  // moves the statement out at its end.
  QifReader(const std::string& file, const QifOptions& options) : file_(file), options_(options) {}

  Statement read(std::string_view bytes) {
    statement_.file = file_;
    std::string text(bytes);
    if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    if (firstLineNotUtf8(text) != 0) {
      text = windows1252ToUtf8(text);
      statement_.notes.push_back(file_ + ": its text is not UTF-8: read as Windows-1252");
    }
    // The order is fixed. account hands out pointers into sections_, so split must have added its
    // last section by then, and readDates fills in transactions by index, so every chosen section
    // must have been read.
    split(text);
    const std::vector<const Section*> chosen = account();
    for (const Section* s : chosen) readSection(*s);
    readDates();
    return std::move(statement_);
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw importErrorAt(file_, line, what);
  }

  void split(const std::string& text) {
    std::string account;
    Section* section = nullptr;
    QifRecord record;
    int line = 0;
    // Fails for a record still open at a header or at the end of the text, so a file cut short is
    // refused instead of losing its last entry.
    auto unended = [&](int at) {
      fail(record.line, "the record of line " + std::to_string(record.line) +
                            " has no end (a line \"^\") " +
                            (at > 0 ? "before line " + std::to_string(at)
                                    : std::string("before the end of the file: it is cut short")));
    };
    for (std::string_view raw : linesOf(text)) {
      ++line;
      const std::string l = trimmed(raw);
      if (l.empty()) continue;
      if (l.front() == '!') {
        if (!record.fields.empty()) unended(line);
        // Looks at the section just finished before the new one is added, since push_back may move
        // the sections and leave this pointer dangling; it is set anew right after. The account
        // name stays in force for all the sections that follow until another account list names
        // one.
        if (section != nullptr && section->kind == SectionKind::Accounts) {
          // The account named last is the one the sections after it belong to.
          for (const QifRecord& r : section->records) {
            if (const Field* n = r.find('N')) account = n->value;
          }
        }
        const std::string header = trimmed(std::string_view(l).substr(1));
        const auto type =
            std::find_if(std::begin(kSectionTypes), std::end(kSectionTypes),
                         [&](const SectionType& t) { return sameWords(t.header, header); });
        if (type == std::end(kSectionTypes)) fail(line, "!" + header + " is no QIF header");
        sections_.push_back({line, header, type->kind, account, {}});
        section = &sections_.back();
        continue;
      }
      if (section == nullptr) fail(line, "a field before the first !Type: header");
      // The content of these sections is skipped line by line, \"^\" included, so it yields no
      // records and cannot count as an unended one.
      if (section->kind == SectionKind::List || section->kind == SectionKind::Option) continue;
      if (l == "^") {
        // An end mark with no fields before it adds no record. The record is replaced afterwards
        // because a moved-from one has no certain content.
        if (!record.fields.empty()) section->records.push_back(std::move(record));
        record = QifRecord();
        continue;
      }
      if (record.fields.empty()) record.line = line;
      // The first character is the letter and the rest the value: "T-12.50" gives T and "-12.50".
      // Letters are compared later with their case, unlike headers and names.
      record.fields.push_back({line, l.front(), trimmed(std::string_view(l).substr(1))});
    }
    if (!record.fields.empty()) unended(0);
  }

  // The sections of the one account read.
  std::vector<const Section*> account() {
    // Gathers each account once, in the spelling first met, and counts sections with no account
    // named before them as one account with an empty name. Sections of a kind that cannot be read
    // are included, so they are refused only when their account is the one chosen.
    std::vector<std::string> names;
    for (const Section& s : sections_) {
      if (!holdsTransactions(s)) continue;
      if (std::none_of(names.begin(), names.end(),
                       [&](const std::string& n) { return sameWords(n, s.account); })) {
        names.push_back(s.account);
      }
    }
    auto list = [&] {
      std::string text;
      for (const std::string& n : names) {
        text += (text.empty() ? "" : ", ") + (n.empty() ? std::string("(unnamed)") : n);
      }
      return text;
    };
    std::string wanted;
    if (options_.account) {
      const auto named = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return sameWords(n, *options_.account);
      });
      if (named == names.end()) {
        fail(0, "no account '" + *options_.account + "' holds transactions here" +
                    (names.empty() ? std::string() : " (its accounts: " + list() + ")"));
      }
      wanted = *named;
    } else if (names.size() > 1) {
      fail(0, "holds " + std::to_string(names.size()) + " accounts: " + list() +
                  "; give --qif-account NAME to read one");
    } else if (!names.empty()) {
      wanted = names.front();
    }
    if (names.size() > 1) {
      statement_.notes.push_back(file_ + ": the account '" + wanted + "' read, of " + list());
    }
    // One account may be spread over several sections, and all of them are read in file order.
    // When no section holds transactions the list is empty, and the statement comes out without
    // any.
    std::vector<const Section*> chosen;
    for (const Section& s : sections_) {
      if (holdsTransactions(s) && sameWords(s.account, wanted)) chosen.push_back(&s);
    }
    return chosen;
  }

  void readSection(const Section& s) {
    if (s.kind == SectionKind::OtherAccount) {
      fail(s.line, "!" + s.header +
                       " is an account of a kind neither a checking nor the "
                       "investment register holds");
    }
    const bool investments = s.kind == SectionKind::Investments;
    // Tested for each chosen section, so an account with both bank and investment sections is
    // refused whatever the options say: one of them is bound to differ.
    if (investments != options_.toInvestments) {
      fail(s.line, "!" + s.header +
                       (investments ? " is an investment account: give --investment-account N"
                                    : " is a bank account: give --account N"));
    }
    statement_.investments = investments;
    for (const QifRecord& r : s.records) {
      if (investments) {
        investmentRecord(r);
      } else {
        bankRecord(r);
      }
    }
  }

  // The fields every record needs: its date (read later) and its amount.
  StatementTransaction common(const QifRecord& r) {
    StatementTransaction t;
    t.line = r.line;
    const Field* date = r.find('D');
    if (date == nullptr)
      fail(r.line, "the record of line " + std::to_string(r.line) + " has no date (D)");
    // The index is the place this transaction will have, as it is not in the statement yet. The
    // caller has to push it before common runs again, or two dates would point at the same place.
    dates_.push_back({date->line, date->value, statement_.transactions.size()});
    // T is preferred and U serves only where T is missing; likewise the payee is P, or the memo M
    // when P is missing or empty.
    const Field* amount = r.find('T') != nullptr ? r.find('T') : r.find('U');
    if (amount == nullptr)
      fail(r.line, "the record of line " + std::to_string(r.line) + " has no amount (T)");
    t.amount = amountOf(*amount);
    t.payee = r.text('P').empty() ? r.text('M') : r.text('P');
    return t;
  }

  double amountOf(const Field& f) const {
    std::optional<double> value;
    // readAmount has two ways to say no: it raises Failure for a number too large and returns
    // nothing for a text that is no number. Both become an error that names the line.
    try {
      value = readAmount(f.value, '.');
    } catch (const Failure&) {
      fail(f.line, "the amount '" + f.value + "' is too large to be an amount");
    }
    if (!value) fail(f.line, "'" + f.value + "' is not an amount");
    return *value;
  }

  // The kind of register record whose listing name a word of N is, of the kinds a statement
  // may hold: the export writes that name for every record that is no check.
  static char kindNamed(std::string_view word) {
    // The letter test below narrows the register's kinds to those a statement may hold, and a word
    // that names none of them gives 0, which leaves the kind open and is no error.
    if (word.empty()) return 0;
    for (const TransactionKind& k : kTransactionKinds) {
      if (std::string_view("RDIWPT").find(k.letter) == std::string_view::npos) continue;
      if (sameWords(trimmed(k.shortName), word)) return k.letter;
    }
    return 0;
  }

  void bankRecord(const QifRecord& r) {
    StatementTransaction t = common(r);
    const std::string number = r.text('N');
    // A number made only of digits marks a check and is kept as text, so leading zeros survive.
    // Any other word is tried as the name of a kind.
    if (!number.empty() &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      t.checkNumber = number;
      t.isCheck = true;
    } else {
      t.namedKind = kindNamed(number);
    }
    const std::string cleared = r.text('C');
    t.cleared = cleared == "*" || cleared == "c" || cleared == "C" || cleared == "X" ||
                cleared == "x" || cleared == "R" || cleared == "r";
    // The first split's category replaces that of L, even when it is empty. The splits' own
    // amounts are not read: the record keeps its whole amount, and a note says so when there is
    // more than one.
    int splits = 0;
    std::string category = r.text('L');
    for (const Field& f : r.fields) {
      if (f.letter != 'S') continue;
      if (splits++ == 0) category = f.value;
    }
    // A class follows the category after "/"; a transfer names its account in brackets.
    category = trimmed(category.substr(0, category.find('/')));
    // "[Savings]" with an amount of -50 gives the note "a transfer to [Savings]" and leaves the
    // category empty. "Auto:Fuel/Work" has been cut to "Auto:Fuel" above and is stored as the
    // category.
    if (category.size() >= 2 && category.front() == '[' && category.back() == ']') {
      t.note = "a transfer " + std::string(t.amount < 0 ? "to " : "from ") + category;
    } else {
      t.category = category;
    }
    if (splits > 1) {
      t.note += std::string(t.note.empty() ? "" : "; ") + std::to_string(splits) +
                " splits: stored whole, under the first split's category '" + category + "'";
    }
    statement_.transactions.push_back(std::move(t));
  }

  void investmentRecord(const QifRecord& r) {
    const Field* action = r.find('N');
    if (action == nullptr)
      fail(r.line, "the record of line " + std::to_string(r.line) + " has no action (N)");
    const char type = investmentType(action->value);
    if (type == 0) {
      fail(action->line,
           "the action '" + action->value + "' maps to no type of the investment register");
    }
    StatementTransaction t = common(r);
    const std::string security = r.text('Y');
    if (!security.empty()) t.payee = security;
    t.investmentType = type;
    // The sign is dropped because the type already tells a purchase from a sale.
    t.amount = std::abs(t.amount);
    t.note = "QIF " + action->value;
    // The total of a trade includes its commission, so the two are parted. A Buy of 1009.95 with
    // 9.95 commission becomes a P of 1000.00 and an F of 9.95; a Sell of 990.05 becomes an S of
    // 1000.00 and the same F. Other types keep their amount and still get the fee record.
    if (const Field* o = r.find('O'); o != nullptr && amountOf(*o) != 0) {
      const double commission = std::abs(amountOf(*o));
      if (type == 'P') t.amount -= commission;
      if (type == 'S') t.amount += commission;
      // Copied before t is moved away, so the fee has the same payee and line as its trade.
      StatementTransaction fee = t;
      fee.investmentType = 'F';
      fee.amount = commission;
      fee.note = "the commission of the " + action->value;
      statement_.transactions.push_back(std::move(t));
      // The fee needs a date entry of its own, since readDates sets dates through these entries
      // alone. It is added between the two pushes, when the size of the list is exactly the index
      // the fee will get.
      dates_.push_back({dates_.back().line, dates_.back().text, statement_.transactions.size()});
      statement_.transactions.push_back(std::move(fee));
      return;
    }
    statement_.transactions.push_back(std::move(t));
  }

  static char investmentType(std::string_view action) {
    static constexpr struct {
      std::string_view action;
      char type;
    } kActions[] = {
        {"Buy", 'P'},      {"BuyX", 'P'},    {"Sell", 'S'},     {"SellX", 'S'},   {"ReinvDiv", 'R'},
        {"ReinvInt", 'R'}, {"ReinvLg", 'R'}, {"ReinvSh", 'R'},  {"Div", 'I'},     {"DivX", 'I'},
        {"IntInc", 'I'},   {"IntIncX", 'I'}, {"CGLong", 'I'},   {"CGLongX", 'I'}, {"CGShort", 'I'},
        {"CGShortX", 'I'}, {"MiscInc", 'I'}, {"MiscIncX", 'I'}, {"MiscExp", 'F'}, {"MiscExpX", 'F'},
    };
    // The whole name has to match, so the forms ending in X are listed beside the plain ones. An
    // action not in the table gives 0, and investmentRecord then refuses the file.
    for (const auto& a : kActions) {
      if (sameWords(a.action, action)) return a.type;
    }
    return 0;
  }

  // Which number is the month is decided once for the account: --date-order, else the first
  // date that can be read only one way, else month first (day first for "31.12.2001").
  void readDates() {
    if (dates_.empty()) return;
    std::vector<WrittenDate> written;
    for (const DateField& d : dates_) {
      const std::optional<WrittenDate> w = writtenDate(d.text);
      if (!w) fail(d.line, "'" + d.text + "' is no date");
      written.push_back(*w);
    }
    std::optional<DateOrder> order = options_.dateOrder;
    const DateField* shown = nullptr;
    // Skipped when the option gives the order. In 12/31/98 the second number is over 12, so the
    // month comes first; in 31/12/98 the first is, so the day does. 05/06/98 tells nothing and the
    // search goes on.
    for (size_t i = 0; !order && i < written.size(); ++i) {
      if (written[i].first > 12 || written[i].second > 12) {
        order = written[i].first > 12 ? DateOrder::DayFirst : DateOrder::MonthFirst;
        shown = &dates_[i];
      }
    }
    if (shown != nullptr) {
      statement_.notes.push_back(file_ + ": dates read " + orderWords(*order) + ", as '" +
                                 shown->text + "' of line " + std::to_string(shown->line) +
                                 " shows");
    } else if (!order) {
      // Here no date has a number over 12, so both readings are possible. The separator of the
      // first date decides, and the note tells the user which option gives the other reading.
      order = written.front().separator == '.' ? DateOrder::DayFirst : DateOrder::MonthFirst;
      const DateOrder other =
          *order == DateOrder::MonthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
      statement_.notes.push_back(file_ + ": dates read " + orderWords(*order) +
                                 ": none of them tells (--date-order " +
                                 (other == DateOrder::DayFirst ? "dmy" : "mdy") + " reads them " +
                                 orderWords(other) + ")");
    }
    for (size_t i = 0; i < written.size(); ++i) {
      const WrittenDate& w = written[i];
      CalendarDate date;
      date.year = w.year;
      date.month = *order == DateOrder::MonthFirst ? w.first : w.second;
      date.day = *order == DateOrder::MonthFirst ? w.second : w.first;
      // One order holds for all dates. If 13/05/98 has settled it as day first, a later 05/14/98
      // has month 14 and fails here, and the message names the line that settled the order.
      if (!isCalendarDate(date)) {
        fail(dates_[i].line,
             "'" + dates_[i].text + "' is no date read " + orderWords(*order) +
                 (options_.dateOrder ? " (--date-order)"
                  : shown != nullptr ? " as line " + std::to_string(shown->line) + " shows"
                                     : std::string(" (give --date-order)")));
      }
      StatementTransaction& t = statement_.transactions[dates_[i].transaction];
      t.year = date.year;
      t.month = date.month;
      t.day = date.day;
    }
  }

  // A date is kept as text until the whole account has been read; the line is that of its D field,
  // for the messages.
  struct DateField {
    int line;
    std::string text;
    size_t transaction;  // its index in the statement
  };

  const std::string& file_;
  const QifOptions& options_;
  Statement statement_;
  std::vector<Section> sections_;
  std::vector<DateField> dates_;
};

}  // namespace

std::optional<std::string> qifHeaderAtStart(std::string_view bytes) {
  // Tests only how the line begins, so a header with an unknown type after "!Type:" is returned
  // too; it is the reader that refuses it.
  const std::string line = trimmed(firstLine(bytes));
  if (!upper(line).starts_with("!TYPE:") && !upper(line).starts_with("!ACCOUNT")) {
    return std::nullopt;
  }
  return line;
}

bool hasQifExtension(std::string_view path) { return upper(path).ends_with(".QIF"); }

Statement readQifStatement(std::string_view bytes, const std::string& file,
                           const QifOptions& options) {
  // The reader lives only for this expression, so its references to file and options stay valid
  // throughout.
  return QifReader(file, options).read(bytes);
}

}  // namespace qb
