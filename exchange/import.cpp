// The import's plan is a pure function of the statement, the rules and the register's files as
// read, so a dry run and a real run decide exactly alike and the tests can look at a plan
// without a drive; writing it is a separate, short step whose order is the whole of its safety
// (records, then header, then the ids). The checking and the investment register are planned
// by planners of their own (what a record is differs), which share how the register is matched,
// what a record can store, the room it has and the order; one writer writes both.
#include "exchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "exchange/backup.h"
#include "exchange/csv_statement.h"
#include "exchange/drive_files.h"
#include "exchange/ofx_statement.h"
#include "exchange/output_values.h"
#include "exchange/qif_statement.h"
#include "foundation/files/investment_kinds.h"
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

std::string dateText(const PlannedRecord& r) {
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

std::string accountWords(const ImportOptions& options) {
  return std::string(options.target == ImportTarget::Investments ? "investment account "
                                                                 : "account ") +
         std::to_string(options.account);
}

// ------------------------------------------------------------------ matching the register
// What makes two entries the same transaction: the day, the amount to the cent, whether money
// went in or out (of an investment record: its type), the investment account (0 in a checking
// register), and the payee as stored, letter case and trailing blanks aside.
struct EntryKey {
  int year, month, day;
  long long cents;
  int effect;
  int account;
  // Upper-cased and filled with blanks: a stored payee is never longer, and as trailing blanks
  // do not count, filling with them tells no two payees apart that differ.
  std::array<char, kPayeeWidth> payee;
  auto operator<=>(const EntryKey&) const = default;
};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string payeeKey(std::string_view remarks) {
  std::string key(trimmedRight(remarks));
  for (char& c : key) c = upperAscii(c);
  return key;
}

// A record of the register and one an entry plans are keyed alike.
char kindLetter(const TransactionRecord& r) { return r.kind.front(); }
char kindLetter(const PlannedRecord& r) { return r.kind; }
std::string_view remarksOf(const TransactionRecord& r) { return r.remarks; }
std::string_view remarksOf(const PlannedRecord& r) { return r.remarksText(); }

template <typename Record>
EntryKey entryKey(const Record& r, int effect, int account, std::string_view remarks) {
  EntryKey key{r.year, r.month, r.day, std::llround(r.amount * 100), effect, account, {}};
  const std::string_view payee = trimmedRight(remarks).substr(0, kPayeeWidth);
  key.payee.fill(' ');
  std::transform(payee.begin(), payee.end(), key.payee.begin(), upperAscii);
  return key;
}

template <typename Record>
EntryKey keyOf(const Record& r, BalanceEffect effect, std::string_view remarks) {
  return entryKey(r, static_cast<int>(effect), 0, remarks);
}
template <typename Record>
EntryKey investmentKeyOf(const Record& r) {
  return entryKey(r, kindLetter(r), r.group, remarksOf(r));
}
template <typename Record>
EntryKey keyOf(const Record& r, BalanceEffect effect) {
  return keyOf(r, effect, remarksOf(r));
}

std::string_view blanksCut(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A statement's text in code page 437 with the blanks around it cut, in `spelled` where it is
// not the statement's own text.
std::string_view cp437Cut(std::string_view utf8, std::string& spelled) {
  return blanksCut(cp437View(utf8, spelled));
}

// The check number a register can store from a statement's text: its digits, 1-32767; 0 when
// the text is no such number (a bank's reference, or a number too large for the field).
int16_t storableCheckNumber(std::string_view text) {
  const std::string_view number = blanksCut(text);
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

// The live records of a register by what they are (`key` gives nullopt for a record that is
// not live), each with its record numbers, the last first, so that the first one is taken first.
class RegisterEntries {
 public:
  template <typename Key>
  RegisterEntries(const TransactionFileData& file, int nextRecord, Key key) {
    for (int n = kFirstTransactionRecord; n < nextRecord; ++n) {
      if (const std::optional<EntryKey> k = key(unpackRecord(file.record(n).data()))) {
        entries_[*k].push_back(n);
      }
    }
    for (auto& [k, records] : entries_) std::reverse(records.begin(), records.end());
  }
  RegisterEntries() = default;

  // The record that answers for an entry of this key, taken so that it answers for no other.
  std::optional<int> take(const EntryKey& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.empty()) return std::nullopt;
    const int n = it->second.back();
    it->second.pop_back();
    return n;
  }

 private:
  std::map<EntryKey, std::vector<int>> entries_;
};

// What a record cannot store, refused with the transaction's line: a year 00, a year that the
// stored two digits do not give back, an amount no record holds.
void requireStorable(const Statement& statement, const StatementTransaction& t,
                     const PlannedRecord& r) {
  auto fail = [&](const std::string& what) { throw importErrorAt(statement.file, t.line, what); };
  if (r.year == 0) {
    fail("the date " + fullDateText(t) +
         " cannot be stored: a register's two-digit years run from 01 to 99");
  }
  // A year is stored without its century, which the export and the dry run's dates give back
  // by one rule: what that rule would not give back is refused.
  if (fullYear(r.year, std::nullopt) != t.year) {
    fail("the date " + fullDateText(t) + " cannot be stored: the two-digit year " +
         twoDigits(r.year) + " is read back as " + std::to_string(fullYear(r.year, std::nullopt)) +
         " (a register's years stand for 1950-2049)");
  }
  // The amount test of the entry screen's forms: one a record would store as 0 or not at all.
  if (!isAcceptableAmount(r.amount)) {
    fail("the amount " + decimalText(r.amount) + " cannot be stored in a record");
  }
}

// Where each transaction's entry goes among the entries in the order they are written: by
// date, then the file's order. The places are worked out first, so that each entry is made
// in its place: an entry is large to move.
std::vector<uint32_t> datePlaces(const std::vector<StatementTransaction>& txns) {
  std::vector<uint32_t> order(txns.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  auto earlier = [&](uint32_t a, uint32_t b) {
    const StatementTransaction &x = txns[a], &y = txns[b];
    return std::tie(x.year, x.month, x.day) < std::tie(y.year, y.month, y.day);
  };
  // A statement is mostly in date order already, which the stable sort would keep.
  if (std::is_sorted(order.begin(), order.end(), earlier)) return order;
  std::stable_sort(order.begin(), order.end(), earlier);
  std::vector<uint32_t> places(order.size());
  for (uint32_t place = 0; place < order.size(); ++place) places[order[place]] = place;
  return places;
}

// Gives the added entries their record numbers from after.nextRecord on and packs them into
// recordBytes; refused when they do not fit the register.
void placeAdded(ImportPlan& plan, const std::string& fileName) {
  if (plan.added > kHighestRecord - plan.before.nextRecord) {
    throw ImportError(fileName + ": the " + std::to_string(plan.added) +
                      " new entries do not fit: the register holds " +
                      std::to_string(plan.before.nextRecord - 1) + " of the " +
                      std::to_string(kHighestRecord - 1) +
                      " records a register can hold (its header included)");
  }
  plan.recordBytes.resize(static_cast<size_t>(plan.added) * kTransactionRecordSize);
  char* at = plan.recordBytes.data();
  TransactionRecord packed;  // each entry's record in turn, its strings' room reused
  for (PlannedEntry& e : plan.entries) {
    if (e.fate != EntryFate::Added) continue;
    e.recordNumber = plan.after.nextRecord++;
    const PlannedRecord& r = e.record;
    packed.kind.assign(1, r.kind);
    packed.month = r.month;
    packed.day = r.day;
    packed.year = r.year;
    packed.taxFlag.assign(1, r.taxFlag);
    packed.verifiedFlag.assign(1, r.verifiedFlag);
    packed.checkNumber = r.checkNumber;
    packed.group = r.group;
    packed.amount = r.amount;
    packed.remarks.assign(r.remarksText());
    const auto bytes = packRecord(packed);
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
  }
}

// A date, the two-digit year kept, and the remarks of a statement's transaction as a record
// holds them.
void storeDateAndRemarks(PlannedRecord& r, const StatementTransaction& t,
                         std::string_view remarks) {
  r.month = static_cast<int16_t>(t.month);
  r.day = static_cast<int16_t>(t.day);
  r.year = static_cast<int16_t>(t.year % 100);
  const size_t n = std::min(remarks.size(), r.remarks.size());
  std::copy_n(remarks.begin(), n, r.remarks.begin());
  std::fill(r.remarks.begin() + static_cast<ptrdiff_t>(n), r.remarks.end(), ' ');
}

// An id as the ids file or the statement holds it: a view of their text, which outlives the plan
// being made.
struct KeptId {
  int record;
  std::string_view id;
};

std::vector<KeptId> keptIds(std::string_view text) {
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
    ids.push_back({record, line.substr(used + 1)});
  }
  return ids;
}

// The statement's ids, each with the first of its transactions that has it. A table of its
// own, open and flat (a slot is a transaction's number plus one, 0 when empty, at least twice as
// many slots as ids): a statement has an id on every line, and a table of a node per id spends
// most of its time allocating and missing the cache.
class FirstOfId {
 public:
  explicit FirstOfId(const std::vector<StatementTransaction>& txns) : txns_(txns) {
    size_t size = 16;
    while (size < 2 * txns.size()) size *= 2;
    slots_.assign(size, 0);
  }

  // The first transaction with the id of transaction i, taking i as that one if none is known.
  uint32_t add(uint32_t i) {
    uint32_t& slot = slots_[slotOf(txns_[i].id)];
    if (slot == 0) slot = i + 1;
    return slot - 1;
  }

  std::optional<uint32_t> find(std::string_view id) const {
    const uint32_t slot = slots_[slotOf(id)];
    return slot == 0 ? std::nullopt : std::optional<uint32_t>(slot - 1);
  }

 private:
  // Where `id` is, or the empty slot where it would go.
  size_t slotOf(std::string_view id) const {
    const size_t mask = slots_.size() - 1;
    size_t at = std::hash<std::string_view>()(id) & mask;
    while (slots_[at] != 0 && txns_[slots_[at] - 1].id != id) at = (at + 1) & mask;
    return at;
  }

  const std::vector<StatementTransaction>& txns_;
  std::vector<uint32_t> slots_;
};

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
    inRegister_ = RegisterEntries(files_.checking, plan_.before.nextRecord,
                                  [](const TransactionRecord& r) -> std::optional<EntryKey> {
                                    const TransactionKind* kind = findKind(r.kind);
                                    if (kind == nullptr || kind->letter == kDeleted)
                                      return std::nullopt;
                                    return keyOf(r, kind->effect);
                                  });
    for (const KeptId& kept : keptIds(files_.ids)) {
      if (kept.record >= kFirstTransactionRecord && kept.record < plan_.before.nextRecord) {
        keptIds_.push_back(kept);
        knownIds_.emplace(kept.id, kept.record);
      }
    }
    plan_.notes = statement_.notes;
    const std::vector<StatementTransaction>& txns = statement_.transactions;
    // Each transaction with an id knows the first of the statement's transactions with that id,
    // which stands for all of them: what one of them decides is looked up by number, not by id.
    sameId_.resize(txns.size());
    idAdded_.resize(txns.size());
    for (uint32_t i = 0; i < txns.size(); ++i) {
      sameId_[i] = txns[i].id.empty() ? i : firstOfId_.add(i);
    }
    for (const StatementTransaction& t : txns) {
      if (t.correction != Correction::None && firstOfId_.find(t.corrects)) {
        correctedHere_.emplace(t.corrects, t.line);
      }
    }

    // Judged in the file's order, so that a refusal names the first line at fault (the
    // corrections after the transactions they may correct); written in date order.
    const std::vector<uint32_t> places = datePlaces(txns);
    plan_.entries.resize(txns.size());
    for (const bool corrections : {false, true}) {
      for (uint32_t i = 0; i < txns.size(); ++i) {
        if ((txns[i].correction != Correction::None) == corrections) {
          planEntry(i, plan_.entries[places[i]]);
        }
      }
    }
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
                        accountWords(options_) + " has no purchase group " +
                        std::to_string(*options_.group) + " (" + groupsAccepted() + ")");
    }
    for (const GroupRule& rule : rules_.groups) {
      if (rule.group > highestGroup_) {
        throw importErrorAt(rules_.file, rule.line,
                            accountWords(options_) + " has no purchase group " +
                                std::to_string(rule.group) + " (" + groupsAccepted() + ")");
      }
    }
  }

  // A correction: refused when what it corrects is in the register, which an import cannot
  // change; a deletion is passed over; a replacement goes on as a transaction of its own.
  void correct(PlannedEntry& e) {
    const StatementTransaction& t = *e.source;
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
    const std::optional<uint32_t> here = firstOfId_.find(t.corrects);
    const std::string what =
        "the transaction " + t.corrects +
        (here ? " of line " + std::to_string(statement_.transactions[*here].line)
              : std::string(", which was never imported"));
    if (t.correction == Correction::Delete) {
      e.fate = EntryFate::Corrected;
      e.correctionNote = "deletes " + what;
      plan_.corrected++;
    } else {
      e.correctionNote = "replaces " + what;
    }
  }

  // A kind named by the statement is taken when it moves money the way the amount's sign says:
  // into the register for a positive amount, out of it (or out of the cash a purchase is paid
  // with) for a negative one.
  static bool namedKindFits(const StatementTransaction& t) {
    const TransactionKind* k =
        t.namedKind == 0 ? nullptr : findKind(std::string_view(&t.namedKind, 1));
    if (k == nullptr) return false;
    const BalanceEffect way =
        k->registerEffect == BalanceEffect::None ? BalanceEffect::Subtracts : k->registerEffect;
    return t.amount > 0 ? way == BalanceEffect::Adds : way == BalanceEffect::Subtracts;
  }

  // The entry of the statement's transaction i, made in its place e.
  void planEntry(uint32_t i, PlannedEntry& e) {
    const StatementTransaction& t = statement_.transactions[i];
    e.source = &t;
    PlannedRecord& r = e.record;
    const double amount = std::abs(t.amount);
    // Only what the statement calls a check, a debit with a number the field can hold, is one.
    const int16_t storable = storableCheckNumber(t.checkNumber);
    const int16_t checkNumber = t.isCheck && t.amount < 0 ? storable : 0;
    const char letter = checkNumber == 0 && namedKindFits(t) ? t.namedKind
                        : t.amount > 0                       ? kDeposit
                        : checkNumber > 0                    ? kCheck
                                                             : kWithdrawal;
    const TransactionKind& kind = *findKind(std::string_view(&letter, 1));
    r.kind = letter;
    r.checkNumber = checkNumber;
    r.amount = amount;
    r.taxFlag = kind.blankTaxFlag ? ' ' : 'N';
    // What the statement marks cleared has been matched against the bank's own account.
    r.verifiedFlag = t.cleared ? 'Y' : kind.verifiedFlag;
    const std::string_view payee = cp437Cut(t.payee, spelledPayee_);
    std::string& remarks = remarks_;
    remarks.assign(payee.substr(0, kPayeeWidth));
    // Any other number the statement gives is kept after the payee where there is room.
    const std::string_view number = cp437Cut(t.checkNumber, spelledNumber_);
    if (checkNumber == 0 && !number.empty() &&
        payee.size() + number.size() + (payee.empty() ? 0 : 1) <= kPayeeWidth) {
      if (!payee.empty()) remarks += ' ';
      remarks += number;
    }
    storeDateAndRemarks(r, t, remarks);

    if (amount == 0) {
      e.fate = EntryFate::NoAmount;
      plan_.leftOut++;
      return;
    }
    requireStorable(statement_, t, r);

    if (t.correction != Correction::None) {
      correct(e);
      if (e.fate == EntryFate::Corrected) return;
    }

    const bool knownId = !t.id.empty() && (idAdded_[sameId_[i]] ||
                                           (!knownIds_.empty() && knownIds_.count(t.id) > 0));
    // The record that answers for it: one of the same remarks, else one of the same payee
    // without the number kept after it.
    std::optional<int> answering = inRegister_.take(keyOf(r, kind.effect));
    if (!answering && remarks != payee) {
      answering = inRegister_.take(keyOf(r, kind.effect, payee.substr(0, kPayeeWidth)));
    }
    if (answering) {
      // That record answers for this transaction, and for no other; it keeps the id too.
      e.recordNumber = *answering;
      e.fate = knownId ? EntryFate::Imported : EntryFate::InRegister;
    } else {
      e.fate = knownId ? EntryFate::Imported : EntryFate::Added;
    }
    if (e.fate != EntryFate::Added) {
      if (!t.id.empty() && e.recordNumber != 0) originalRecord_.emplace(t.id, e.recordNumber);
      plan_.skipped++;
      return;
    }
    if (const auto it = correctedHere_.find(t.id); it != correctedHere_.end()) {
      e.fate = EntryFate::Corrected;
      e.correctionNote = "corrected by the transaction of line " + std::to_string(it->second);
      plan_.corrected++;
      return;
    }

    // A transfer is counted in no group's total and keeps group 0, as the check allows.
    if (!kind.noGroup && kind.groupEffect != BalanceEffect::None) r.group = groupFor(t, payee);
    if (!t.id.empty()) idAdded_[sameId_[i]] = true;
    plan_.added++;
  }

  // The group of a debit: by its category (a rule, else a group of that name), by its payee's
  // rule, else --group.
  int16_t groupFor(const StatementTransaction& t, std::string_view payee) {
    std::string spelled;
    const std::string_view category = cp437Cut(t.category, spelled);
    if (!category.empty()) {
      if (const GroupRule* rule = groupRuleFor(rules_, category)) {
        return static_cast<int16_t>(rule->group);
      }
      if (const int16_t named = groupNamed(category)) return named;
      if (const size_t colon = category.find(':'); colon != std::string::npos) {
        if (const int16_t named = groupNamed(blanksCut(category.substr(0, colon)))) return named;
      }
    }
    if (const GroupRule* rule = payeeRule(payee)) return static_cast<int16_t>(rule->group);
    if (options_.group) return static_cast<int16_t>(*options_.group);
    fail(t, "no purchase group for '" + cp437ToUtf8(std::string(payee)) + "'" +
                (category.empty()
                     ? std::string()
                     : " (its category '" + t.category + "' is no purchase group's name)") +
                ": give --group G or a 'group' rule whose pattern matches it");
  }

  // The group rule of a payee: a statement names the same payees again and again, so the
  // answers for the first kMostPayeesKept of them are kept (no more, as a statement of payees
  // that never come again would only fill the table).
  const GroupRule* payeeRule(std::string_view payee) {
    if (rules_.groups.empty()) return nullptr;
    if (const auto it = payeeRules_.find(payee); it != payeeRules_.end()) return it->second;
    const GroupRule* rule = groupRuleFor(rules_, payee);
    if (payeeRules_.size() < kMostPayeesKept) payeeRules_.emplace(payee, rule);
    return rule;
  }

  // The purchase group whose name is `name`, letter case aside; 0 for none.
  int16_t groupNamed(std::string_view name) const {
    const std::string key = payeeKey(name);
    for (int n = 1; n <= highestGroup_ && n <= static_cast<int>(files_.groupNames.size()); ++n) {
      const std::string& group = files_.groupNames[n - 1];
      if (group != "DELETED" && payeeKey(group) == key) return static_cast<int16_t>(n);
    }
    return 0;
  }

  void write() {
    FileHeaderRecord& after = plan_.after;
    after = plan_.before;
    placeAdded(plan_, files_.checking.name);
    std::vector<KeptId> ids;
    ids.reserve(keptIds_.size() + plan_.entries.size());
    ids.insert(ids.end(), keptIds_.begin(), keptIds_.end());
    for (PlannedEntry& e : plan_.entries) {
      // A transaction found by its date, amount and payee is found by its id from now on.
      if (e.fate == EntryFate::InRegister && !e.source->id.empty()) {
        ids.push_back({e.recordNumber, e.source->id});
      }
      if (e.fate != EntryFate::Added) continue;
      const TransactionKind& kind = *findKind(e.record.kind);
      after.balance += signedAmount(kind.effect, e.record.amount);
      if (kind.letter == kCheck) {
        after.lastCheckNumber = std::max(after.lastCheckNumber, e.record.checkNumber);
      }
      if (!e.source->id.empty()) ids.push_back({e.recordNumber, e.source->id});
    }
    try {
      const auto header = packFileHeader(after);
      plan_.header.assign(header.begin(), header.end());
    } catch (const Failure&) {
      throw ImportError(files_.checking.name + ": the balance would come to " +
                        amountText(after.balance) + ", more than its header can hold");
    }
    // Mostly in order already (the kept ones, then the added ones by their new records); left
    // as they are only where no two share a record, which the sort could give in another order.
    const auto before = [](const KeptId& a, const KeptId& b) { return a.record < b.record; };
    if (std::adjacent_find(ids.begin(), ids.end(), [](const KeptId& a, const KeptId& b) {
          return a.record >= b.record;
        }) != ids.end()) {
      std::sort(ids.begin(), ids.end(), before);
    }
    if (!ids.empty() || !files_.ids.empty()) {
      std::string& text = plan_.ids;
      text.reserve(kIdsHeading.size() + 1 + ids.size() * 16);
      text.append(kIdsHeading).append("\n");
      for (const KeptId& kept : ids) {
        char number[16];
        const auto end = std::to_chars(number, number + sizeof number, kept.record).ptr;
        text.append(number, end).append(" ").append(kept.id).append("\n");
      }
    }
  }

  const Statement& statement_;
  const ImportRules& rules_;
  const RegisterFiles& files_;
  const ImportOptions& options_;
  ImportPlan plan_;
  int highestGroup_ = 1;
  RegisterEntries inRegister_;
  std::vector<KeptId> keptIds_;
  // Looked up, never listed: hashed; the ids are views of the ids file's and the statement's
  // text.
  std::unordered_map<std::string_view, int> knownIds_;  // ids an earlier import kept, with records
  // The statement's ids, each with its first transaction; of each transaction that first one
  // (itself when it has no id), and whether an entry of that id is added.
  FirstOfId firstOfId_{statement_.transactions};
  std::vector<uint32_t> sameId_;
  std::vector<char> idAdded_;
  // What an entry is made in, kept for the whole statement so that it is allocated once.
  std::string spelledPayee_, spelledNumber_, remarks_;
  // Looked up by a view of the payee, without spelling it out as a string.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  static constexpr size_t kMostPayeesKept = 4096;
  std::unordered_map<std::string, const GroupRule*, TextHash, std::equal_to<>> payeeRules_;
  std::unordered_map<std::string_view, int> correctedHere_;   // ids a correction here corrects
  std::unordered_map<std::string_view, int> originalRecord_;  // the statement's ids in the register
};

