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
// Flow: the body is written file by file while the accounts it posts to are noted; the head
// (what was read, the commodity, the account declarations) is written last and put before it.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/export.h"
#include "platform/cp437.h"
#include "platform/options.h"

namespace qb {
namespace {

constexpr std::string_view kIndent = "    ";
constexpr double kBalanceTolerance = 0.005;

// ---------------------------------------------------------------- account names

// One part of an account name from a name of the files: UTF-8, the blanks at either end dropped
// and each run of blanks inside made one (two blanks would end the account name of a posting),
// and ':' (which would start a sub-account) written as '-'.
std::string accountPart(std::string_view cp437) {
  std::string utf8;
  appendCp437AsUtf8(utf8, trimmedRight(cp437));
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
  Labels(std::string fallback, const std::map<int, std::string>& named)
      : fallback_(std::move(fallback)) {
    std::map<std::string, int> uses;
    for (const auto& [number, name] : named) ++uses[name];
    for (const auto& [number, name] : named) {
      std::string label = name;
      if (uses[name] > 1) label += " #" + std::to_string(number);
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

std::map<int, std::string> namedEntries(const NamesFileData* names, int zeroLabelNumber = -1) {
  std::map<int, std::string> named;
  if (names == nullptr) return named;
  for (int number = 1; number <= names->lastName(); ++number) {
    std::string part = accountPart(names->entry(number));
    if (!part.empty() && number != zeroLabelNumber) named.emplace(number, std::move(part));
  }
  return named;
}

// An account of the journal; `used` once a posting has gone to it, so that the declarations at
// the top name exactly the accounts the journal uses, in the order of their first use.
struct JournalAccount {
  std::string path;
  bool used = false;
};

class JournalAccounts {
 public:
  JournalAccount& named(const std::string& path) {
    auto [it, added] = byPath_.try_emplace(path);
    if (added) it->second.path = path;
    return it->second;
  }
  void use(JournalAccount& account) {
    if (account.used) return;
    account.used = true;
    order_.push_back(&account);
  }
  const std::vector<JournalAccount*>& usedInOrder() const { return order_; }

 private:
  std::map<std::string, JournalAccount> byPath_;  // nodes stay put: pointers to them hold
  std::vector<JournalAccount*> order_;
};

// The accounts of one checking account.
struct CheckingBook {
  std::string label;
  Labels groups;
  JournalAccount* bank = nullptr;
  JournalAccount* deposits = nullptr;
  JournalAccount* interest = nullptr;
  JournalAccount* transfers = nullptr;
  std::map<int, JournalAccount*> expenses;
  std::map<int, JournalAccount*> budgets;
};

// ---------------------------------------------------------------- the writer

class JournalWriter {
 public:
  JournalWriter(const DriveFiles& drive, const ExportOptions& options)
      : drive_(drive),
        options_(options),
        accountLabels_("Account", accountNames(drive)),
        investmentLabels_(
            "Account",
            namedEntries(drive.investmentAccounts ? &*drive.investmentAccounts : nullptr)) {}

  ExportResult run() {
    for (const auto& [account, file] : drive_.checking) requireRecordsWithinFile(file);
    if (drive_.bills) requireRecordsWithinFile(*drive_.bills);
    if (drive_.investments) requireRecordsWithinFile(*drive_.investments);

    size_t records = 0;
    for (const auto& [account, file] : drive_.checking) records += file.wholeRecords();
    if (drive_.bills) records += drive_.bills->wholeRecords();
    if (drive_.investments) records += drive_.investments->wholeRecords();
    body_.reserve(records * 160);

    for (const auto& [account, file] : drive_.checking) writeChecking(file);
    if (drive_.bills) writeBills(*drive_.bills);
    if (drive_.investments) writeInvestments(*drive_.investments);

    ExportResult result;
    result.text = head();
    result.text += body_;
    result.warnings = std::move(warnings_);
    return result;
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

  // ------------------------------------------------------------ accounts

  JournalAccount& account(const std::string& path) { return accounts_.named(path); }

  CheckingBook& book(int number) {
    auto it = books_.find(number);
    if (it != books_.end()) return it->second;
    std::map<int, std::string> groupNames = namedEntries(drive_.groupsOf(number));
    CheckingBook b{
        accountLabels_.label(number), Labels("Group", groupNames), {}, {}, {}, {}, {}, {}};
    b.bank = &account("Assets:Checking:" + b.label);
    b.deposits = &account("Income:" + b.label + ":Deposits");
    b.interest = &account("Income:" + b.label + ":Interest");
    b.transfers = &account("Transfers:" + b.label);
    return books_.emplace(number, std::move(b)).first->second;
  }

  static std::string groupLabel(const CheckingBook& b, int group) {
    return group == 0 ? std::string("No group") : b.groups.label(group);
  }

  JournalAccount& expense(CheckingBook& b, int group) {
    JournalAccount*& a = b.expenses[group];
    if (a == nullptr) a = &account("Expenses:" + b.label + ":" + groupLabel(b, group));
    return *a;
  }

  JournalAccount& budget(CheckingBook& b, int group) {
    JournalAccount*& a = b.budgets[group];
    if (a == nullptr) a = &account("Budget:" + b.label + ":" + groupLabel(b, group));
    return *a;
  }

  JournalAccount& investmentAccount(const char* root, int number) {
    std::string path = std::string(root) + investmentLabels_.label(number);
    return account(path);
  }

  // ------------------------------------------------------------ lines

  void warn(const TransactionFileData& file, int record, const std::string& what) {
    warnings_.push_back(file.name + " record " + std::to_string(record) + ": " + what);
  }

  void comment(std::string_view text) {
    body_ += kIndent;
    body_ += "; ";
    body_ += text;
    body_ += '\n';
  }

  // The description from a record's remarks: UTF-8 without the padding. hledger ends a
  // description at ';', so one inside is written ','. A text that starts like a status mark
  // or a code gets an empty code before it, which both tools read as none.
  void description(std::string_view remarks, bool codeWritten) {
    std::string_view text = trimmedRight(remarks);
    const size_t first = text.find_first_not_of(std::string_view(" \0", 2));
    if (first == std::string_view::npos) return;
    text.remove_prefix(first);
    body_ += ' ';
    if (!codeWritten && (text[0] == '*' || text[0] == '!' || text[0] == '(')) body_ += "() ";
    const size_t start = body_.size();
    appendCp437AsUtf8(body_, text);
    for (size_t i = start; i < body_.size(); ++i) {
      if (body_[i] == ';') body_[i] = ',';
    }
  }

  // The date of a record; a day past its month's end is noted with the date as stored, a date
  // that is none at all also warned of.
  CalendarDate recordDate(const TransactionFileData& file, int n, RecordView r) {
    const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), options_.century);
    if (d.damaged) {
      std::string written;
      appendIsoDate(written, d);
      std::string stored;
      appendStoredDate(stored, r.month(), r.day(), r.year());
      warn(file, n, "date " + stored + " is no date; written as " + written);
    }
    return d;
  }

  void storedDateNote(RecordView r, const CalendarDate& d) {
    if (!d.adjusted && !d.damaged) return;
    body_ += kIndent;
    body_ += "; stored-date: ";
    appendStoredDate(body_, r.month(), r.day(), r.year());
    body_ += '\n';
  }

  void beginTransaction(const CalendarDate& d, bool cleared, const int16_t* code,
                        std::string_view remarks) {
    appendIsoDate(body_, d);
    if (cleared) body_ += " *";
    if (code != nullptr) {
      body_ += " (";
      body_ += std::to_string(*code);
      body_ += ')';
    }
    description(remarks, code != nullptr);
    body_ += '\n';
  }

  void amount(double value) {
    body_ += "  $";
    appendDecimal(body_, value);
    body_ += '\n';
  }

  void posting(JournalAccount& a, double value) {
    accounts_.use(a);
    body_ += kIndent;
    body_ += a.path;
    amount(value);
  }

  void virtualPosting(JournalAccount& a, double value) {
    accounts_.use(a);
    body_ += kIndent;
    body_ += '(';
    body_ += a.path;
    body_ += ')';
    amount(value);
  }

  // `value` from `from` to `to`; every amount written out, so each transaction balances exactly.
  void move(JournalAccount& to, JournalAccount& from, double value) {
    posting(to, value);
    posting(from, -value);
    body_ += '\n';
  }

  void section(const std::string& title) {
    body_ += "; ---- ";
    body_ += title;
    body_ += "\n\n";
  }

  // ------------------------------------------------------------ the files

  void writeChecking(const TransactionFileData& file) {
    CheckingBook& b = book(file.account);
    section(file.name + ": checking account " + std::to_string(file.account) + ", " + b.label);
    JournalAccount& cash = account("Assets:Cash");
    const double sum = signedSumOfRecords(file);
    const double balance = file.header().balance;
    if (std::abs(sum - balance) > kBalanceTolerance) {
      warnings_.push_back(file.name + ": the header balance " + decimalText(balance) +
                          " is not what the records give, " + decimalText(sum));
      body_ += "; The header balance is $" + decimalText(balance) + "; the records give $" +
               decimalText(sum) + ".\n\n";
    }

    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      const char kind = r.kind();
      if (kind == 'Z') continue;
      if (kind != 'C' && kind != 'W' && kind != 'R' && kind != 'D' && kind != 'I' && kind != 'P' &&
          kind != 'B' && kind != 'T') {
        warn(file, n,
             "kind \"" + cp437ToUtf8(r.kindText()) +
                 "\" is not one a checking file holds; left out");
        continue;
      }
      const CalendarDate d = recordDate(file, n, r);
      const int16_t number = r.checkNumber();
      beginTransaction(d, r.verifiedFlag() == 'Y', kind == 'C' ? &number : nullptr, r.remarks());
      if (r.taxFlag() == 'Y') comment("tax: yes");
      storedDateNote(r, d);
      const double value = r.amount();
      switch (kind) {
        case 'C':
        case 'W':
          move(expense(b, r.group()), *b.bank, value);
          break;
        case 'R':
          move(*b.bank, expense(b, r.group()), value);
          break;
        case 'D':
          move(*b.bank, *b.deposits, value);
          break;
        case 'I':
          move(*b.bank, *b.interest, value);
          break;
        case 'P':
          move(expense(b, r.group()), cash, value);
          break;
        case 'B':
          virtualPosting(budget(b, r.group()), value);
          body_ += '\n';
          break;
        default:  // 'T'
          virtualPosting(*b.transfers, value);
          body_ += '\n';
          break;
      }
    }
  }

  void writeBills(const TransactionFileData& file) {
    section(file.name + ": unpaid bills, as periodic transactions");
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == 'Z') continue;
      if (r.kind() != 'U') {
        warn(
            file, n,
            "kind \"" + cp437ToUtf8(r.kindText()) + "\" is not one the bills file holds; left out");
        continue;
      }
      const CalendarDate due = recordDate(file, n, r);
      std::string monthStart;
      appendIsoDate(monthStart, CalendarDate{due.year, due.month, 1});
      switch (r.taxFlag()) {
        case 'M':
          body_ += "~ monthly from " + monthStart + '\n';
          break;
        case 'Y':
          body_ += "~ every 12 months from " + monthStart + '\n';
          break;
        default:
          body_ += "~ daily from ";
          appendIsoDate(body_, due);
          body_ += " to ";
          appendIsoDate(body_, nextDay(due));
          body_ += '\n';
          break;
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
      storedDateNote(r, due);
      CheckingBook& payer = book(r.checkNumber());
      move(expense(payer, r.group()), *payer.bank, r.amount());
    }
  }

  void writeInvestments(const TransactionFileData& file) {
    section(file.name + ": investment register");
    JournalAccount& outside = account("Equity:Investment transfers");
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      const char kind = r.kind();
      if (kind == 'Z') continue;
      if (kind != 'P' && kind != 'S' && kind != 'R' && kind != 'I' && kind != 'F') {
        warn(file, n,
             "kind \"" + cp437ToUtf8(r.kindText()) +
                 "\" is not one the investment file holds; left out");
        continue;
      }
      const CalendarDate d = recordDate(file, n, r);
      beginTransaction(d, false, nullptr, r.remarks());
      storedDateNote(r, d);
      const int number = r.group();
      JournalAccount& held = investmentAccount("Assets:Investments:", number);
      const double value = r.amount();
      switch (kind) {
        case 'P':
          move(held, outside, value);
          break;
        case 'S':
          move(outside, held, value);
          break;
        case 'R':
          move(held, investmentAccount("Income:Investments:", number), value);
          break;
        case 'I':
          move(outside, investmentAccount("Income:Investments:", number), value);
          break;
        default:  // 'F'
          move(investmentAccount("Expenses:Investments:", number), outside, value);
          break;
      }
    }
  }

