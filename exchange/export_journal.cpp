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
#include "foundation/files/investment_kinds.h"
#include "foundation/files/kinds.h"
#include "platform/cp437.h"
#include "platform/options.h"

namespace qb {
namespace {

constexpr std::string_view kIndent = "    ";
constexpr double kBalanceTolerance = 0.005;
constexpr std::string_view kTaxTag = "    ; tax: yes\n";

// ---------------------------------------------------------------- account names

// One part of an account name from a name of the files: UTF-8, the blanks at either end dropped
// and each run of blanks inside made one (two blanks would end the account name of a posting),
// and ':' (which would start a sub-account) written as '-'. The no-break space of code page 437
// (FFh) counts as a blank: hledger takes it for one.
constexpr char kNoBreakSpace = '\xFF';
std::string accountPart(std::string_view cp437) {
  std::string blanks(trimmedRight(cp437));
  std::replace(blanks.begin(), blanks.end(), kNoBreakSpace, ' ');
  std::string utf8;
  appendCp437AsUtf8(utf8, blanks);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c == ':' ? '-' : c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The labels of one numbered list: checking accounts, the purchase groups of one account, the
// investment accounts.
class Labels {
 public:
  // `named`: the numbers that have a name in the files, with that name (blank ones left out).
  // A name in `reserved` is taken as if another number had it too.
  Labels(std::string fallback, const std::map<int, std::string>& named,
         const std::set<std::string>& reserved = {})
      : fallback_(std::move(fallback)), taken_(reserved) {
    std::map<std::string, int> uses;
    for (const auto& [number, name] : named) ++uses[name];
    for (const auto& [number, name] : named) {
      std::string label = name;
      if (uses[name] > 1 || reserved.count(name) != 0) label += " #" + std::to_string(number);
      taken_.insert(label);
      labels_.emplace(number, std::move(label));
    }
  }

  std::string label(int number) const {
    const auto it = labels_.find(number);
    if (it != labels_.end()) return it->second;
    std::string label = fallback_ + " " + std::to_string(number);
    if (taken_.count(label) != 0) label += " #" + std::to_string(number);
    return label;
  }

 private:
  std::string fallback_;
  std::map<int, std::string> labels_;
  std::set<std::string> taken_;
};

std::map<int, std::string> namedEntries(const NamesFileData* names) {
  std::map<int, std::string> named;
  if (names == nullptr) return named;
  for (int number = 1; number <= names->lastName(); ++number) {
    std::string part = accountPart(names->entry(number));
    if (!part.empty()) named.emplace(number, std::move(part));
  }
  return named;
}

// The purchase groups of an account, with group 0 (none) among them, so that no group called
// so runs together with it.
std::map<int, std::string> groupEntries(const NamesFileData* names) {
  std::map<int, std::string> named = namedEntries(names);
  named.emplace(0, "No group");
  return named;
}

// Checking accounts stand beside the investment accounts under Expenses: and Income:, so no
// checking account may be labelled as their branch.
const std::set<std::string> kReservedAccountLabels = {"Investments"};

// An account of the journal, with the start of its posting lines; `used` once a record posts to
// it, so that the declarations name exactly the accounts the journal uses.
struct JournalAccount {
  std::string path;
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

class JournalAccounts {
 public:
  explicit JournalAccounts(std::string prefix) : prefix_(std::move(prefix)) {}
  JournalAccount& named(const std::string& path) {
    auto [it, added] = byPath_.try_emplace(path);
    if (added) {
      JournalAccount& a = it->second;
      a.path = path;
      a.posting = std::string(kIndent) + path + "  " + prefix_;
      a.virtualPosting = std::string(kIndent) + "(" + path + ")  " + prefix_;
    }
    return it->second;
  }
  void use(JournalAccount& account) {
    if (account.used) return;
    account.used = true;
    used_.push_back(&account);
  }
  std::vector<const JournalAccount*> usedInNameOrder() const {
    std::vector<const JournalAccount*> out(used_.begin(), used_.end());
    std::sort(out.begin(), out.end(),
              [](const JournalAccount* a, const JournalAccount* b) { return a->path < b->path; });
    return out;
  }

 private:
  std::string prefix_;
  std::map<std::string, JournalAccount> byPath_;  // nodes stay put: pointers to them hold
  std::vector<JournalAccount*> used_;
};

// ---------------------------------------------------------------- what each kind posts

// What a record of `kind` posts in `file`, from the kind tables; nullptr for a kind the file
// does not hold, or one that posts nothing (deleted records, skipped bills).
const JournalPostings* postingsFor(DataFileKind file, std::string_view kind) {
  if (file == DataFileKind::Investments) {
    const InvestmentKind* k = findInvestmentKind(kind);
    return k == nullptr ? nullptr : &k->journal;
  }
  const TransactionKind* k = findKind(kind);
  if (k == nullptr || k->journal.to == JournalRole::None) return nullptr;
  const bool held = file == DataFileKind::Bills ? k->inUnpaidFile : k->inAccountFile;
  return held ? &k->journal : nullptr;
}

// The accounts of one checking account's groups by number: a table for the numbers a names
// file can hold, a map for any other a damaged file may bring.
constexpr int kKeptGroups = 128;
struct GroupAccounts {
  std::array<JournalAccount*, kKeptGroups> low{};
  std::map<int, JournalAccount*> other;
};

// The accounts of one checking account.
struct CheckingBook {
  std::string label;
  Labels groups;
  JournalAccount* bank = nullptr;
  JournalAccount* deposits = nullptr;
  JournalAccount* interest = nullptr;
  JournalAccount* transfers = nullptr;
  GroupAccounts expenses;
  GroupAccounts budgets;
};

// The accounts of one investment account.
struct InvestmentBook {
  JournalAccount* held = nullptr;
  JournalAccount* income = nullptr;
  JournalAccount* fees = nullptr;
};

// ---------------------------------------------------------------- the text

// The description from a record's remarks: UTF-8 without the padding. hledger ends a
// description at ';', so one inside is written ','. A text that starts like a status mark or a
// code gets an empty code before it, which both tools read as none. At most kDescriptionRoom.
constexpr size_t kDescriptionRoom = 4 + kMostUtf8BytesPerGlyph * txn::remarks.width;
char* putDescription(char* at, std::string_view remarks, bool codeWritten) {
  std::string_view text = trimmedRight(remarks);
  while (!text.empty() && (text[0] == ' ' || text[0] == '\0')) text.remove_prefix(1);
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
  JournalWriter(const DriveFiles& drive, const ExportOptions& options)
      : drive_(drive),
        options_(options),
        accountLabels_("Account", accountNames(drive), kReservedAccountLabels),
        investmentLabels_(
            "Account",
            namedEntries(drive.investmentAccounts ? &*drive.investmentAccounts : nullptr)),
        prefix_(commodityPrefix(options.commodity)),
        accounts_(prefix_),
        cash_(&accounts_.named("Assets:Cash")),
        outside_(&accounts_.named("Equity:Investment transfers")),
        out_(expectedSize(drive)) {}

  ExportResult run() {
    std::vector<const TransactionFileData*> files;
    for (const auto& [account, file] : drive_.checking) files.push_back(&file);
    if (drive_.bills) files.push_back(&*drive_.bills);
    if (drive_.investments) files.push_back(&*drive_.investments);
    for (const TransactionFileData* file : files) requireRecordsWithinFile(*file);

    for (const TransactionFileData* file : files) noteAccounts(*file);
    writeHead();
    for (const TransactionFileData* file : files) write(*file);
    return ExportResult{out_.take(), std::move(warnings_), records_};
  }

 private:
  static std::map<int, std::string> accountNames(const DriveFiles& drive) {
    std::map<int, std::string> named;
    for (int account = 1; account <= kNamedAccounts; ++account) {
      std::string part = accountPart(drive.accountName(account));
      if (!part.empty()) named.emplace(account, std::move(part));
    }
    return named;
  }

  static size_t expectedSize(const DriveFiles& drive) {
    size_t records = 0;
    for (const auto& [account, file] : drive.checking) records += file.wholeRecords();
    if (drive.bills) records += drive.bills->wholeRecords();
    if (drive.investments) records += drive.investments->wholeRecords();
    return 4096 + records * 112;  // a little more than a record usually takes
  }

  // ------------------------------------------------------------ accounts

  JournalAccount& account(const std::string& path) { return accounts_.named(path); }

  CheckingBook& book(int number) {
    auto it = books_.find(number);
    if (it != books_.end()) return it->second;
    CheckingBook b{accountLabels_.label(number),
                   Labels("Group", groupEntries(drive_.groupsOf(number))),
                   {},
                   {},
                   {},
                   {},
                   {},
                   {}};
    b.bank = &account("Assets:Checking:" + b.label);
    b.deposits = &account("Income:" + b.label + ":Deposits");
    b.interest = &account("Income:" + b.label + ":Interest");
    b.transfers = &account("Transfers:" + b.label);
    return books_.emplace(number, std::move(b)).first->second;
  }

  // The account of a group of one book, found once and then kept by number.
  JournalAccount& groupAccount(CheckingBook& b, GroupAccounts& kept, const char* root, int group) {
    JournalAccount*& slot = group >= 0 && group < kKeptGroups ? kept.low[static_cast<size_t>(group)]
                                                              : kept.other[group];
    if (slot == nullptr) slot = &account(root + b.label + ":" + b.groups.label(group));
    return *slot;
  }

  InvestmentBook& investment(int number) {
    InvestmentBook& a = number >= 0 && number < kKeptGroups
                            ? lowInvestments_[static_cast<size_t>(number)]
                            : investments_[number];
    if (a.held == nullptr) {
      const std::string label = investmentLabels_.label(number);
      a.held = &account("Assets:Investments:" + label);
      a.income = &account("Income:Investments:" + label);
      a.fees = &account("Expenses:Investments:" + label);
    }
    return a;
  }

  // The checking account of `file`'s records: the file's own (nullptr for the investments),
  // and for a bill the one it is paid from.
  CheckingBook* fileBook(const TransactionFileData& file) {
    return file.kind == DataFileKind::Checking ? &book(file.account) : nullptr;
  }
  CheckingBook* bookOf(const TransactionFileData& file, CheckingBook* own, RecordView r) {
    return file.kind == DataFileKind::Bills ? &book(r.checkNumber()) : own;
  }

  JournalAccount& accountFor(JournalRole role, CheckingBook* b, RecordView r) {
    switch (role) {
      case JournalRole::Bank:
        return *b->bank;
      case JournalRole::Group:
        return groupAccount(*b, b->expenses, "Expenses:", r.group());
      case JournalRole::Deposits:
        return *b->deposits;
      case JournalRole::Interest:
        return *b->interest;
      case JournalRole::Cash:
        return *cash_;
      case JournalRole::Budget:
        return groupAccount(*b, b->budgets, "Budget:", r.group());
      case JournalRole::Transfers:
        return *b->transfers;
      case JournalRole::Held:
        return *investment(r.group()).held;
      case JournalRole::InvestmentIncome:
        return *investment(r.group()).income;
      case JournalRole::Fees:
        return *investment(r.group()).fees;
      case JournalRole::None:
      case JournalRole::Outside:
        break;
    }
    return *outside_;
  }

  void noteAccounts(const TransactionFileData& file) {
    CheckingBook* const own = fileBook(file);
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) continue;
      CheckingBook* b = bookOf(file, own, r);
      accounts_.use(accountFor(p->to, b, r));
      if (p->from != JournalRole::None) accounts_.use(accountFor(p->from, b, r));
    }
  }

  // ------------------------------------------------------------ the records

  void warn(const TransactionFileData& file, int record, const std::string& what) {
    warnings_.push_back(file.name + " record " + std::to_string(record) + ": " + what);
  }

  void comment(const std::string& text) { out_.append(std::string(kIndent) + "; " + text + "\n"); }

  // The date of a record; a date that is none at all is also warned of.
  CalendarDate recordDate(const TransactionFileData& file, int n, RecordView r) {
    const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), options_.century);
    if (d.damaged) {
      std::string written, stored;
      appendIsoDate(written, d);
      appendStoredDate(stored, r.month(), r.day(), r.year());
      warn(file, n, "date " + stored + " is no date; written as " + written);
    }
    return d;
  }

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
              book(file.account).label);
    } else if (file.kind == DataFileKind::Bills) {
      section(file.name + ": unpaid bills, as periodic transactions");
    } else {
      section(file.name + ": investment register");
    }
    CheckingBook* const own = fileBook(file);
    double sum = 0.0;  // the balance the records give, as entry keeps it
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      const JournalPostings* p = postingsFor(file.kind, r.kindText());
      if (p == nullptr) {
        warn(file, n,
             "kind \"" + cp437ToUtf8(r.kindText()) + "\" is not one " + holderWords(file.kind) +
                 " holds; left out");
        continue;
      }
      const double value = r.amount();
      if (file.kind == DataFileKind::Checking) {
        sum += signedAmount(findKind(r.kindText())->effect, value);
      }
      const CalendarDate d = recordDate(file, n, r);
      ++records_;
      if (file.kind == DataFileKind::Bills) {
        writeBill(r, d, *p);
      } else {
        writeRecord(file.kind, own, r, value, d, *p);
      }
    }
    if (file.kind != DataFileKind::Checking) return;
    const double balance = file.header().balance;
    if (std::abs(sum - balance) > kBalanceTolerance) {
      warnings_.push_back(file.name + ": the header balance " + decimalText(balance) +
                          " is not what the records give, " + decimalText(sum));
      out_.append("; The header balance of " + file.name + " is " + prefix_ + decimalText(balance) +
                  "; its records give " + prefix_ + decimalText(sum) + ".\n\n");
    }
  }

  // A dated transaction: the date, cleared or not, the code of a check, the description, the
  // tags, then the postings.
  void writeRecord(DataFileKind kind, CheckingBook* b, RecordView r, double value,
                   const CalendarDate& d, const JournalPostings& p) {
    const JournalAccount& to = accountFor(p.to, b, r);
    const JournalAccount* from = p.from == JournalRole::None ? nullptr : &accountFor(p.from, b, r);
    const bool checking = kind == DataFileKind::Checking;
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
  void writeBill(RecordView r, const CalendarDate& due, const JournalPostings& p) {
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
    CheckingBook* payer = &book(r.checkNumber());
    std::string postings = accountFor(p.to, payer, r).posting;
    appendDecimal(postings, r.amount());
    postings += '\n' + accountFor(p.from, payer, r).posting;
    appendDecimal(postings, -r.amount());
    out_.append(postings + "\n\n");
  }

  void section(const std::string& title) { out_.append("; ---- " + title + "\n\n"); }

  // ------------------------------------------------------------ the head

  static std::string trimmedText(std::string_view cp437) {
    std::string_view text = trimmedRight(cp437);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\0')) text.remove_prefix(1);
    return cp437ToUtf8(text);
  }

  static CalendarDate nextDay(CalendarDate d) {
    if (d.day < daysInMonth(d.month, d.year)) {
      ++d.day;
    } else if (d.month < 12) {
      ++d.month, d.day = 1;
    } else if (d.year < 9999) {
      ++d.year, d.month = 1, d.day = 1;
    }
    return d;
  }

  void writeHead() {
    std::string h;
    h += "; Quillbay export of the data drive ";
    h += drive_.drive.empty() ? std::string("(the current directory)") : drive_.drive;
    h += "\n; Files read: ";
    for (size_t i = 0; i < drive_.filesRead.size(); ++i) {
      if (i > 0) h += ", ";
      h += drive_.filesRead[i];
    }
    if (const std::optional<int> century = options_.century) {
      h += "\n; Two-digit years are years " + std::to_string(*century) + "-" +
           std::to_string(*century + 99) + "; a year of 100 (a bill moved on from 99) is " +
           std::to_string(*century + 100) + ".\n";
    } else {
      h += "\n; Two-digit years 00-49 are years 2000-2049 and 50-99 are 1950-1999; a year of 100 "
           "or more\n; (a bill moved on from 99) is 1900 plus it: 100 is 2000.\n";
    }
    h += "; Deleted records are left out. Budget amounts and transfers are virtual postings\n";
    h += "; (--real leaves them out); unpaid bills are periodic transactions (~).\n\n";
    h += "commodity " + std::string(trimmedRight(prefix_)) + "\n    format " + prefix_ +
         "1000.00\n\n";
    const auto declared = accounts_.usedInNameOrder();
    for (const JournalAccount* a : declared) h += "account " + a->path + "\n";
    if (!declared.empty()) h += '\n';
    out_.append(h);
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  Labels accountLabels_;
  Labels investmentLabels_;
  std::string prefix_;  // written before every amount: the commodity
  JournalAccounts accounts_;
  JournalAccount* cash_;
  JournalAccount* outside_;
  std::map<int, CheckingBook> books_;
  std::array<InvestmentBook, kKeptGroups> lowInvestments_{};  // by number, as the groups
  std::map<int, InvestmentBook> investments_;
  TextBuffer out_;
  std::vector<std::string> warnings_;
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

ExportResult exportJournal(const DriveFiles& drive, const ExportOptions& options) {
  return JournalWriter(drive, options).run();
}

ExportResult exportDrive(const DriveFiles& drive, const ExportOptions& options) {
  return options.format == ExportFormat::Csv ? exportCsv(drive, options)
                                             : exportJournal(drive, options);
}

}  // namespace qb