// ------------------------------------------------------------------ the investment register
// Each transaction the record the investment entry screen stores for its type and account; no
// ids, corrections or groups, the rest as for a checking register.
ImportPlan investmentPlan(const Statement& statement, const InvestmentFiles& files,
                          const ImportOptions& options) {
  const int highestAccount = std::min(files.nameCount - 2, kMostGroups);
  if (options.account < 1 || options.account > highestAccount) {
    throw ImportError(
        "--investment-account " + std::to_string(options.account) +
        ": the investment register has no account " + std::to_string(options.account) + " (" +
        (highestAccount == 1 ? std::string("only account 1 is accepted")
                             : "accounts 1-" + std::to_string(highestAccount) + " are accepted") +
        ")");
  }
  ImportPlan plan;
  plan.investments = true;
  plan.notes = statement.notes;
  plan.before = files.investments.header();
  plan.after = plan.before;
  RegisterEntries inRegister(files.investments, plan.before.nextRecord,
                             [](const TransactionRecord& r) -> std::optional<EntryKey> {
                               if (findInvestmentKind(r.kind) == nullptr) return std::nullopt;
                               return investmentKeyOf(r);
                             });
  const std::vector<uint32_t> places = datePlaces(statement.transactions);
  plan.entries.resize(statement.transactions.size());
  for (size_t i = 0; i < statement.transactions.size(); ++i) {
    const StatementTransaction& t = statement.transactions[i];
    PlannedEntry& e = plan.entries[places[i]];
    e.source = &t;
    PlannedRecord& r = e.record;
    r.kind = t.investmentType;
    r.amount = std::abs(t.amount);
    r.group = static_cast<int16_t>(options.account);
    r.taxFlag = 'N';  // meaning nothing here, as the entry screen stores them
    r.verifiedFlag = 'N';
    std::string spelled;
    storeDateAndRemarks(r, t, cp437Cut(t.payee, spelled).substr(0, kPayeeWidth));
    if (r.amount == 0) {
      e.fate = EntryFate::NoAmount;
      plan.leftOut++;
    } else {
      requireStorable(statement, t, r);
      if (const std::optional<int> answering = inRegister.take(investmentKeyOf(r))) {
        e.fate = EntryFate::InRegister;
        e.recordNumber = *answering;
        plan.skipped++;
      } else {
        plan.added++;
      }
    }
  }
  placeAdded(plan, files.investments.name);
  // Only nextRecord and formatMarker change, as the entry screen writes the header.
  auto header = files.investments.record(1);
  putInt16(header.data(), hdr::nextRecord, plan.after.nextRecord);
  putInt16(header.data(), hdr::formatMarker, kFormatMarker);
  plan.header.assign(header.begin(), header.end());
  return plan;
}

