// The journal export: one plain-text accounting journal (ledger and hledger read it) from
// every file of the data drive.
//
// The accounts. Each checking account n is "Assets:Checking:<name>", its name from account.qw
// ("Account n" when it has none). Each purchase group g of account n is
// "Expenses:<account name>:<group name>", its name from group<n>.dat ("Group g" without one,
// "No group" for 0). A name that two numbers of one list share gets " #<number>" on each, so no
// two accounts run together; a ':' inside a name is written '-'.
//
// The records. Checks and withdrawals move money from the checking account to their group; a
// credit moves it back from the group; deposits and interest come from
// "Income:<account>:Deposits" and "Income:<account>:Interest". A check carries its number as
// the code, a verified record is cleared (*), a tax-deductible one carries the tag "tax: yes".
// So the balance of a checking account is the balance of its header, and the balance of a
// group's account is the summary of purchases' total for the group with the sign turned
// (spending is positive in a journal).
//
// Cash purchases and budget amounts never touch the checking balance, and neither does the
// journal: a cash purchase is paid from "Assets:Cash" into its group, and a budget amount is a
// virtual posting to "(Budget:<account>:<group>)", which balances against nothing and which
// --real leaves out. A transfer (a kind no screen makes, which no balance takes) is a virtual
// posting to "(Transfers:<account>)" in the same way. Deleted records are left out.
//
// The unpaid bills are periodic transactions, which change no balance until a tool is asked
// to forecast or budget with them: a monthly bill "~ monthly from" the first of its month, a
// yearly one "~ every 12 months from" the first of its month, any other bill once, on its due
// day. Both tools need a periodic rule to start on the first day of its interval, so the due
// date itself stands in the tag "due:".
//
// The investment register: each investment account is "Assets:Investments:<name>", whose
// balance is the money held in it (purchases and reinvested amounts add, sales subtract).
// Money comes from and goes to "Equity:Investment transfers"; reinvested interest and cash
// income come from "Income:Investments:<name>", fees go to "Expenses:Investments:<name>".
//
// Which accounts each kind of record posts to is a column of the kind tables (kinds.h,
// investment_kinds.h). Flow: a first pass over the records notes the accounts they post to,
// so that the head (what was read, the commodity, the account declarations) can be written
// first; the second writes the records, each into room made for it in one step.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "exchange/export.h"
#include "exchange/export_books.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/kinds.h"
#include "platform/cp437.h"
#include "platform/options.h"

namespace qb {
namespace {

constexpr std::string_view kIndent = "    ";
constexpr std::string_view kTaxTag = "    ; tax: yes\n";

// The journal's own of an account of the books (BookAccounts): the start of its posting lines;
// `used` once a record posts to it, so that the declarations name exactly the accounts the
// journal uses.
struct JournalAccount {
  std::string posting;         // "    PATH  $", a posting line up to its amount
  std::string virtualPosting;  // "    (PATH)  $", a posting that balances against nothing
                               // ("$" standing for the commodity as written before amounts)
  bool used = false;
};

// ---------------------------------------------------------------- the commodity

bool isLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xA0; }

// What stands before an amount: the commodity, quoted unless it is one word of letters or "$"
// (both tools read "EUR", "€" and "$" bare, but "US$" or "MY COIN" only in quotes), and a blank
// after it unless it is one sign that is no letter ("$12.5", "€12.5", "EUR 12.5").
std::string commodityPrefix(std::string_view commodity) {
  size_t codePoints = 0;
  bool word = true;
  for (std::string_view rest = commodity; !rest.empty(); ++codePoints) {
    const std::optional<char32_t> c = decodeUtf8(rest);
    word = word && c && isLetter(*c);
  }
  if (commodity == "$") return "$";
  const std::string written = word ? std::string(commodity) : "\"" + std::string(commodity) + "\"";
  const bool sign = codePoints == 1 && static_cast<unsigned char>(commodity[0]) >= 0x80;
  return sign ? written : written + " ";
}

// ---------------------------------------------------------------- the text

// The description from a record's remarks: UTF-8 without the padding. hledger ends a
// description at ';', so one inside is written ','. A text that starts like a status mark or a
// code gets an empty code before it, which both tools read as none. At most kDescriptionRoom.
constexpr size_t kDescriptionRoom = 4 + kMostUtf8BytesPerGlyph * txn::remarks.width;
char* putDescription(char* at, std::string_view remarks, bool codeWritten) {
  const std::string_view text = trimmedField(remarks);
  if (text.empty()) return at;
  *at++ = ' ';
  if (!codeWritten && (text[0] == '*' || text[0] == '!' || text[0] == '(')) at = put(at, "() ");
  char* const start = at;
  at = writeCp437AsUtf8(at, text);
  if (text.find(';') != std::string_view::npos) std::replace(start, at, ';', ',');
  return at;
}

// ---------------------------------------------------------------- the writer

class JournalWriter {
 public:
  JournalWriter(const DriveFiles& drive, const ExportOptions& options, const TextSink* sink)
      : drive_(drive),
        options_(options),
        prefix_(commodityPrefix(options.commodity.value_or(std::string(kJournalCommodity)))),
        books_(drive, kJournalLabels),
        out_(expectedTextSize(drive, 112), sink) {}  // a little more than a record usually takes

