/*
 * Turns the names and record kinds of a drive into the accounts that book-style exports post to.
 * Raw names are cleaned by the form's part function, made unique per list by the label classes,
 * and joined into paths by role. BookAccounts numbers each distinct path once and keeps those
 * numbers by checking account, group or investment, so a repeated lookup builds no strings. It
 * refers to the drive and form it was built from, so both must outlive it. The remaining functions
 * pick a kind's postings, gather the files with their record bounds checked, step dates and
 * collect warnings.
 */
#include "exchange/export_books.h"

#include <algorithm>
#include <cmath>

#include "exchange/export.h"
#include "foundation/files/investment_kinds.h"
#include "platform/cp437.h"
#include "platform/options.h"

namespace qb {
namespace {

// The no-break space of code page 437 (FFh) counts as a blank: hledger takes it for one.
constexpr char kNoBreakSpace = '\xFF';

// The plain letters of the accented ones of code page 437 (80h-A5h); "" for the signs among
// them (cent, pound, yen, peseta).
constexpr std::string_view kPlainLetters[] = {
    "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A", "E", "ae", "AE",
    "o", "o", "o", "u", "u", "y", "O", "U", "",  "",  "",  "",  "f", "a", "i", "o", "u", "n",  "N"};
constexpr unsigned char kFirstAccented = 0x80;
constexpr unsigned char kSharpS = 0xE1;

bool isAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Numbers whose name cleans down to nothing are left out, so the labels later give them the
// fallback word. A null `names` gives an empty list, which makes every label a fallback.
std::map<int, std::string> namedEntries(const NamesFileData* names, NamePart part) {
  std::map<int, std::string> named;
  if (names == nullptr) return named;
  for (int number = 1; number <= names->lastName(); ++number) {
    std::string text = part(names->entry(number));
    if (!text.empty()) named.emplace(number, std::move(text));
  }
  return named;
}

std::map<int, std::string> accountNames(const DriveFiles& drive, NamePart part) {
  std::map<int, std::string> named;
  for (int account = 1; account <= kNamedAccounts; ++account) {
    std::string text = part(drive.accountName(account));
    if (!text.empty()) named.emplace(account, std::move(text));
  }
  return named;
}

// Checking accounts stand beside the investment accounts under Expenses: and Income:, so no
// checking account may be labelled as their branch.
const std::set<std::string> kReservedAccountLabels = {"Investments"};

}  // namespace

// The bytes are compared one at a time after conversion; this works because every byte of a
// multi-byte UTF-8 character is 80h or above and so never equals a blank or ':'. "  Gas : Oil "
// becomes "Gas - Oil".
std::string journalPart(std::string_view cp437) {
  std::string blanks(trimmedRight(cp437));
  // Done before the conversion, while the no-break space is still one byte; in UTF-8 it takes two
  // and the loop below would not see it as a blank.
  std::replace(blanks.begin(), blanks.end(), kNoBreakSpace, ' ');
  std::string utf8;
  appendCp437AsUtf8(utf8, blanks);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      // ':' parts the levels of an account path, so one left in a name would add a level.
      out += c == ':' ? '-' : c;
    }
  }
  // A no-break space at the end outlives the trimming above and is a blank by now. Runs are
  // already single, so one removal is enough.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A gap is only remembered, and written as '-' when the next letter arrives, so none can stand at
// either end. "Caf\x82 & Bar" gives "Cafe-Bar": 82h is entry 2 of the table, "e", and the three
// characters between the words make one '-'.
std::string beancountPart(std::string_view cp437) {
  std::string out;
  bool gap = false;  // something that is no letter or digit since the last one
  auto add = [&](std::string_view letters) {
    if (letters.empty()) {
      gap = true;
      return;
    }
    if (gap && !out.empty()) out += '-';
    gap = false;
    out += letters;
  };
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (isAsciiAlnum(c)) {
      add(std::string_view(&c, 1));
    } else if (byte >= kFirstAccented && byte < kFirstAccented + std::size(kPlainLetters)) {
      add(kPlainLetters[byte - kFirstAccented]);
    } else if (byte == kSharpS) {
      add("ss");
    } else {
      add({});
    }
  }
  // Runs last because the first letter may come from the table: a name starting with 91h begins
  // "ae" and ends up "Ae".
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

// Counts the uses of each name first, so that every holder of a shared name gets its number, not
// just the later ones: accounts 1 and 4 both called "Joint" become "Joint #1" and "Joint #4" in
// the journal form. `taken_` starts with the reserved names and collects each label given, for
// label() to test fallbacks against.
Labels::Labels(const LabelForm& form, std::string fallback, const std::map<int, std::string>& named,
               const std::set<std::string>& reserved)
    : form_(&form), fallback_(std::move(fallback)), taken_(reserved) {
  std::map<std::string, int> uses;
  for (const auto& [number, name] : named) ++uses[name];
  for (const auto& [number, name] : named) {
    std::string label = name;
    if (uses[name] > 1 || reserved.count(name) != 0) label = numbered(label, number);
    taken_.insert(label);
    labels_.emplace(number, std::move(label));
  }
}