// One line of the dry run. Its record numbers are those the register report shows and the
// change screen takes, one less than the file's own, which the ids file keeps.
std::string entryLine(const PlannedEntry& e, bool investments) {
  static constexpr std::string_view kFateWords[] = {"add  ", "skip ", "skip ", "leave", "pass "};
  const PlannedRecord& r = e.record;
  std::string line(kFateWords[static_cast<int>(e.fate)]);
  line += " " + dateText(r) + "  " + r.kind;
  line += r.kind == kCheck ? padded(" " + std::to_string(r.checkNumber), 7) : "       ";
  line += cp437ToUtf8(r.remarksText());
  const std::string amount = amountText(r.amount);
  line += std::string(amount.size() < 12 ? 12 - amount.size() : 1, ' ') + amount;
  switch (e.fate) {
    case EntryFate::Added:
      line += "  report's record " + std::to_string(e.recordNumber - 1);
      if (r.group != 0) line += (investments ? ", account " : ", group ") + std::to_string(r.group);
      break;
    case EntryFate::Imported:
      line += "  imported before (its id " + e.source->id + ")";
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
  if (!e.source->note.empty()) line += "; " + e.source->note;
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

std::string tooLargeInput() {
  return "larger than " + std::to_string(kLargestInput >> 20) +
         " MiB, far more than any statement or rules file holds";
}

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
  const std::string tooLarge = tooLargeInput();
  if (static_cast<uintmax_t>(status.st_size) > kLargestInput) refuse(0, tooLarge);
  std::string bytes;
  // Room for the whole file as its size says (it may still change while it is read).
  bytes.reserve(static_cast<size_t>(status.st_size) + 1);
  char chunk[65536];
  while (bytes.size() <= kLargestInput) {
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, kLargestInput + 1 - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotBeRead(errno);
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  if (bytes.size() > kLargestInput) refuse(0, tooLarge);
  requireText(bytes, path);
  return bytes;
}

}  // namespace

void requireText(std::string_view bytes, const std::string& file) {
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    throw importErrorAt(file,
                        1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + nul, '\n')),
                        "a NUL byte, which no text file holds");
  }
}

