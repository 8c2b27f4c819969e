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
#include <cmath>
#include <map>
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
// character (a NUL inside a stored text) made a blank.
std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out + '"';
}

bool before(const CalendarDate& a, const CalendarDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

std::string isoDate(const CalendarDate& d) {
  std::string out;
  appendIsoDate(out, d);
  return out;
}

class BeancountWriter {
 public:
  BeancountWriter(const DriveFiles& drive, const ExportOptions& options, const TextSink* sink)
      : drive_(drive),
        options_(options),
        labels_(drive, kBeancountLabels),
        commodity_(options.commodity.value_or(std::string(kBeancountCommodity))),
        sink_(sink) {
    out_.reserve(sink != nullptr ? 2 * kTextPiece : expectedTextSize(drive, 160));
  }

  ExportResult run() {
    const std::vector<const TransactionFileData*> files = bookFiles(drive_);
    for (const TransactionFileData* file : files) scan(*LoadedFile(*file), false);
    writeHead();
    for (const TransactionFileData* file : files) scan(*LoadedFile(*file), true);
    handOn(out_, sink_, true);
    return ExportResult{std::move(out_), warnings_.take(), records_};
  }

 private:
  // ------------------------------------------------------------ accounts

  // The checking account a record is of: the file's own, or for a bill the one it is paid from.
  static int checkingOf(const TransactionFileData& file, RecordView r) {
    return file.kind == DataFileKind::Bills ? r.checkNumber() : file.account;
  }

  std::string accountFor(JournalRole role, const TransactionFileData& file, RecordView r) {
    if (file.kind == DataFileKind::Investments) {
      return roleAccount(role, kBeancountLabels, {{}, {}, labels_.investment(r.group())});
    }
    const int number = checkingOf(file, r);
    return roleAccount(role, kBeancountLabels,
                       {labels_.account(number), labels_.groups(number).label(r.group()), {}});
  }

  // The accounts a record names: to and from, or for one that moves no balance the group's (a
  // budget amount), the checking account's (a transfer) or both (a bill).
  std::pair<std::string, std::string> accountsOf(const TransactionFileData& file, RecordView r,
                                                 const JournalPostings& p) {
    if (p.from != JournalRole::None)
      return {accountFor(p.to, file, r), accountFor(p.from, file, r)};
    if (p.to == JournalRole::Budget) return {accountFor(JournalRole::Group, file, r), {}};
    return {accountFor(JournalRole::Bank, file, r), {}};
  }

  void note(const std::string& account, const CalendarDate& d) {
    if (account.empty()) return;
    auto [it, added] = opened_.try_emplace(account, d);
    if (!added && before(d, it->second)) it->second = d;
  }

  // ------------------------------------------------------------ the records

  // The first pass notes the accounts and the day each is first named; the second writes.
  void scan(const TransactionFileData& file, bool writing) {
    if (writing) section(file);
    double sum = 0.0;
    std::optional<CalendarDate> last;  // of the records that post to the checking account
    const int lastRecord = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= lastRecord; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) {
        if (writing) warnings_.unknownKind(file, n, r);
        continue;
      }
      const CalendarDate d = writing ? warnings_.recordDate(file, n, r, options_.century)
                                     : calendarDate(r.month(), r.day(), r.year(), options_.century);
      const auto [to, from] = accountsOf(file, r, *p);
      if (!writing) {
        note(to, d);
        note(from, d);
        continue;
      }
      ++records_;
      if (file.kind == DataFileKind::Bills) {
        writeBill(r, d, to, from);
      } else if (from.empty()) {
        writeCustom(p->to == JournalRole::Budget ? "budget-amount" : "transfer", r, d, to);
      } else {
        writeTransaction(file.kind, r, d, to, from);
      }
      handOn(out_, sink_);
      if (file.kind == DataFileKind::Checking && p->from != JournalRole::None &&
          (p->to == JournalRole::Bank || p->from == JournalRole::Bank)) {
        sum += signedAmount(findKind(r.kindText())->effect, r.amount());
        if (!last || before(*last, d)) last = d;
      }
    }
    if (writing && file.kind == DataFileKind::Checking) writeBalance(file, sum, last);
  }

  void section(const TransactionFileData& file) {
    std::string title = file.name + ": ";
    if (file.kind == DataFileKind::Checking) {
      title +=
          "checking account " + std::to_string(file.account) + ", " + labels_.account(file.account);
    } else if (file.kind == DataFileKind::Bills) {
      title += "unpaid bills, as custom \"bill\" directives";
    } else {
      title += "investment register";
    }
    out_ += "; ---- " + title + "\n\n";
  }

  std::string amount(double value) const { return decimalText(value) + " " + commodity_; }

  // The metadata of a stored date that is no calendar date.
  static std::string storedDate(RecordView r, const CalendarDate& d) {
    if (!d.adjusted && !d.damaged) return {};
    std::string stored;
    appendStoredDate(stored, r.month(), r.day(), r.year());
    return std::string(kIndent) + "stored-date: " + quoted(stored) + "\n";
  }

  void writeTransaction(DataFileKind kind, RecordView r, const CalendarDate& d,
                        const std::string& to, const std::string& from) {
    const bool checking = kind == DataFileKind::Checking;
    std::string t = isoDate(d);
    t += checking && r.verifiedFlag() != 'Y' ? " ! " : " * ";
    t += quoted(trimmedText(r.remarks()));
    if (checking && r.taxFlag() == 'Y') t += " #tax";
    t += '\n';
    if (checking && r.kind() == 'C') {
      t += std::string(kIndent) + "check: " + std::to_string(r.checkNumber()) + "\n";
    }
    t += storedDate(r, d);
    const double value = r.amount();
    t += std::string(kIndent) + to + "  " + amount(value) + "\n";
    t += std::string(kIndent) + from + "  " + amount(value == 0 ? 0.0 : -value) + "\n\n";
    out_ += t;
  }

  void writeCustom(std::string_view type, RecordView r, const CalendarDate& d,
                   const std::string& account) {
    out_ += isoDate(d) + " custom " + quoted(type) + " " + account + " " + amount(r.amount()) +
            " " + quoted(trimmedText(r.remarks())) + "\n" + storedDate(r, d) + "\n";
  }

  void writeBill(RecordView r, const CalendarDate& due, const std::string& group,
                 const std::string& bank) {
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
    out_ += isoDate(due) + " custom \"bill\" " + quoted(recurrence) + " " + group + " " +
            amount(r.amount()) + " " + bank + " " + quoted(trimmedText(r.remarks())) + "\n";
    if (r.taxFlag() != 'M' && r.taxFlag() != 'Y' && r.taxFlag() != 'N') {
      out_ += std::string(kIndent) +
              "stored-recurrence: " + quoted(cp437ToUtf8(r.text(txn::taxFlag))) + "\n";
    }
    out_ += storedDate(r, due) + "\n";
  }

  void writeBalance(const TransactionFileData& file, double sum,
                    const std::optional<CalendarDate>& last) {
    const std::string bank =
        roleAccount(JournalRole::Bank, kBeancountLabels, {labels_.account(file.account), {}, {}});
    const double balance = file.header().balance;
    if (warnings_.headerBalanceDiffers(file, sum)) {
      out_ += "; The header balance of " + file.name + " is " + amount(balance) +
              "; its records give " + amount(sum) + ".\n\n";
      return;
    }
    if (!last) return;
    const CalendarDate after = nextDay(*last);
    if (!before(*last, after)) return;  // no day after the last one a date can have
    // The header's balance to the cent; the records' sum may differ from it by the rounding.
    const double cents = std::round(balance * 100.0) / 100.0;
    out_ += "; The balance of the header of " + file.name + ".\n" + isoDate(after) + " balance " +
            bank + "  " + decimalText(cents == 0 ? 0.0 : cents) + " ~ 0.01 " + commodity_ + "\n\n";
  }

  // ------------------------------------------------------------ the head

  void writeHead() {
    out_ += bookHeadComment(drive_, options_.century);
    out_ +=
        "; Deleted records are left out. Budget amounts, transfers and unpaid bills move no\n"
        "; balance: they are custom directives (\"budget-amount\", \"transfer\", \"bill\").\n\n";
    out_ += "option \"operating_currency\" " + quoted(commodity_) + "\n\n";
    for (const auto& [account, date] : opened_) {
      out_ += isoDate(date) + " open " + account + " " + commodity_ + "\n";
    }
    if (!opened_.empty()) out_ += '\n';
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  DriveLabels labels_;
  std::string commodity_;
  std::map<std::string, CalendarDate> opened_;  // by name: the day each account is opened
  const TextSink* sink_;
  std::string out_;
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