std::string Labels::numbered(const std::string& label, int number) const {
  return label + std::string(form_->numbering) + std::to_string(number);
}

std::string Labels::label(int number) const {
  const auto it = labels_.find(number);
  if (it != labels_.end()) return it->second;
  std::string label = fallback_ + std::string(form_->blank) + std::to_string(number);
  // A real name may read like a fallback: if account 2 is called "Account 5", the unnamed account
  // 5 becomes "Account 5 #5".
  if (taken_.count(label) != 0) label = numbered(label, number);
  return label;
}

DriveLabels::DriveLabels(const DriveFiles& drive, const LabelForm& form)
    : drive_(drive),
      form_(form),
      accounts_(form, "Account", accountNames(drive, form.part), kReservedAccountLabels),
      investments_(form, "Account",
                   namedEntries(drive.investmentAccounts ? &*drive.investmentAccounts : nullptr,
                                form.part)) {}

// The returned reference stays valid while other lists are added, since map nodes do not move;
// BookAccounts keeps a pointer to it.
const Labels& DriveLabels::groups(int account) {
  auto it = groups_.find(account);
  if (it == groups_.end()) {
    // Group 0 (none) is among them, so that no group called so runs together with it.
    std::map<int, std::string> named = namedEntries(drive_.groupsOf(account), form_.part);
    // Number 0 is still free, as namedEntries starts at 1. If group 5 is itself called "No group",
    // the two become "No group #0" and "No group #5".
    named.emplace(0, std::string(form_.noGroup));
    it = groups_.emplace(account, Labels(form_, "Group", named)).first;
  }
  return it->second;
}

std::string roleAccount(JournalRole role, const LabelForm& form, const RoleLabels& l) {
  const std::string account(l.account), group(l.group), investment(l.investment);
  switch (role) {
    case JournalRole::Bank:
      return "Assets:Checking:" + account;
    case JournalRole::Group:
      return "Expenses:" + account + ":" + group;
    case JournalRole::Deposits:
      return "Income:" + account + ":Deposits";
    case JournalRole::Interest:
      return "Income:" + account + ":Interest";
    case JournalRole::Cash:
      return "Assets:Cash";
    case JournalRole::Budget:
      return "Budget:" + account + ":" + group;
    case JournalRole::Transfers:
      return "Transfers:" + account;
    case JournalRole::Held:
      return "Assets:Investments:" + investment;
    case JournalRole::InvestmentIncome:
      return "Income:Investments:" + investment;
    case JournalRole::Fees:
      return "Expenses:Investments:" + investment;
    case JournalRole::None:
    case JournalRole::Outside:
      break;
  }
  return std::string(form.outside);
}

// `cash_` and `outside_` are filled through named(), which needs `byPath_` and `paths_` already
// built, so they must stay declared after those two. They take numbers 0 and 1, and are listed
// even if no record posts to them.
BookAccounts::BookAccounts(const DriveFiles& drive, const LabelForm& form)
    : form_(form),
      labels_(drive, form),
      cash_(named(roleAccount(JournalRole::Cash, form, {}))),
      outside_(named(std::string(form.outside))) {}

// A new path gets the count of paths so far as its number, which is also its index in `paths_`; a
// known path returns its old number. `paths_` points at the map's own entries, which stay in place
// as more are inserted.
size_t BookAccounts::named(const std::string& path) {
  const auto [it, added] = byPath_.try_emplace(path, paths_.size());
  if (added) paths_.push_back(&*it);
  return it->second;
}

BookAccounts::Book& BookAccounts::newBook(int account) {
  auto [it, added] = books_.try_emplace(account);
  Book& b = it->second;
  if (added) {
    b.label = labels_.account(account);
    b.groups = &labels_.groups(account);
    // Holds views into `b.label`, so the label must be set before this and not change while the
    // paths are made.
    const RoleLabels l{b.label, {}, {}};
    b.bank = named(roleAccount(JournalRole::Bank, form_, l));
    b.deposits = named(roleAccount(JournalRole::Deposits, form_, l));
    b.interest = named(roleAccount(JournalRole::Interest, form_, l));
    b.transfers = named(roleAccount(JournalRole::Transfers, form_, l));
  }
  // The pointer survives later insertions into `books_` because map nodes do not move. It is set
  // for a book found again too, so that book()'s shortcut follows the last account asked for.
  lastBook_ = &b;
  lastAccount_ = account;
  return b;
}

size_t BookAccounts::newGroupAccount(Book& b, JournalRole role, int group) {
  return named(roleAccount(role, form_, {b.label, b.groups->label(group), {}}));
}

