// The import's plan is a pure function of the statement, the rules and the register's files as
// read, so a dry run and a real run decide exactly alike and the tests can look at a plan
// without a drive; writing it is a separate, short step whose order is the whole of its safety
// (records, then header, then the ids).
#include "exchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "exchange/backup.h"
#include "exchange/csv_statement.h"
#include "exchange/drive_files.h"
#include "exchange/ofx_statement.h"
#include "exchange/output_values.h"
#include "foundation/files/kinds.h"
#include "foundation/files/pending_save.h"
#include "foundation/files/scope_guard.h"
#include "foundation/values/dates.h"
#include "foundation/values/text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

constexpr int kPayeeWidth = static_cast<int>(txn::remarks.width);
constexpr int kHighestRecord = INT16_MAX;  // record numbers are int16: the header's nextRecord
constexpr int kHighestCheckNumber = INT16_MAX;
constexpr int kMostGroups = 99;
constexpr char kCheck = 'C', kWithdrawal = 'W', kDeposit = 'D', kDeleted = 'Z';
constexpr std::string_view kIdsHeading =
    "# The bank's ids of the transactions imported into this register: record number, id.";

// ------------------------------------------------------------------ texts
std::string twoDigits(int n) {
  const std::string s = std::to_string(n % 100);
  return s.size() == 1 ? "0" + s : s;
}

std::string dateText(const TransactionRecord& r) {
  std::string text;
  appendStoredDate(text, r.month, r.day, r.year);
  return text;
}

std::string fullDateText(const StatementTransaction& t) {
  return twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + std::to_string(t.year);
}

std::string amountText(double amount) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  return buffer;
}

std::string accountWords(int account) { return "account " + std::to_string(account); }

// ------------------------------------------------------------------ matching the register
// What makes two entries the same transaction: the day, the amount to the cent, whether money
// went in or out, and the payee as stored, letter case and trailing blanks aside.
using EntryKey = std::tuple<int, int, int, long long, BalanceEffect, std::string>;

