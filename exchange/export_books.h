// What the exports that write the drive as books (the ledger journal, QIF, Beancount) share:
// the names the numbered lists give their accounts, what each kind of record posts, and the
// record's date and the warnings met on the way.
//
// Names. A name of the files becomes one part of an account name in a form of its writer: the
// journal's (and QIF's) keeps the text in UTF-8 with its blanks made single and ':' written
// '-'; Beancount's keeps only letters and digits, the accented letters of code page 437 as
// their plain ones, each run of anything else one '-', and a capital letter first. A list
// labels every number it is asked for: its name, or "<fallback> <number>" without one, and a
// name that two numbers share after the cleaning (or that is reserved) gets the number added
// on each ("Food #2", "Food-2"), so no two accounts run together.
//
// Accounts. The account a record posts to is made once from the labels (BookAccounts) and then
// found by the numbers the record holds, never by its name, so that a writer's work for each
// record is its text alone.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/output_values.h"
#include "foundation/files/kinds.h"

namespace qb {

using NamePart = std::string (*)(std::string_view cp437);

// The journal's part: UTF-8, blanks at either end dropped, runs of blanks (the no-break space
// too) made one, ':' written '-'.
std::string journalPart(std::string_view cp437);
// Beancount's part: [A-Z0-9][A-Za-z0-9-]*, or "" when the name holds no letter or digit.
std::string beancountPart(std::string_view cp437);

// How one writer forms the labels of a list.
struct LabelForm {
  NamePart part;
  std::string_view blank;      // between the fallback word and the number
  std::string_view numbering;  // before the number added to a name that is not unique
  std::string_view noGroup;    // the label of purchase group 0
  std::string_view outside;    // the account of money from or to outside the investments
};
inline constexpr LabelForm kJournalLabels{journalPart, " ", " #", "No group",
                                          "Equity:Investment transfers"};
inline constexpr LabelForm kBeancountLabels{beancountPart, "-", "-", "No-group",
                                            "Equity:Investment-transfers"};

// The labels of one numbered list: checking accounts, the purchase groups of one account, the
// investment accounts.
class Labels {
 public:
  // `named`: the numbers that have a name in the files, as parts (empty ones left out). A name
  // in `reserved` is taken as if another number had it too.
  Labels(const LabelForm& form, std::string fallback, const std::map<int, std::string>& named,
         const std::set<std::string>& reserved = {});
  std::string label(int number) const;

 private:
  std::string numbered(const std::string& label, int number) const;

  const LabelForm* form_;
  std::string fallback_;
  std::map<int, std::string> labels_;
  std::set<std::string> taken_;
};

// The labels of every list of a drive in one form; a purchase-group list is made when first
// asked for.
class DriveLabels {
 public:
  DriveLabels(const DriveFiles& drive, const LabelForm& form);
  std::string account(int number) const { return accounts_.label(number); }
  std::string investment(int number) const { return investments_.label(number); }
  const Labels& groups(int account);

 private:
  const DriveFiles& drive_;
  const LabelForm& form_;
  Labels accounts_;
  Labels investments_;
  std::map<int, Labels> groups_;
};

// Things kept by a number of a list (a purchase group, an investment account): a table for the
// numbers a names file can hold, a map for any other a damaged file may bring.
template <class T>
class ByNumber {
 public:
  T& operator[](int number) {
    return number >= 0 && number < kInTable ? table_[static_cast<size_t>(number)] : other_[number];
  }