const BookAccounts::InvestmentBook& BookAccounts::newInvestment(int number) {
  InvestmentBook& a = investments_[number];
  // Kept in a local string because RoleLabels holds only views, and label() returns a temporary.
  const std::string label = labels_.investment(number);
  const RoleLabels l{{}, {}, label};
  a.held = named(roleAccount(JournalRole::Held, form_, l));
  a.income = named(roleAccount(JournalRole::InvestmentIncome, form_, l));
  a.fees = named(roleAccount(JournalRole::Fees, form_, l));
  a.made = true;
  return a;
}

// The result holds account numbers, not ranks. The order is that of the path's bytes, so capitals
// come before small letters.
std::vector<size_t> BookAccounts::inPathOrder() const {
  std::vector<size_t> order;
  order.reserve(byPath_.size());
  for (const auto& [path, number] : byPath_) order.push_back(number);
  return order;
}

// Investment records have a kind table of their own. For the others, a kind must also be marked as
// held by the file at hand: one known only to the account files gives nullptr for the bills.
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

// The pointers lead into `drive`, which must outlive them. Every file is checked before the list
// is returned, so a bad one raises before a caller writes any record.
std::vector<const TransactionFileData*> bookFiles(const DriveFiles& drive) {
  std::vector<const TransactionFileData*> files;
  for (const auto& [account, file] : drive.checking) files.push_back(&file);
  if (drive.bills) files.push_back(&*drive.bills);
  if (drive.investments) files.push_back(&*drive.investments);
  for (const TransactionFileData* file : files) requireRecordsWithinFile(*file);
  return files;
}

// An estimate: 4096 bytes for the head plus the records, so 1000 records at 200 bytes give 204096.
size_t expectedTextSize(const DriveFiles& drive, size_t perRecord) {
  size_t records = 0;
  for (const auto& [account, file] : drive.checking) records += file.wholeRecords();
  if (drive.bills) records += drive.bills->wholeRecords();
  if (drive.investments) records += drive.investments->wholeRecords();
  return 4096 + records * perRecord;
}

std::string trimmedText(std::string_view cp437) { return cp437ToUtf8(trimmedField(cp437)); }

// 31 December 2024 fails the day and month tests and becomes 1 January 2025.
CalendarDate nextDay(CalendarDate d) {
  if (d.day < daysInMonth(d.month, d.year)) {
    ++d.day;
  } else if (d.month < 12) {
    ++d.month, d.day = 1;
  } else if (d.year < 9999) {
    ++d.year, d.month = 1, d.day = 1;
  }
  return d;
}

void ExportWarnings::record(const TransactionFileData& file, int record, const std::string& what) {
  lines_.push_back(file.name + " record " + std::to_string(record) + ": " + what);
}

// A damaged date is still returned, so the record can be written; the warning shows both the
// stored digits and the date used instead.
CalendarDate ExportWarnings::recordDate(const TransactionFileData& file, int n, RecordView r,
                                        std::optional<int> century) {
  const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), century);
  if (d.damaged) {
    std::string written, stored;
    appendIsoDate(written, d);
    appendStoredDate(stored, r.month(), r.day(), r.year());
    record(file, n, "date " + stored + " is no date; written as " + written);
  }
  return d;
}

// Only notes the record; leaving it out is up to the caller.
void ExportWarnings::unknownKind(const TransactionFileData& file, int n, RecordView r) {
  record(file, n,
         "kind \"" + cp437ToUtf8(r.kindText()) + "\" is not one " + holderWords(file.kind) +
             " holds; left out");
}

bool ExportWarnings::headerBalanceDiffers(const TransactionFileData& file, double recordsGive) {
  constexpr double kBalanceTolerance = 0.005;
  const double balance = file.header().balance;
  // Half a cent absorbs the rounding of summed doubles, while a whole cent off is reported. A
  // balance that is not a number fails this test and so is reported too.
  if (std::abs(recordsGive - balance) <= kBalanceTolerance) return false;
  lines_.push_back(file.name + ": the header balance " + decimalText(balance) +
                   " is not what the records give, " + decimalText(recordsGive));
  return true;
}

// Each line must start with ';' to stay a comment, and both branches end the last one with a
// newline. A century of 1950 gives "1950-2049", with a year of 100 as 2050.
std::string bookHeadComment(const DriveFiles& drive, std::optional<int> century) {
  std::string h;
  h += "; Quillbay export of the data drive ";
  h += drive.drive.empty() ? std::string("(the current directory)") : drive.drive;
  h += "\n; Files read: ";
  for (size_t i = 0; i < drive.filesRead.size(); ++i) {
    if (i > 0) h += ", ";
    h += drive.filesRead[i];
  }
  if (century) {
    h += "\n; Two-digit years are years " + std::to_string(*century) + "-" +
         std::to_string(*century + 99) + "; a year of 100 (a bill moved on from 99) is " +
         std::to_string(*century + 100) + ".\n";
  } else {
    h += "\n; Two-digit years 00-49 are years 2000-2049 and 50-99 are 1950-1999; a year of 100 "
         "or more\n; (a bill moved on from 99) is 1900 plus it: 100 is 2000.\n";
  }
  return h;
}

}  // namespace qb