std::string readDriveInput(Storage& storage, const std::string& dosName, const std::string& name) {
  std::string bytes;
  try {
    bytes = storage.readTextFile(dosName, kLargestInput);
  } catch (const FileRefused& refused) {
    throw importErrorAt(name, 0, refused.tooLarge ? tooLargeInput() : refused.message);
  }
  requireText(bytes, name);
  return bytes;
}

ImportPlan planImport(const Statement& statement, const ImportRules& rules,
                      const RegisterFiles& files, const ImportOptions& options) {
  return Planner(statement, rules, files, options).plan();
}

ImportPlan planInvestmentImport(const Statement& statement, const InvestmentFiles& files,
                                const ImportOptions& options) {
  return investmentPlan(statement, files, options);
}

std::string dryRunListing(const ImportPlan& plan, const ImportOptions& options) {
  std::string text;
  for (const std::string& note : plan.notes) text += note + "\n";
  for (const PlannedEntry& e : plan.entries) text += entryLine(e, plan.investments);
  return text + "dry run, nothing written: " + accountWords(options) + ", " +
         counts(plan, "to be added") + "\n";
}

std::string importSummary(const ImportPlan& plan, const ImportOptions& options) {
  return accountWords(options) + ": " + counts(plan, "added") + "\n";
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

namespace {
std::string readIfThere(Storage& storage, const std::string& name) {
  try {
    return storage.exists(name) ? storage.readTextFile(name) : std::string();
  } catch (const Failure& f) {
    throw fileFailure(name + ": " + failureText(f.code), f.code);
  }
}
}  // namespace

RegisterFiles readRegisterFiles(Storage& storage, const std::string& drive, int account) {
  RegisterFiles files;
  files.checking = transactionFileFrom(checkFileNameFor(account), {DataFileKind::Checking, account},
                                       readIfThere(storage, registerFileName(drive, account)));
  const NamesFileData groups =
      namesFileFrom(namesFileNameFor(account), {DataFileKind::PurchaseGroups, account},
                    readIfThere(storage, groupFileName(drive, account)));
  files.nameCount = groups.nameCount();
  for (int n = 1; n <= groups.lastName(); ++n) {
    files.groupNames.emplace_back(blanksCut(trimmedRight(groups.entry(n))));
  }
  files.ids = readIfThere(storage, idsFileName(drive, account));
  return files;
}

InvestmentFiles readInvestmentFiles(Storage& storage, const std::string& drive) {
  InvestmentFiles files;
  files.investments =
      transactionFileFrom(std::string(kInvestmentFileName), {DataFileKind::Investments, 0},
                          readIfThere(storage, drive + std::string(kInvestmentFileName)));
  files.nameCount =
      namesFileFrom(std::string(kInvestmentNamesFileName), {DataFileKind::InvestmentAccounts, 0},
                    readIfThere(storage, drive + std::string(kInvestmentNamesFileName)))
          .nameCount();
  return files;
}

namespace {

// The register a plan is written to: its file (without the drive), how it is made the open
// transaction file, and its ids file's staged and own names (empty for a register without).
struct RegisterWrite {
  std::string file;
  std::function<void(FileState&)> open;
  std::string stagedIds;
  std::string ids;
};

void writeRegister(Storage& storage, const std::string& drive, const RegisterWrite& target,
                   const ImportPlan& plan) {
  const std::string name = drive + target.file;
  FileState files(storage);
  files.dataDrive = drive;
  auto failed = [&](const std::string& file, const Failure& f, std::string_view outcome) {
    return fileFailure(file + ": " + failureText(f.code) + "; " + std::string(outcome), f.code);
  };
  constexpr std::string_view kNothingAdded = "nothing was added";

  // The records go where the plan counted them, after the records in use as the register was
  // read: not part of the register until its header counts them.
  if (!plan.recordBytes.empty()) {
    try {
      // Every write is synced as it is made, so a failing close loses nothing; it is dropped,
      // as it may come while a failure is on its way.
      ScopeExit close(quietly([&] { closeDataFiles(files); }));
      target.open(files);
      files.nextRecord = plan.before.nextRecord;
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
    save.writeRecord(target.file, 1, reinterpret_cast<const uint8_t*>(plan.header.data()),
                     plan.header.size());
  }
  if (!plan.ids.empty() && !target.ids.empty()) {
    const std::string& staged = target.stagedIds;
    try {
      storage.writeTextFile(drive + staged, plan.ids);
    } catch (const Failure& f) {
      throw failed(drive + staged, f, kNothingAdded);
    }
    save.renames.push_back(PendingRename{staged, target.ids});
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

}  // namespace

void writeImport(Storage& storage, const std::string& drive, int account, const ImportPlan& plan) {
  writeRegister(storage, drive,
                {checkFileNameFor(account),
                 [account](FileState& files) {
                   selectAccountFiles(files, account);
                   openCheckingFile(files);
                 },
                 stagedIdsFileName(account), idsFileName("", account)},
                plan);
}

void writeInvestmentImport(Storage& storage, const std::string& drive, const ImportPlan& plan) {
  writeRegister(storage, drive, {std::string(kInvestmentFileName), openInvestmentFile, "", ""},
                plan);
}

void importStatement(Storage& storage, Clock& clock, const std::string& drive,
                     const std::string& statementPath, const std::optional<std::string>& rulesPath,
                     const ImportOptions& options, std::ostream& out) {
  std::optional<ImportRules> rules;
  if (rulesPath) rules = parseImportRules(readHostFile(*rulesPath), *rulesPath);
  importStatementFrom(storage, clock, drive,
                      StatementFile{statementPath, readHostFile(statementPath), statementPath},
                      rules, options, out);
}

void importStatementFrom(Storage& storage, Clock& clock, const std::string& drive,
                         const StatementFile& statementFile,
                         const std::optional<ImportRules>& readRules, const ImportOptions& options,
                         std::ostream& out) {
  const ImportRules rules = readRules.value_or(ImportRules{});
  const std::string& bytes = statementFile.bytes;
  const std::string& name = statementFile.name;
  Statement statement;
  const std::optional<std::string> qifHeader =
      looksLikeOfx(bytes) ? std::nullopt : qifHeaderAtStart(bytes);
  const bool qif = qifHeader || (!looksLikeOfx(bytes) && hasQifExtension(name));
  const bool investments = options.target == ImportTarget::Investments;
  if (!qif && (!options.qifAccount.empty() || options.dateOrder)) {
    throw importErrorAt(name, 0,
                        "not a QIF file, for which alone --qif-account and --date-order are");
  }
  if (!qif && investments) {
    throw importErrorAt(name, 0,
                        "not a QIF file: only a QIF investment account is imported into the "
                        "investment register; a statement goes to a checking register "
                        "(--account N)");
  }
  if (qif) {
    QifOptions qifOptions;
    if (!options.qifAccount.empty()) qifOptions.account = options.qifAccount;
    qifOptions.dateOrder = options.dateOrder;
    qifOptions.toInvestments = investments;
    statement = readQifStatement(bytes, name, qifOptions);
    statement.notes.insert(
        statement.notes.begin(),
        name + ": read as QIF, " +
            (qifHeader ? "by its first line " + *qifHeader : std::string("by its .qif extension")));
  } else if (looksLikeOfx(bytes)) {
    statement = readOfxStatement(statementFile.path, bytes, name);
  } else if (!readRules) {
    throw importErrorAt(name, 0,
                        "not an OFX, QFX or QIF statement; a CSV file needs --rules to be read");
  } else {
    statement = readCsvStatement(bytes, name, rules);
  }
  if (!options.dryRun) {
    // Before the register is read: a save that was cut short is written whole.
    FileState pending(storage);
    pending.dataDrive = drive;
    try {
      completePendingSave(pending);
    } catch (const Failure& f) {
      throw fileFailure(drive + std::string(kPendingSaveFileName) + ": " + failureText(f.code) +
                            "; nothing was added",
                        f.code);
    }
  }
  const ImportPlan plan =
      investments ? planInvestmentImport(statement, readInvestmentFiles(storage, drive), options)
                  : planImport(statement, rules, readRegisterFiles(storage, drive, options.account),
                               options);
  if (options.dryRun) {
    out << dryRunListing(plan, options);
    return;
  }
  // Records added can only be taken out again one by one: the drive is backed up first, and
  // without a backup nothing is added.
  if (!plan.recordBytes.empty()) {
    try {
      backUpBeforeChange(storage, drive, backupStamp(clock));
    } catch (const ToolError& e) {
      throw fileFailure(
          "the backup before the import failed: " + std::string(e.what()) + "; nothing was added",
          e.failureCode);
    }
  }
  if (investments) {
    writeInvestmentImport(storage, drive, plan);
  } else {
    writeImport(storage, drive, options.account, plan);
  }
  out << importSummary(plan, options);
}

}  // namespace qb