 private:
  static constexpr int kInTable = 128;
  std::array<T, kInTable> table_{};
  std::map<int, T> other_;
};

// The account of the books that `role` stands for, from the labels of the record's checking
// account, purchase group and investment account (each role reads those it needs):
// "Assets:Checking:<account>", "Expenses:<account>:<group>", "Income:<account>:Deposits",
// "Income:<account>:Interest", "Assets:Cash", "Budget:<account>:<group>",
// "Transfers:<account>", "Assets:Investments:<investment>", "Income:Investments:<investment>",
// "Expenses:Investments:<investment>", and the form's `outside`.
struct RoleLabels {
  std::string_view account, group, investment;
};
std::string roleAccount(JournalRole role, const LabelForm& form, const RoleLabels& labels);

// The accounts of the books that a drive's records post to in one form, each made when first
// asked for and numbered in that order: a writer keeps what it needs of each (the start of its
// posting lines, the day it is opened) by that number.
class BookAccounts {
 public:
  BookAccounts(const DriveFiles& drive, const LabelForm& form);
  // The account `role` stands for in record `r` of `file`: of the file's checking account (for a
  // bill of the one it is paid from), the record's purchase group or investment account.
  size_t of(JournalRole role, const TransactionFileData& file, RecordView r) {
    switch (role) {
      case JournalRole::Held:
        return investment(r.group()).held;
      case JournalRole::InvestmentIncome:
        return investment(r.group()).income;
      case JournalRole::Fees:
        return investment(r.group()).fees;
      case JournalRole::Cash:
        return cash_;
      case JournalRole::None:
      case JournalRole::Outside:
        return outside_;
      default:
        break;
    }
    Book& b = book(file.kind == DataFileKind::Bills ? r.checkNumber() : file.account);
    switch (role) {
      case JournalRole::Bank:
        return b.bank;
      case JournalRole::Group:
        return groupAccount(b, b.expenses, role, r.group());
      case JournalRole::Deposits:
        return b.deposits;
      case JournalRole::Interest:
        return b.interest;
      case JournalRole::Budget:
        return groupAccount(b, b.budgets, role, r.group());
      default:
        return b.transfers;
    }
  }
  size_t bankOf(int account) { return book(account).bank; }
  const std::string& checkingLabel(int account) { return book(account).label; }
  const std::string& path(size_t account) const { return paths_[account]->first; }
  size_t size() const { return paths_.size(); }
  // Every account made so far, in the order of their paths.
  std::vector<size_t> inPathOrder() const;

 private:
  struct Book {  // of one checking account
    std::string label;
    const Labels* groups = nullptr;
    size_t bank = 0, deposits = 0, interest = 0, transfers = 0;
    ByNumber<std::optional<size_t>> expenses, budgets;
  };
  struct InvestmentBook {
    bool made = false;
    size_t held = 0, income = 0, fees = 0;
  };

  size_t named(const std::string& path);
  Book& book(int account) {
    return lastBook_ != nullptr && lastAccount_ == account ? *lastBook_ : newBook(account);
  }
  Book& newBook(int account);
  size_t groupAccount(Book& b, ByNumber<std::optional<size_t>>& kept, JournalRole role, int group) {
    std::optional<size_t>& slot = kept[group];
    if (!slot) slot = newGroupAccount(b, role, group);
    return *slot;
  }
  size_t newGroupAccount(Book& b, JournalRole role, int group);
  const InvestmentBook& investment(int number) {
    const InvestmentBook& a = investments_[number];
    return a.made ? a : newInvestment(number);
  }
  const InvestmentBook& newInvestment(int number);

  const LabelForm& form_;
  DriveLabels labels_;
  std::map<std::string, size_t> byPath_;
  std::vector<const std::pair<const std::string, size_t>*> paths_;  // by number
  std::map<int, Book> books_;                                       // by checking account
  Book* lastBook_ = nullptr;  // the one asked for last, which the next record nearly always is
  int lastAccount_ = 0;
  ByNumber<InvestmentBook> investments_;
  size_t cash_, outside_;
};

// What a record of `kind` posts in `file`, from the kind tables; nullptr for a kind the file
// does not hold, or one that posts nothing (deleted records, skipped bills).
const JournalPostings* postingsFor(DataFileKind file, std::string_view kind);

// The transaction files of the drive in the order the exports write them: the checking files
// by number, the bills, the investments. Raises ExportError as requireRecordsWithinFile.
std::vector<const TransactionFileData*> bookFiles(const DriveFiles& drive);
// Room for the text of the drive at about `perRecord` bytes a record.
size_t expectedTextSize(const DriveFiles& drive, size_t perRecord);

// A field without the blanks (spaces and NULs) at either end.
inline std::string_view trimmedField(std::string_view cp437) {
  std::string_view text = trimmedRight(cp437);
  while (!text.empty() && (text[0] == ' ' || text[0] == '\0')) text.remove_prefix(1);
  return text;
}
// The text of a field in UTF-8, without the blanks at either end.
std::string trimmedText(std::string_view cp437);
// The day after `date` (the last day of 9999 stays).
CalendarDate nextDay(CalendarDate date);

// The warnings of one export, each naming the file and record.
class ExportWarnings {
 public:
  void record(const TransactionFileData& file, int record, const std::string& what);
  // The calendar date of a record; one that is no date at all is also warned of.
  CalendarDate recordDate(const TransactionFileData& file, int record, RecordView r,
                          std::optional<int> century);
  // Warns of a kind the file does not hold.
  void unknownKind(const TransactionFileData& file, int record, RecordView r);
  // Warns when a checking file's header balance is not what its records give; true then.
  bool headerBalanceDiffers(const TransactionFileData& file, double recordsGive);
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

// The comment lines (";") at the head of a book: the drive, the files read, the century rule.
std::string bookHeadComment(const DriveFiles& drive, std::optional<int> century);

}  // namespace qb