std::string payeeKey(std::string_view remarks) {
  std::string key(trimmedRight(remarks));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

EntryKey keyOf(const TransactionRecord& r, BalanceEffect effect, std::string_view remarks) {
  return {r.year, r.month, r.day, std::llround(r.amount * 100), effect, payeeKey(remarks)};
}
EntryKey keyOf(const TransactionRecord& r, BalanceEffect effect) {
  return keyOf(r, effect, r.remarks);
}

std::string blanksCut(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The check number a register can store from a statement's text: its digits, 1-32767; 0 when
// the text is no such number (a bank's reference, or a number too large for the field).
int16_t storableCheckNumber(std::string_view text) {
  const std::string number = blanksCut(std::string(text));
  if (number.empty() ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  const size_t first = number.find_first_not_of('0');
  if (first == std::string::npos || number.size() - first > 5) return 0;
  int value = 0;
  std::from_chars(number.data() + first, number.data() + number.size(), value);
  return value <= kHighestCheckNumber ? static_cast<int16_t>(value) : 0;
}

// The live records of the register by what they are, each with its record numbers (the last
// first, so that the first one is taken first).
std::map<EntryKey, std::vector<int>> registerEntries(const TransactionFileData& file,
                                                     int nextRecord) {
  std::map<EntryKey, std::vector<int>> entries;
  for (int n = kFirstTransactionRecord; n < nextRecord; ++n) {
    const TransactionRecord r = unpackRecord(file.record(n).data());
    const TransactionKind* kind = findKind(r.kind);
    if (kind == nullptr || kind->letter == kDeleted) continue;
    entries[keyOf(r, kind->effect)].push_back(n);
  }
  for (auto& [key, records] : entries) std::reverse(records.begin(), records.end());
  return entries;
}

struct KeptId {
  int record;
  std::string id;
};

std::vector<KeptId> keptIds(const std::string& text) {
  std::vector<KeptId> ids;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    int record = 0;
    const auto [after, ec] = std::from_chars(line.data(), line.data() + line.size(), record);
    const size_t used = static_cast<size_t>(after - line.data());
    if (ec != std::errc() || used + 1 >= line.size() || line[used] != ' ') continue;
    ids.push_back({record, std::string(line.substr(used + 1))});
  }
  return ids;
}

// ------------------------------------------------------------------ one transaction
class Planner {
 public:
  Planner(const Statement& statement, const ImportRules& rules, const RegisterFiles& files,
          const ImportOptions& options)
      : statement_(statement), rules_(rules), files_(files), options_(options) {}

  ImportPlan plan() {
    plan_.before = files_.checking.header();
    highestGroup_ = std::min(files_.nameCount - 2, kMostGroups);
    checkGroups();
    inRegister_ = registerEntries(files_.checking, plan_.before.nextRecord);
    for (const KeptId& kept : keptIds(files_.ids)) {
      if (kept.record >= kFirstTransactionRecord && kept.record < plan_.before.nextRecord) {
        keptIds_.push_back(kept);
        knownIds_.emplace(kept.id, kept.record);
      }
    }
    plan_.notes = statement_.notes;
    const std::vector<StatementTransaction>& txns = statement_.transactions;
    for (const StatementTransaction& t : txns) {
      if (!t.id.empty()) lineOfId_.emplace(t.id, t.line);
    }
    for (const StatementTransaction& t : txns) {
      if (t.correction != Correction::None && lineOfId_.count(t.corrects) > 0) {
        correctedHere_.emplace(t.corrects, t.line);
      }
    }

    // Judged in the file's order, so that a refusal names the first line at fault (the
    // corrections after the transactions they may correct); written in date order.
    plan_.entries.resize(txns.size());
    for (const bool corrections : {false, true}) {
      for (size_t i = 0; i < txns.size(); ++i) {
        if ((txns[i].correction != Correction::None) == corrections) {
          plan_.entries[i] = entryFor(txns[i]);
        }
      }
    }
    std::stable_sort(plan_.entries.begin(), plan_.entries.end(), [](const auto& a, const auto& b) {
      return std::tie(a.source.year, a.source.month, a.source.day) <
             std::tie(b.source.year, b.source.month, b.source.day);
    });
    write();
    return std::move(plan_);
  }

 private:
  [[noreturn]] void fail(const StatementTransaction& t, const std::string& what) const {
    throw importErrorAt(statement_.file, t.line, what);
  }

  std::string groupsAccepted() const {
    return highestGroup_ == 1 ? "only group 1 is accepted"
                              : "groups 1-" + std::to_string(highestGroup_) + " are accepted";
  }

  // --group and the groups of the rules, as the entry screen takes a group typed.
  void checkGroups() const {
    if (options_.group && (*options_.group < 1 || *options_.group > highestGroup_)) {
      throw ImportError("--group " + std::to_string(*options_.group) + ": " +
                        accountWords(options_.account) + " has no purchase group " +
                        std::to_string(*options_.group) + " (" + groupsAccepted() + ")");
    }
    for (const GroupRule& rule : rules_.groups) {
      if (rule.group > highestGroup_) {
        throw importErrorAt(rules_.file, rule.line,
                            accountWords(options_.account) + " has no purchase group " +
                                std::to_string(rule.group) + " (" + groupsAccepted() + ")");
      }
    }
  }

  // A correction: refused when what it corrects is in the register, which an import cannot
  // change; a deletion is passed over; a replacement goes on as a transaction of its own.
  void correct(PlannedEntry& e) {
    const StatementTransaction& t = e.source;
    std::optional<int> record;
    if (const auto it = originalRecord_.find(t.corrects); it != originalRecord_.end()) {
      record = it->second;
    }
    if (const auto it = knownIds_.find(t.corrects); it != knownIds_.end()) record = it->second;
    if (record) {
      fail(t, std::string(t.correction == Correction::Delete ? "deletes" : "replaces") +
                  " the transaction " + t.corrects + ", which is record " +
                  std::to_string(*record - 1) +
                  " of the register: an import changes no record; correct it in the register");
    }
    const auto here = lineOfId_.find(t.corrects);
    const std::string what = "the transaction " + t.corrects +
                             (here != lineOfId_.end() ? " of line " + std::to_string(here->second)
                                                      : std::string(", which was never imported"));
    if (t.correction == Correction::Delete) {
      e.fate = EntryFate::Corrected;
      e.correctionNote = "deletes " + what;
      plan_.corrected++;
    } else {
      e.correctionNote = "replaces " + what;
    }
  }

  PlannedEntry entryFor(const StatementTransaction& t) {
    PlannedEntry e;
    e.source = t;
    TransactionRecord& r = e.record;
    const double amount = std::abs(t.amount);
    // Only what the statement calls a check, a debit with a number the field can hold, is one.
    const int16_t storable = storableCheckNumber(t.checkNumber);
    const int16_t checkNumber = t.isCheck && t.amount < 0 ? storable : 0;
    const char letter = t.amount > 0 ? kDeposit : checkNumber > 0 ? kCheck : kWithdrawal;
    const TransactionKind& kind = *findKind(std::string_view(&letter, 1));
    r.kind = std::string(1, letter);
    r.month = static_cast<int16_t>(t.month);
    r.day = static_cast<int16_t>(t.day);
    r.year = static_cast<int16_t>(t.year % 100);
    r.checkNumber = checkNumber;
    r.amount = amount;
    r.taxFlag = kind.blankTaxFlag ? " " : "N";
    r.verifiedFlag = std::string(1, kind.verifiedFlag);
    const std::string payee = blanksCut(transliterateToCp437(t.payee));
    std::string remarks = payee.substr(0, kPayeeWidth);
    // Any other number the statement gives is kept after the payee where there is room.
    const std::string number = blanksCut(transliterateToCp437(t.checkNumber));
    if (checkNumber == 0 && !number.empty() &&
        payee.size() + number.size() + (payee.empty() ? 0 : 1) <= kPayeeWidth) {
      remarks = payee.empty() ? number : payee + " " + number;
    }
    r.remarks = padded(remarks, kPayeeWidth);

    if (amount == 0) {
      e.fate = EntryFate::NoAmount;
      plan_.leftOut++;
      return e;
    }
    if (r.year == 0) {
      fail(t, "the date " + fullDateText(t) +
                  " cannot be stored: a register's two-digit years run from 01 to 99");
    }
    // A year is stored without its century, which the export and the dry run's dates give back
    // by one rule: what that rule would not give back is refused.
    if (fullYear(r.year, std::nullopt) != t.year) {
      fail(t, "the date " + fullDateText(t) + " cannot be stored: the two-digit year " +
                  twoDigits(r.year) + " is read back as " +
                  std::to_string(fullYear(r.year, std::nullopt)) +
                  " (a register's years stand for 1950-2049)");
    }
    // The amount test of the entry screen's forms: one a record would store as 0 or not at all.
    if (!isAcceptableAmount(amount)) {
      fail(t, "the amount " + decimalText(amount) + " cannot be stored in a record");
    }

    if (t.correction != Correction::None) {
      correct(e);
      if (e.fate == EntryFate::Corrected) return e;
    }

    const bool knownId = !t.id.empty() && (knownIds_.count(t.id) > 0 || newIds_.count(t.id) > 0);
    // The record that answers for it: one of the same remarks, else one of the same payee
    // without the number kept after it.
    auto answering = inRegister_.find(keyOf(r, kind.effect));
    if ((answering == inRegister_.end() || answering->second.empty()) && remarks != payee) {
      answering = inRegister_.find(keyOf(r, kind.effect, payee.substr(0, kPayeeWidth)));
    }
    if (answering != inRegister_.end() && !answering->second.empty()) {
      // That record answers for this transaction, and for no other; it keeps the id too.
      e.recordNumber = answering->second.back();
      answering->second.pop_back();
      e.fate = knownId ? EntryFate::Imported : EntryFate::InRegister;
    } else {
      e.fate = knownId ? EntryFate::Imported : EntryFate::Added;
    }
    if (e.fate != EntryFate::Added) {
      if (!t.id.empty() && e.recordNumber != 0) originalRecord_.emplace(t.id, e.recordNumber);
      plan_.skipped++;
      return e;
    }
    if (const auto it = correctedHere_.find(t.id); it != correctedHere_.end()) {
      e.fate = EntryFate::Corrected;
      e.correctionNote = "corrected by the transaction of line " + std::to_string(it->second);
      plan_.corrected++;
      return e;
    }

    if (!kind.noGroup) {
      if (const GroupRule* rule = groupRuleFor(rules_, payee)) {
        r.group = static_cast<int16_t>(rule->group);
      } else if (options_.group) {
        r.group = static_cast<int16_t>(*options_.group);
      } else {
        fail(t, "no purchase group for '" + cp437ToUtf8(payee) +
                    "': give --group G or a 'group' rule whose pattern matches it");
      }
    }
    if (!t.id.empty()) newIds_.insert(t.id);
    plan_.added++;
    return e;
  }

  void write() {
    FileHeaderRecord& after = plan_.after;
    after = plan_.before;
    if (plan_.added > kHighestRecord - plan_.before.nextRecord) {
      throw ImportError(files_.checking.name + ": the " + std::to_string(plan_.added) +
                        " new entries do not fit: the register holds " +
                        std::to_string(plan_.before.nextRecord - 1) + " of the " +
                        std::to_string(kHighestRecord - 1) +
                        " records a register can hold (its header included)");
    }
    std::vector<KeptId> ids = keptIds_;
    for (PlannedEntry& e : plan_.entries) {
      // A transaction found by its date, amount and payee is found by its id from now on.
      if (e.fate == EntryFate::InRegister && !e.source.id.empty()) {
        ids.push_back({e.recordNumber, e.source.id});
      }
      if (e.fate != EntryFate::Added) continue;
      e.recordNumber = after.nextRecord++;
      const auto bytes = packRecord(e.record);
      plan_.recordBytes.append(bytes.begin(), bytes.end());
      const TransactionKind& kind = *findKind(e.record.kind);
      after.balance += signedAmount(kind.effect, e.record.amount);
      if (kind.letter == kCheck) {
        after.lastCheckNumber = std::max(after.lastCheckNumber, e.record.checkNumber);
      }
      if (!e.source.id.empty()) ids.push_back({e.recordNumber, e.source.id});
    }
    try {
      packFileHeader(after);
    } catch (const Failure&) {
      throw ImportError(files_.checking.name + ": the balance would come to " +
                        amountText(after.balance) + ", more than its header can hold");
    }
    std::sort(ids.begin(), ids.end(),
              [](const KeptId& a, const KeptId& b) { return a.record < b.record; });
    if (!ids.empty() || !files_.ids.empty()) {
      plan_.ids = std::string(kIdsHeading) + "\n";
      for (const KeptId& kept : ids) {
        plan_.ids += std::to_string(kept.record) + " " + kept.id + "\n";
      }
    }
  }

  const Statement& statement_;
  const ImportRules& rules_;
  const RegisterFiles& files_;
  const ImportOptions& options_;
  ImportPlan plan_;
  int highestGroup_ = 1;
  std::map<EntryKey, std::vector<int>> inRegister_;
  std::vector<KeptId> keptIds_;
  std::map<std::string, int> knownIds_;  // the ids an earlier import kept, with their records
  std::set<std::string> newIds_;
  std::map<std::string, int> lineOfId_;        // the statement's ids, with their lines
  std::map<std::string, int> correctedHere_;   // ids a correction of the statement corrects
  std::map<std::string, int> originalRecord_;  // ids of the statement found in the register
};

// One line of the dry run. Its record numbers are those the register report shows and the
// change screen takes, one less than the file's own, which the ids file keeps.
std::string entryLine(const PlannedEntry& e) {
  static constexpr std::string_view kFateWords[] = {"add  ", "skip ", "skip ", "leave", "pass "};
  const TransactionRecord& r = e.record;
  std::string line(kFateWords[static_cast<int>(e.fate)]);
  line += " " + dateText(r) + "  " + r.kind;
  line += r.kind[0] == kCheck ? padded(" " + std::to_string(r.checkNumber), 7) : "       ";
  line += cp437ToUtf8(r.remarks);
  const std::string amount = amountText(r.amount);
  line += std::string(amount.size() < 12 ? 12 - amount.size() : 1, ' ') + amount;
  switch (e.fate) {
    case EntryFate::Added:
      line += "  report's record " + std::to_string(e.recordNumber - 1);
      if (r.group != 0) line += ", group " + std::to_string(r.group);
      break;
    case EntryFate::Imported:
      line += "  imported before (its id " + e.source.id + ")";
      break;
    case EntryFate::InRegister:
      line +=
          "  already in the register (report's record " + std::to_string(e.recordNumber - 1) + ")";
      break;
    case EntryFate::NoAmount:
      line += "  amount 0, which no entry takes";
      break;
    case EntryFate::Corrected:
      break;
  }
  if (!e.correctionNote.empty()) {
    line += (e.fate == EntryFate::Corrected ? "  " : "; ") + e.correctionNote;
  }
  return line + "\n";
}

std::string counts(const ImportPlan& plan, std::string_view addedWord) {
  std::string text = std::to_string(plan.added) + " " + std::string(addedWord) + ", " +
                     std::to_string(plan.skipped) + " skipped as already in the register";
  if (plan.leftOut > 0) {
    text += ", " + std::to_string(plan.leftOut) + " of amount 0 left out";
  }
  if (plan.corrected > 0) {
    text += ", " + std::to_string(plan.corrected) + " passed over for corrections";
  }
  return text;
}

// A statement or rules file is read whole, but never more than this: far more than any of them
// holds, and a file that would go on growing is refused rather than read until memory runs out.
constexpr size_t kLargestInput = size_t{64} << 20;

// A statement or rules file of this machine, whole; refused unless it is a regular file of text.
// A device or a pipe is refused, not read: LibOFX reads an OFX statement a second time by its
// name, which neither can give twice, and /dev/zero would never end.
std::string readHostFile(const std::string& path) {
  auto refuse = [&](int line, const std::string& what) { throw importErrorAt(path, line, what); };
  auto cannotBeRead = [&](int err) {
    refuse(0, std::string("cannot be read: ") + std::strerror(err));
  };
  // Opened without waiting, so that a named pipe no program writes to is refused at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) cannotBeRead(errno);
  ScopeExit close([fd] { ::close(fd); });
  struct stat status {};
  if (::fstat(fd, &status) != 0) cannotBeRead(errno);
  if (S_ISDIR(status.st_mode)) cannotBeRead(EISDIR);
  if (!S_ISREG(status.st_mode)) refuse(0, "not a regular file (a device, a pipe or a socket)");
  const std::string tooLarge = "larger than " + std::to_string(kLargestInput >> 20) +
                               " MiB, far more than any statement or rules file holds";
  if (static_cast<uintmax_t>(status.st_size) > kLargestInput) refuse(0, tooLarge);
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= kLargestInput) {
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, kLargestInput + 1 - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotBeRead(errno);
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  if (bytes.size() > kLargestInput) refuse(0, tooLarge);
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    refuse(1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + nul, '\n')),
           "a NUL byte, which no text file holds");
  }
  return bytes;
}

}  // namespace