  // ------------------------------------------------------------ the head

  static std::string trimmedText(std::string_view cp437) {
    std::string_view text = trimmedRight(cp437);
    const size_t first = text.find_first_not_of(std::string_view(" \0", 2));
    if (first == std::string_view::npos) return {};
    return cp437ToUtf8(text.substr(first));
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

  std::string head() const {
    std::string h;
    h += "; Quillbay export of the data drive ";
    h += drive_.drive.empty() ? std::string("(the current directory)") : drive_.drive;
    h += "\n; Files read: ";
    for (size_t i = 0; i < drive_.filesRead.size(); ++i) {
      if (i > 0) h += ", ";
      h += drive_.filesRead[i];
    }
    const int century = options_.century;
    h += "\n; Two-digit years are years " + std::to_string(century) + "-" +
         std::to_string(century + 99) + "; a year of 100 (a bill moved on from 99) is " +
         std::to_string(century + 100) + ".\n";
    h += "; Deleted records are left out. Budget amounts and transfers are virtual postings\n";
    h += "; (--real leaves them out); unpaid bills are periodic transactions (~).\n\n";
    h += "commodity $\n    format $1000.00\n\n";
    std::vector<const JournalAccount*> declared(accounts_.usedInOrder().begin(),
                                                accounts_.usedInOrder().end());
    std::sort(declared.begin(), declared.end(),
              [](const JournalAccount* a, const JournalAccount* b) { return a->path < b->path; });
    for (const JournalAccount* a : declared) h += "account " + a->path + "\n";
    if (!declared.empty()) h += '\n';
    return h;
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  Labels accountLabels_;
  Labels investmentLabels_;
  JournalAccounts accounts_;
  std::map<int, CheckingBook> books_;
  std::string body_;
  std::vector<std::string> warnings_;
};

}  // namespace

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