  ExportResult run() {
    const std::vector<const TransactionFileData*> files = bookFiles(drive_);
    for (const TransactionFileData* file : files) noteAccounts(*LoadedFile(*file));
    writeHead();
    for (const TransactionFileData* file : files) write(*LoadedFile(*file));
    return ExportResult{out_.take(), warnings_.take(), records_};
  }

 private:
  // ------------------------------------------------------------ accounts

  // An account of the books with its posting lines, made for every account made so far (so a
  // reference taken stays good while the next is asked for by a number known before).
  JournalAccount& account(size_t number) {
    if (number >= accounts_.size()) addAccounts();
    return accounts_[number];
  }
  void addAccounts() {
    while (accounts_.size() < books_.size()) {
      const std::string& path = books_.path(accounts_.size());
      accounts_.push_back({std::string(kIndent) + path + "  " + prefix_,
                           std::string(kIndent) + "(" + path + ")  " + prefix_, false});
    }
  }
  JournalAccount& account(JournalRole role, const TransactionFileData& file, RecordView r) {
    return account(books_.of(role, file, r));
  }

  void noteAccounts(const TransactionFileData& file) {
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) continue;
      account(p->to, file, r).used = true;
      if (p->from != JournalRole::None) account(p->from, file, r).used = true;
    }
  }

  // ------------------------------------------------------------ the records

  void comment(const std::string& text) { out_.append(std::string(kIndent) + "; " + text + "\n"); }

  // A date the tools could not take as stored is noted beside the one written.
  std::string storedDateNote(RecordView r, const CalendarDate& d) {
    if (!d.adjusted && !d.damaged) return {};
    std::string note = std::string(kIndent) + "; stored-date: ";
    appendStoredDate(note, r.month(), r.day(), r.year());
    return note + "\n";
  }

  void write(const TransactionFileData& file) {
    if (file.kind == DataFileKind::Checking) {
      section(file.name + ": checking account " + std::to_string(file.account) + ", " +
              books_.checkingLabel(file.account));
    } else if (file.kind == DataFileKind::Bills) {
      section(file.name + ": unpaid bills, as periodic transactions");
    } else {
      section(file.name + ": investment register");
    }
    double sum = 0.0;  // the balance the records give, as entry keeps it
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) {
        warnings_.unknownKind(file, n, r);
        continue;
      }
      const double value = r.amount();
      if (file.kind == DataFileKind::Checking) {
        sum += signedAmount(findKind(r.kindText())->effect, value);
      }
      const CalendarDate d = warnings_.recordDate(file, n, r, options_.century);
      ++records_;
      if (file.kind == DataFileKind::Bills) {
        writeBill(file, r, d, *p);
      } else {
        writeRecord(file, r, value, d, *p);
      }
    }
    if (file.kind != DataFileKind::Checking) return;
    if (warnings_.headerBalanceDiffers(file, sum)) {
      const double balance = file.header().balance;
      out_.append("; The header balance of " + file.name + " is " + prefix_ + decimalText(balance) +
                  "; its records give " + prefix_ + decimalText(sum) + ".\n\n");
    }
  }

  // A dated transaction: the date, cleared or not, the code of a check, the description, the
  // tags, then the postings.
  void writeRecord(const TransactionFileData& file, RecordView r, double value,
                   const CalendarDate& d, const JournalPostings& p) {
    const size_t toNumber = books_.of(p.to, file, r);
    const size_t fromNumber = p.from == JournalRole::None ? 0 : books_.of(p.from, file, r);
    const JournalAccount& to = account(toNumber);
    const JournalAccount* from = p.from == JournalRole::None ? nullptr : &account(fromNumber);
    const bool checking = file.kind == DataFileKind::Checking;
    const std::string note = storedDateNote(r, d);

    char amount[kLongestDecimal + 1];
    char* const amountEnd = writeDecimal(amount + 1, value);
    const std::string_view plus(amount + 1, static_cast<size_t>(amountEnd - amount - 1));
    // The same negated: the minus sign dropped or put in the spare place before it.
    std::string_view minus = plus;
    if (plus[0] == '-') {
      minus.remove_prefix(1);
    } else if (plus != "0") {
      amount[0] = '-';
      minus = std::string_view(amount, plus.size() + 1);
    }

    const size_t room = kIsoDateSize + 16 + kDescriptionRoom + kTaxTag.size() + note.size() +
                        to.virtualPosting.size() + (from ? from->posting.size() : 0) +
                        2 * kLongestDecimal + 8;
    char* at = out_.room(room);
    at = writeIsoDate(at, d);
    if (checking && r.verifiedFlag() == 'Y') at = put(at, " *");
    const bool code = checking && r.kind() == 'C';
    if (code) {
      at = put(at, " (");
      at = std::to_chars(at, at + 8, r.checkNumber()).ptr;
      *at++ = ')';
    }
    at = putDescription(at, r.remarks(), code);
    *at++ = '\n';
    if (checking && r.taxFlag() == 'Y') at = put(at, kTaxTag);
    at = put(at, note);
    if (from == nullptr) {
      at = put(at, to.virtualPosting);
      at = put(at, plus);
      *at++ = '\n';
    } else {
      at = put(at, to.posting);
      at = put(at, plus);
      *at++ = '\n';
      at = put(at, from->posting);
      at = put(at, minus);
      *at++ = '\n';
    }
    *at++ = '\n';
    out_.commit(at);
  }

  // A bill: a periodic rule by its recurrence, its payee and due date as comments.
  void writeBill(const TransactionFileData& file, RecordView r, const CalendarDate& due,
                 const JournalPostings& p) {
    std::string monthStart;
    appendIsoDate(monthStart, CalendarDate{due.year, due.month, 1});
    switch (r.taxFlag()) {
      case 'M':
        out_.append("~ monthly from " + monthStart + '\n');
        break;
      case 'Y':
        out_.append("~ every 12 months from " + monthStart + '\n');
        break;
      default: {
        std::string once = "~ daily from ";
        appendIsoDate(once, due);
        once += " to ";
        appendIsoDate(once, nextDay(due));
        out_.append(once + '\n');
        break;
      }
    }
    const std::string payee = trimmedText(r.remarks());
    if (!payee.empty()) comment(payee);
    std::string dueTag = "due: ";
    appendIsoDate(dueTag, due);
    comment(dueTag);
    if (r.taxFlag() != 'M' && r.taxFlag() != 'Y' && r.taxFlag() != 'N') {
      comment("recurrence \"" + cp437ToUtf8(r.text(txn::taxFlag)) +
              "\" is not one that moves on: taken as once");
    }
    out_.append(storedDateNote(r, due));
    std::string postings = account(p.to, file, r).posting;
    appendDecimal(postings, r.amount());
    postings += '\n' + account(p.from, file, r).posting;
    appendDecimal(postings, -r.amount());
    out_.append(postings + "\n\n");
  }

  void section(const std::string& title) { out_.append("; ---- " + title + "\n\n"); }

  // ------------------------------------------------------------ the head

  void writeHead() {
    std::string h = bookHeadComment(drive_, options_.century);
    h += "; Deleted records are left out. Budget amounts and transfers are virtual postings\n";
    h += "; (--real leaves them out); unpaid bills are periodic transactions (~).\n\n";
    h += "commodity " + std::string(trimmedRight(prefix_)) + "\n    format " + prefix_ +
         "1000.00\n\n";
    bool declared = false;
    for (const size_t a : books_.inPathOrder()) {
      if (!account(a).used) continue;
      h += "account " + books_.path(a) + "\n";
      declared = true;
    }
    if (declared) h += '\n';
    out_.append(h);
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  std::string prefix_;  // written before every amount: the commodity
  BookAccounts books_;
  std::vector<JournalAccount> accounts_;  // by the number of the books' account
  TextBuffer out_;
  ExportWarnings warnings_;
  int records_ = 0;  // written as transactions
};

}  // namespace