ImportPlan planImport(const Statement& statement, const ImportRules& rules,
                      const RegisterFiles& files, const ImportOptions& options) {
  return Planner(statement, rules, files, options).plan();
}

std::string dryRunListing(const ImportPlan& plan, const ImportOptions& options) {
  std::string text;
  for (const std::string& note : plan.notes) text += note + "\n";
  for (const PlannedEntry& e : plan.entries) text += entryLine(e);
  return text + "dry run, nothing written: " + accountWords(options.account) + ", " +
         counts(plan, "to be added") + "\n";
}

std::string importSummary(const ImportPlan& plan, const ImportOptions& options) {
  return accountWords(options.account) + ": " + counts(plan, "added") + "\n";
}

std::string registerFileName(const std::string& drive, int account) {
  return drive + checkFileNameFor(account);
}
std::string groupFileName(const std::string& drive, int account) {
  return drive + namesFileNameFor(account);
}
std::string idsFileName(const std::string& drive, int account) {
  std::string name = checkFileNameFor(account);
  return drive + name.substr(0, name.rfind('.')) + ".ids";
}
// The new ids, written whole before the save that renames them over the ids file.
std::string stagedIdsFileName(int account) {
  std::string name = checkFileNameFor(account);
  return name.substr(0, name.rfind('.')) + ".idn";
}

