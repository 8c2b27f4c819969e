// The Beancount export: the books of the ledger journal (exchange/export_journal.cpp) in
// Beancount's syntax, which bean-check accepts and bean-query reads.
//
// The accounts are the journal's, each part of a name cleaned to what Beancount allows
// (exchange/export_books.h: "Household, Main" is "Household-Main", "Car: fuel" is "Car-fuel",
// "Café" is "Cafe", a name of no letter or digit is the list's "Group-7"); two names that clean
// to the same part get their numbers added, so no two accounts run together. Every account is
// opened, in the one commodity of the ledger, on the first date a record names it.
//
// The records. Each posts its amount from one account to another as in the journal, so each
// transaction's two postings sum to zero. A verified record is complete (*), any other checking
// record needs a look (!); the investment register has no such mark and is written complete. A
// check carries its number as the metadata "check", a tax-deductible record the tag #tax, a
// stored date that is no calendar date the metadata "stored-date" beside the one written. The
// remarks are the narration.
//
// What moves no balance is no transaction: a budget amount is a directive `custom
// "budget-amount"` naming its group's account, a transfer `custom "transfer"` naming the
// checking account, and an unpaid bill `custom "bill"` on its due day with its recurrence
// ("monthly", "yearly", "once"), the group's account, the amount and the account it is paid
// from. Deleted records are left out.
//
// A checking account whose header balance is what its records give is followed by a balance
// assertion of the header's balance (to the cent) on the day after its last record, so that
// bean-check itself holds the ledger to the program's balance; where they differ, a comment
// says so, as in the journal.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "exchange/export.h"
#include "exchange/export_books.h"
#include "foundation/files/kinds.h"
#include "platform/cp437.h"

namespace qb {
namespace {

constexpr std::string_view kIndent = "  ";

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A string of the ledger: in double quotes, a quote or backslash inside escaped; a control
// character (a NUL inside a stored text) made a blank. Writes at most 2 + 2 * size bytes.
char* putQuoted(char* at, std::string_view utf8) {
  *at++ = '"';
  for (char c : utf8) {
    if (c == '"' || c == '\\') *at++ = '\\';
    *at++ = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  *at++ = '"';
  return at;
}

std::string quoted(std::string_view utf8) {
  std::string out(2 + 2 * utf8.size(), '\0');
  out.resize(static_cast<size_t>(putQuoted(out.data(), utf8) - out.data()));
  return out;
}

// A record's remarks as a string, without their padding: at most kRemarksRoom bytes (an escaped
// character is two bytes, less than the most a glyph takes).
constexpr size_t kRemarksRoom = 2 + kMostUtf8BytesPerGlyph * txn::remarks.width;
char* putRemarks(char* at, RecordView r) {
  char utf8[kMostUtf8BytesPerGlyph * txn::remarks.width];
  const char* end = writeCp437AsUtf8(utf8, trimmedField(r.remarks()));
  return putQuoted(at, std::string_view(utf8, static_cast<size_t>(end - utf8)));
}

bool before(const CalendarDate& a, const CalendarDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

std::string isoDate(const CalendarDate& d) {
  std::string out;
  appendIsoDate(out, d);
  return out;
}

// The ledger's own of an account of the books (BookAccounts): the start of its posting lines and
// the first day a record names it, on which it is opened.
struct BeancountAccount {
  std::string posting;  // "  PATH  "
  std::optional<CalendarDate> opened;
};

// The accounts a record names: to and from, or for one that moves no balance the group's (a
// budget amount) or the checking account's (a transfer) alone.
struct RecordAccounts {
  BeancountAccount* to;
  BeancountAccount* from;  // nullptr for a record that moves no balance
  size_t toNumber, fromNumber;
};

class BeancountWriter {
 public:
  BeancountWriter(const DriveFiles& drive, const ExportOptions& options, const TextSink* sink)
      : drive_(drive),
        options_(options),
        books_(drive, kBeancountLabels),
        commodity_(options.commodity.value_or(std::string(kBeancountCommodity))),
        out_(expectedTextSize(drive, 160), sink) {}

  ExportResult run() {
    const std::vector<const TransactionFileData*> files = bookFiles(drive_);
    for (const TransactionFileData* file : files) noteAccounts(*LoadedFile(*file));
    writeHead();
    for (const TransactionFileData* file : files) write(*LoadedFile(*file));
    return ExportResult{out_.take(), warnings_.take(), records_};
  }

 private:
  // ------------------------------------------------------------ accounts

  // Each account of the books made so far with the ledger's own of it. Every number the books
  // have given out is made here before a pointer to any is taken: a later push_back would move
  // them all.
  void addAccounts() {
    while (accounts_.size() < books_.size()) {
      accounts_.push_back({std::string(kIndent) + books_.path(accounts_.size()) + "  ", {}});
    }
  }

  RecordAccounts accountsOf(const TransactionFileData& file, RecordView r,
                            const JournalPostings& p) {
    if (p.from != JournalRole::None) {
      const size_t to = books_.of(p.to, file, r), from = books_.of(p.from, file, r);
      addAccounts();
      return {&accounts_[to], &accounts_[from], to, from};
    }
    const size_t to =
        books_.of(p.to == JournalRole::Budget ? JournalRole::Group : JournalRole::Bank, file, r);
    addAccounts();
    return {&accounts_[to], nullptr, to, 0};
  }

  static void note(BeancountAccount* account, const CalendarDate& d) {
    if (account == nullptr) return;
    if (!account->opened || before(d, *account->opened)) account->opened = d;
  }

  // The first pass notes the accounts and the day each is first named.
  void noteAccounts(const TransactionFileData& file) {
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) continue;
      const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), options_.century);
      const RecordAccounts a = accountsOf(file, r, *p);
      note(a.to, d);
      note(a.from, d);
    }
  }