std::optional<std::string> commodityFault(std::string_view text) {
  if (text.empty()) return "is empty";
  if (text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string_view::npos) {
    return "has a blank at its start or end, or two together";
  }
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view at = rest;
    const std::optional<char32_t> c = decodeUtf8(rest);
    if (!c) return std::string("is not UTF-8 text");
    if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) return std::string("holds a control character");
    if (!isLetter(*c) && *c != '$' && *c != ' ') {
      return "holds '" + std::string(at.substr(0, at.size() - rest.size())) +
             "', which would break the journal's syntax";
    }
  }
  return std::nullopt;
}

void requireRecordsWithinFile(const TransactionFileData& file) {
  if (file.recordsInUseWithinFile()) return;
  throw ExportError(file.name + ": its header counts records up to " +
                    std::to_string(file.lastRecordInUse()) + " but the file ends at record " +
                    std::to_string(file.wholeRecords()) +
                    "; it is damaged or no data file of this system (quillbay check tells more)");
}

ExportResult exportJournal(const DriveFiles& drive, const ExportOptions& options,
                           const TextSink* sink) {
  return JournalWriter(drive, options, sink).run();
}

ExportResult exportDrive(const DriveFiles& drive, const ExportOptions& options,
                         const TextSink* sink) {
  switch (options.format) {
    case ExportFormat::Csv:
      return exportCsv(drive, options, sink);
    case ExportFormat::Qif:
      return exportQif(drive, options, sink);
    case ExportFormat::Beancount:
      return exportBeancount(drive, options, sink);
    case ExportFormat::Ledger:
      break;
  }
  return exportJournal(drive, options, sink);
}

}  // namespace qb