RegisterFiles readRegisterFiles(Storage& storage, const std::string& drive, int account) {
  RegisterFiles files;
  auto readIfThere = [&](const std::string& name) {
    try {
      return storage.exists(name) ? storage.readTextFile(name) : std::string();
    } catch (const Failure& f) {
      throw ImportError(name + ": " + failureText(f.code));
    }
  };
  files.checking = transactionFileFrom(checkFileNameFor(account), {DataFileKind::Checking, account},
                                       readIfThere(registerFileName(drive, account)));
  files.nameCount =
      namesFileFrom(namesFileNameFor(account), {DataFileKind::PurchaseGroups, account},
                    readIfThere(groupFileName(drive, account)))
          .nameCount();
  files.ids = readIfThere(idsFileName(drive, account));
  return files;
}

void writeImport(Storage& storage, const std::string& drive, int account, const ImportPlan& plan) {
  const std::string name = registerFileName(drive, account);
  FileState files(storage);
  files.dataDrive = drive;
  selectAccountFiles(files, account);
  auto failed = [&](const std::string& file, const Failure& f, std::string_view outcome) {
    return ImportError(file + ": " + failureText(f.code) + "; " + std::string(outcome));
  };
  constexpr std::string_view kNothingAdded = "nothing was added";

  // The records go where the plan counted them, after the records in use as the register was
  // read: not part of the register until its header counts them.
  if (!plan.recordBytes.empty()) {
    try {
      // Every write is synced as it is made, so a failing close loses nothing; it is dropped,
      // as it may come while a failure is on its way.
      ScopeExit close(quietly([&] { closeDataFiles(files); }));
      openCheckingFile(files);
      setHeaderValues(files, plan.before);
      const Storage::Handle h = *files.transactionHandle;
      const uint64_t length = storage.size(h);
      // The last record is written first and gives the file its new length at once; should a
      // later write fail, the file is cut back to the length it had, so that nothing was added
      // holds of its bytes too. If the cut fails as well, that failure is dropped for the one
      // on its way: the header still counts only the old records, so the register reads as it
      // did, only with bytes past them.
      ScopeExit putBack(quietly([&] { storage.truncate(h, length); }));
      appendTransactions(files, reinterpret_cast<const uint8_t*>(plan.recordBytes.data()),
                         static_cast<int>(plan.recordBytes.size() / kTransactionRecordSize));
      putBack.dismiss();
    } catch (const Failure& f) {
      throw failed(name, f, kNothingAdded);
    }
  }

  // The header that counts them and the ids of the statement are one save
  // (foundation/files/pending_save.h): the ids are written whole beside the file they replace
  // first, then the header and the rename are written together or, after a kill, at the next
  // start of the program or the next import.
  PendingSave save;
  if (!plan.recordBytes.empty()) {
    const auto header = packFileHeader(plan.after);
    save.writeRecord(checkFileNameFor(account), 1, header.data(), header.size());
  }
  if (!plan.ids.empty()) {
    const std::string staged = stagedIdsFileName(account);
    try {
      storage.writeTextFile(drive + staged, plan.ids);
    } catch (const Failure& f) {
      throw failed(drive + staged, f, kNothingAdded);
    }
    save.renames.push_back(PendingRename{staged, idsFileName("", account)});
  }
  if (save.writes.empty() && save.renames.empty()) return;
  try {
    beginSave(files, save);
  } catch (const Failure& f) {
    throw failed(name, f, kNothingAdded);
  }
  try {
    finishSave(files);
  } catch (const Failure& f) {
    throw failed(name, f,
                 "the import is kept on the drive and completed by the next import or start of "
                 "the program there");
  }
}

