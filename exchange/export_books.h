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
#pragma once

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

// What a record of `kind` posts in `file`, from the kind tables; nullptr for a kind the file
// does not hold, or one that posts nothing (deleted records, skipped bills).
const JournalPostings* postingsFor(DataFileKind file, std::string_view kind);

// The transaction files of the drive in the order the exports write them: the checking files
// by number, the bills, the investments. Raises ExportError as requireRecordsWithinFile.
std::vector<const TransactionFileData*> bookFiles(const DriveFiles& drive);
// Room for the text of the drive at about `perRecord` bytes a record.
size_t expectedTextSize(const DriveFiles& drive, size_t perRecord);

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