  // ------------------------------------------------------------ the records

  void write(const TransactionFileData& file) {
    section(file);
    double sum = 0.0;
    std::optional<CalendarDate> last;  // of the records that post to the checking account
    const int lastRecord = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= lastRecord; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) {
        warnings_.unknownKind(file, n, r);
        continue;
      }
      const CalendarDate d = warnings_.recordDate(file, n, r, options_.century);
      const RecordAccounts a = accountsOf(file, r, *p);
      ++records_;
      if (file.kind == DataFileKind::Bills) {
        writeBill(r, d, a);
      } else if (a.from == nullptr) {
        writeCustom(p->to == JournalRole::Budget ? "budget-amount" : "transfer", r, d, a);
      } else {
        writeTransaction(file.kind, r, d, a);
      }
      if (file.kind == DataFileKind::Checking && p->from != JournalRole::None &&
          (p->to == JournalRole::Bank || p->from == JournalRole::Bank)) {
        sum += signedAmount(findKind(r.kindText())->effect, r.amount());
        if (!last || before(*last, d)) last = d;
      }
    }
    if (file.kind == DataFileKind::Checking) writeBalance(file, sum, last);
  }

  void section(const TransactionFileData& file) {
    std::string title = file.name + ": ";
    if (file.kind == DataFileKind::Checking) {
      title += "checking account " + std::to_string(file.account) + ", " +
               books_.checkingLabel(file.account);
    } else if (file.kind == DataFileKind::Bills) {
      title += "unpaid bills, as custom \"bill\" directives";
    } else {
      title += "investment register";
    }
    out_.append("; ---- " + title + "\n\n");
  }

  // The most an amount with its commodity takes, and the lines of a record but its accounts.
  size_t amountRoom() const { return kLongestDecimal + 1 + commodity_.size(); }
  size_t recordRoom() const { return 96 + kRemarksRoom + 2 * amountRoom(); }

  char* putAmount(char* at, double value) const {
    at = writeDecimal(at, value);
    *at++ = ' ';
    return put(at, commodity_);
  }

  // The metadata of a stored date that is no calendar date.
  static std::string storedDate(RecordView r, const CalendarDate& d) {
    if (!d.adjusted && !d.damaged) return {};
    std::string stored;
    appendStoredDate(stored, r.month(), r.day(), r.year());
    return std::string(kIndent) + "stored-date: " + quoted(stored) + "\n";
  }

  void writeTransaction(DataFileKind kind, RecordView r, const CalendarDate& d,
                        const RecordAccounts& a) {
    const bool checking = kind == DataFileKind::Checking;
    const std::string note = storedDate(r, d);
    char* at =
        out_.room(recordRoom() + note.size() + a.to->posting.size() + a.from->posting.size());
    at = writeIsoDate(at, d);
    at = put(at, checking && r.verifiedFlag() != 'Y' ? " ! " : " * ");
    at = putRemarks(at, r);
    if (checking && r.taxFlag() == 'Y') at = put(at, " #tax");
    *at++ = '\n';
    if (checking && r.kind() == 'C') {
      at = put(at, kIndent);
      at = put(at, "check: ");
      at = std::to_chars(at, at + 8, r.checkNumber()).ptr;
      *at++ = '\n';
    }
    at = put(at, note);
    // -value but for a zero, which stays "0".
    const double value = r.amount();
    at = putAmount(put(at, a.to->posting), value);
    *at++ = '\n';
    at = putAmount(put(at, a.from->posting), -value);
    at = put(at, "\n\n");
    out_.commit(at);
  }

  void writeCustom(std::string_view type, RecordView r, const CalendarDate& d,
                   const RecordAccounts& a) {
    const std::string note = storedDate(r, d);
    const std::string& account = books_.path(a.toNumber);
    char* at = out_.room(recordRoom() + note.size() + account.size() + 2 * type.size());
    at = put(writeIsoDate(at, d), " custom ");
    at = putQuoted(at, type);
    *at++ = ' ';
    at = put(at, account);
    *at++ = ' ';
    at = putAmount(at, r.amount());
    *at++ = ' ';
    at = putRemarks(at, r);
    *at++ = '\n';
    at = put(at, note);
    *at++ = '\n';
    out_.commit(at);
  }

  void writeBill(RecordView r, const CalendarDate& due, const RecordAccounts& a) {
    std::string recurrence;
    switch (r.taxFlag()) {
      case 'M':
        recurrence = "monthly";
        break;
      case 'Y':
        recurrence = "yearly";
        break;
      default:
        recurrence = "once";
    }
    std::string notes;
    if (r.taxFlag() != 'M' && r.taxFlag() != 'Y' && r.taxFlag() != 'N') {
      notes = std::string(kIndent) +
              "stored-recurrence: " + quoted(cp437ToUtf8(r.text(txn::taxFlag))) + "\n";
    }
    notes += storedDate(r, due);
    const std::string& group = books_.path(a.toNumber);
    const std::string& bank = books_.path(a.fromNumber);
    char* at = out_.room(recordRoom() + notes.size() + group.size() + bank.size());
    at = put(writeIsoDate(at, due), " custom \"bill\" ");
    at = putQuoted(at, recurrence);
    *at++ = ' ';
    at = put(at, group);
    *at++ = ' ';
    at = putAmount(at, r.amount());
    *at++ = ' ';
    at = put(at, bank);
    *at++ = ' ';
    at = putRemarks(at, r);
    *at++ = '\n';
    at = put(at, notes);
    *at++ = '\n';
    out_.commit(at);
  }

  std::string amount(double value) const { return decimalText(value) + " " + commodity_; }

  void writeBalance(const TransactionFileData& file, double sum,
                    const std::optional<CalendarDate>& last) {
    const std::string& bank = books_.path(books_.bankOf(file.account));
    const double balance = file.header().balance;
    if (warnings_.headerBalanceDiffers(file, sum)) {
      out_.append("; The header balance of " + file.name + " is " + amount(balance) +
                  "; its records give " + amount(sum) + ".\n\n");
      return;
    }
    if (!last) return;
    const CalendarDate after = nextDay(*last);
    if (!before(*last, after)) return;  // no day after the last one a date can have
    // The header's balance to the cent; the records' sum may differ from it by the rounding.
    const double cents = std::round(balance * 100.0) / 100.0;
    out_.append("; The balance of the header of " + file.name + ".\n" + isoDate(after) +
                " balance " + bank + "  " + decimalText(cents == 0 ? 0.0 : cents) + " ~ 0.01 " +
                commodity_ + "\n\n");
  }

  // ------------------------------------------------------------ the head

  void writeHead() {
    std::string h = bookHeadComment(drive_, options_.century);
    h += "; Deleted records are left out. Budget amounts, transfers and unpaid bills move no\n"
         "; balance: they are custom directives (\"budget-amount\", \"transfer\", \"bill\").\n\n";
    h += "option \"operating_currency\" " + quoted(commodity_) + "\n\n";
    bool opened = false;
    addAccounts();
    for (const size_t number : books_.inPathOrder()) {
      const std::optional<CalendarDate>& date = accounts_[number].opened;
      if (!date) continue;
      h += isoDate(*date) + " open " + books_.path(number) + " " + commodity_ + "\n";
      opened = true;
    }
    if (opened) h += '\n';
    out_.append(h);
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  BookAccounts books_;
  std::string commodity_;
  std::vector<BeancountAccount> accounts_;  // by the number of the books' account
  TextBuffer out_;
  ExportWarnings warnings_;
  int records_ = 0;  // written as transactions
};

}  // namespace

std::optional<std::string> beancountCommodityFault(std::string_view text) {
  constexpr size_t kShortest = 2, kLongest = 24;
  if (text.size() < kShortest || text.size() > kLongest) {
    return "is not 2 to 24 characters long";
  }
  if (!isCapital(text.front())) return std::string("does not start with a capital letter");
  if (!isCapital(text.back()) && !isDigit(text.back())) {
    return std::string("does not end with a capital letter or digit");
  }
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::string("holds a character beyond ASCII");
    if (static_cast<unsigned char>(c) < 0x20) return std::string("holds a control character");
    if (!isCapital(c) && !isDigit(c) && c != '\'' && c != '.' && c != '_' && c != '-') {
      return "holds '" + std::string(1, c) + "'";
    }
  }
  return std::nullopt;
}

ExportResult exportBeancount(const DriveFiles& drive, const ExportOptions& options,
                             const TextSink* sink) {
  return BeancountWriter(drive, options, sink).run();
}

}  // namespace qb