void importStatement(Storage& storage, Clock& clock, const std::string& drive,
                     const std::string& statementPath, const std::optional<std::string>& rulesPath,
                     const ImportOptions& options, std::ostream& out) {
  ImportRules rules;
  if (rulesPath) rules = parseImportRules(readHostFile(*rulesPath), *rulesPath);
  const std::string bytes = readHostFile(statementPath);
  Statement statement;
  if (looksLikeOfx(bytes)) {
    statement = readOfxStatement(statementPath, bytes, statementPath);
  } else if (!rulesPath) {
    throw importErrorAt(statementPath, 0,
                        "not an OFX or QFX statement; a CSV file needs --rules to be read");
  } else {
    statement = readCsvStatement(bytes, statementPath, rules);
  }
  if (!options.dryRun) {
    // Before the register is read: a save that was cut short is written whole.
    FileState pending(storage);
    pending.dataDrive = drive;
    try {
      completePendingSave(pending);
    } catch (const Failure& f) {
      throw ImportError(drive + std::string(kPendingSaveFileName) + ": " + failureText(f.code) +
                        "; nothing was added");
    }
  }
  const RegisterFiles files = readRegisterFiles(storage, drive, options.account);
  const ImportPlan plan = planImport(statement, rules, files, options);
  if (options.dryRun) {
    out << dryRunListing(plan, options);
    return;
  }
  // Records added can only be taken out again one by one: the drive is backed up first, and
  // without a backup nothing is added.
  if (!plan.recordBytes.empty()) {
    try {
      makeBackup(storage, drive, backupStamp(clock));
    } catch (const ToolError& e) {
      throw ImportError("the backup before the import failed: " + std::string(e.what()) +
                        "; nothing was added");
    }
  }
  writeImport(storage, drive, options.account, plan);
  out << importSummary(plan, options);
}

}  // namespace qb
