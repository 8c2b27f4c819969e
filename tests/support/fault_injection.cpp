// The fault runs: the failure codes each kind of call can meet, the files as far as their
// headers count them, the checks a run's files must pass, the key source that answers the
// failure handler's messages (a retrying one twice, then Esc) so a run always comes to an end,
// the books every run starts from and what the menus do before their screens.
#include "tests/support/fault_injection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "checking/bills.h"
#include "exchange/drive_files.h"
#include "exchange/dump.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/pending_save.h"
#include "foundation/files/records.h"
#include "foundation/values/dates.h"
#include "shell/accounts.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

using Op = FaultyStorage::Op;
using When = FaultyStorage::When;

constexpr const char* kDataDrive = "A:";
constexpr const char* kAbsent = "<no such file>";
constexpr const char* kStatementFile = "BANK.OFX";  // in the current directory, off the drive

// The failure codes a call of each kind can meet on a real disk, as the storage maps the
// system's errors: a directory gone, a drive not ready, too many files, a write-protected disk,
// an I/O error, a full disk, an access refused.
std::vector<int> codesBefore(Op op) {
  switch (op) {
    case Op::Open:
    case Op::Create:
      return {code::PathNotFound, code::DiskNotReady, code::TooManyFiles, code::WriteProtected};
    case Op::Read:
    case Op::ReadText:
    case Op::List:
      return {code::DeviceIoError, code::DiskNotReady};
    case Op::Write:
    case Op::Append:
    case Op::WriteText:
    case Op::WriteNew:
      return {code::DiskFull, code::WriteProtected, code::DeviceIoError};
    case Op::Remove:
    case Op::Rename:
    case Op::MakeFolder:
    case Op::RemoveFolder:
      return {code::PathFileAccess, code::DeviceIoError};
    default:
      return {code::DeviceIoError};
  }
}

// A call that has changed a file and then fails: its sync (or the directory's) reports an I/O
// error or a full disk.
std::vector<int> codesAfter(Op op) {
  switch (op) {
    case Op::Close:
    case Op::Write:
    case Op::Append:
    case Op::WriteText:
    case Op::WriteNew:
    case Op::Remove:
    case Op::Rename:
    case Op::MakeFolder:
    case Op::RemoveFolder:
      return {code::DeviceIoError, code::DiskFull};
    default:
      return {};
  }
}

// What the failure handler shows for each code.
std::string_view messageFor(int failureCode) {
  switch (failureCode) {
    case code::DiskFull:
      return "DISK FULL";
    case code::WriteProtected:
      return "WRITE PROTECTED DISK";
    case code::DiskNotReady:
      return "DRIVE DOOR OPEN";
    case code::DeviceIoError:
    case code::TooManyFiles:
      return "TOO MANY FILES,BAD PATH,I/O";
    case code::PathFileAccess:
    case code::PathNotFound:
      return "BAD PATH/FILE NAME";
    default:
      return "";
  }
}
constexpr std::string_view kRetryingMessage = "DRIVE DOOR OPEN";

const char* opName(Op op) {
  constexpr const char* kNames[] = {
      "any",    "open", "create",      "close",       "read",         "write",  "append",
      "sync",   "size", "truncate",    "read text",   "write text",   "exists", "remove",
      "rename", "list", "make folder", "list folder", "remove folder"};
  return kNames[static_cast<int>(op)];
}

// ---- the files and what a header counts of them

enum class FileKind { Checking, Transactions, Names, Other };

FileKind kindOf(const std::string& upper) {
  if (upper.starts_with("CHECK") && upper.ends_with(".DAT")) return FileKind::Checking;
  if (upper == "UNPAID.DAT" || upper == "INVEST.DAT") return FileKind::Transactions;
  if ((upper.starts_with("GROUP") && upper.ends_with(".DAT")) || upper == "INVCAT.DAT")
    return FileKind::Names;
  return FileKind::Other;
}

int16_t int16In(const std::string& bytes, size_t offset) {
  if (bytes.size() < offset + 2) return 0;
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// The records a header counts: its own record and those below its count.
size_t countedBytes(const std::string& bytes, FileKind kind) {
  switch (kind) {
    case FileKind::Checking:
    case FileKind::Transactions:
      return static_cast<size_t>(std::max<int16_t>(int16In(bytes, 1), 2) - 1) *
             kTransactionRecordSize;
    case FileKind::Names:
      return static_cast<size_t>(std::max<int16_t>(int16In(bytes, 0), 3) - 1) * kNameRecordSize;
    case FileKind::Other:
      break;
  }
  return bytes.size();
}

// A file as far as its header counts, bytes past the end read as zero as the program reads them.
std::string countedView(const std::string& name, const std::string& bytes) {
  std::string view = bytes.substr(0, countedBytes(bytes, kindOf(name)));
  view.resize(countedBytes(bytes, kindOf(name)), '\0');
  return view;
}

using Files = std::map<std::string, std::string>;  // upper-case name -> bytes

Files readFiles(const std::string& directory) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "QUILLBAY.LCK" || !entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// What a Saved piece is looked for in: the dump of a data file, else the file itself.
std::string described(const std::string& name, const Files& files) {
  const auto it = files.find(name);
  if (it == files.end()) return {};
  if (const auto what = classifyDataFile(name)) return dumpDataFile(name, *what, it->second, false);
  return it->second;
}

// The balance effect of each kind letter: the test's own statement of the rule.
double signedAmount(char kind, double amount) {
  switch (kind) {
    case 'D':
    case 'R':
    case 'I':
      return amount;
    case 'C':
    case 'W':
      return -amount;
    default:
      return 0.0;
  }
}

// What is wrong with the files on their own; empty when nothing is.
std::string inconsistency(const Files& files) {
  for (const auto& [name, bytes] : files) {
    const FileKind kind = kindOf(name);
    if (kind == FileKind::Other) continue;
    const size_t counted = countedBytes(bytes, kind);
    const size_t header = kind == FileKind::Names ? kNameRecordSize : kTransactionRecordSize;
    if (counted > header && bytes.size() < counted) {
      return name + ": its header counts " + std::to_string(counted) + " bytes of records, " +
             std::to_string(bytes.size()) + " are on disk";
    }
    if (kind != FileKind::Checking || bytes.size() < header) continue;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    double sum = 0.0;
    for (size_t at = header; at + header <= counted; at += header)
      sum += signedAmount(static_cast<char>(b[at]), mbfAt(b + at, txn::amount));
    const double balance = mbfAt(b, hdr::balance);
    if (balance != sum) {
      std::ostringstream text;
      text.precision(17);
      text << name << ": the header balance is " << balance << ", its records sum to " << sum;
      return text.str();
    }
  }
  return {};
}

// A file cut inside a record: what no write of whole records leaves. Empty when none is.
std::string partialRecord(const Files& files) {
  for (const auto& [name, bytes] : files) {
    const FileKind kind = kindOf(name);
    if (kind == FileKind::Other) continue;
    const size_t size = kind == FileKind::Names ? kNameRecordSize : kTransactionRecordSize;
    if (bytes.size() % size != 0) {
      return name + " ends inside a record: " + std::to_string(bytes.size()) + " bytes of " +
             std::to_string(size) + "-byte records";
    }
  }
  return {};
}

// A live bill still due on the date a check counted in its paying account's register was
// written for it: paying a bill writes the check with the bill's date and payee and moves the
// bill on, one without the other. Empty when there is none.
std::string billStillDue(const Files& files) {
  const auto unpaid = files.find("UNPAID.DAT");
  if (unpaid == files.end()) return {};
  const std::string bills = countedView(unpaid->first, unpaid->second);
  const auto* u = reinterpret_cast<const uint8_t*>(bills.data());
  for (size_t at = kTransactionRecordSize; at < bills.size(); at += kTransactionRecordSize) {
    const uint8_t* bill = u + at;
    if (bill[txn::kind.offset] != 'U') continue;
    const std::string account = "CHECK" + std::to_string(int16At(bill, txn::checkNumber)) + ".DAT";
    const auto checking = files.find(account);
    if (checking == files.end()) continue;
    const std::string checks = countedView(checking->first, checking->second);
    const auto* c = reinterpret_cast<const uint8_t*>(checks.data());
    for (size_t in = kTransactionRecordSize; in < checks.size(); in += kTransactionRecordSize) {
      const uint8_t* check = c + in;
      if (check[txn::kind.offset] != 'C') continue;
      bool same = true;
      for (const FieldSlot slot : {txn::month, txn::day, txn::year, txn::remarks})
        same = same && textAt(check, slot) == textAt(bill, slot);
      if (same) {
        std::string payee = textAt(bill, txn::remarks);
        payee.erase(payee.find_last_not_of(' ') + 1);
        return "UNPAID.DAT: bill record " + std::to_string(at / kTransactionRecordSize + 1) + " (" +
               payee + ") is still due on the date of the check " + account + " counts as record " +
               std::to_string(in / kTransactionRecordSize + 1);
      }
    }
  }
  return {};
}

// What a kill and the next start must never leave: the checks of inconsistency(), a record cut
// short, a bill still due with its check counted, a save or a restore still pending. Empty
// when none.
std::string damageOf(const Files& files) {
  std::string what = inconsistency(files);
  if (what.empty()) what = partialRecord(files);
  if (what.empty()) what = billStillDue(files);
  for (const char* intent : {"PENDING.QW", "RESTORE.QW"})
    if (what.empty() && files.contains(intent)) what = std::string(intent) + " is still there";
  return what;
}

// ---- one run of the screen

// Keys from the script, except at the failure handler's message: that is noted and answered
// (a retrying message twice with a key, so the step is tried again, then with Esc).
class AnsweringKeys : public KeySource {
 public:
  AnsweringKeys(KeySource& script, const Screen& screen) : script_(script), screen_(screen) {}
  Key waitKey() override {
    if (!showsFailureMessage()) {
      retriesInARow_ = 0;
      return script_.waitKey();
    }
    messages.push_back(shownMessage());
    if (messages.size() > kMostMessages) throw EndOfInput{};
    if (messages.back() == kRetryingMessage && ++retriesInARow_ <= 2) return Key::byte('x');
    return Key::byte(kEsc);
  }
  static constexpr size_t kMostMessages = 20;
  std::vector<std::string> messages;

 private:
  std::string rowText(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(screen_.shownCell(row, c).ch);
    return text;
  }
  bool showsFailureMessage() const { return rowText(11, 30, 54) == "PRESS ANY KEY TO CONTINUE"; }
  std::string shownMessage() const {
    std::string text = rowText(9, 1, kColumns);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  KeySource& script_;
  const Screen& screen_;
  int retriesInARow_ = 0;
};

struct ScreenRun {
  explicit ScreenRun(const WritingScreen& screen) : h(screen.keys) {
    writeStandardBooks(h);
    if (screen.import) h.writeFile(kStatementFile, screen.import->statement);
    session.files.dataDrive = kDataDrive;
    if (screen.prepare != nullptr) screen.prepare(session);
    faulty.clearCalls();
  }

  // Runs the screen the way the dispatch loop does, until it returns, the keys run out or the
  // failure handler leaves it for the main menu; the import the way the command line does.
  void run(const WritingScreen& screen) {
    if (screen.import) {
      importOver(faulty, *screen.import);
      return;
    }
    try {
      try {
        screen.screen(session);
      } catch (const Failure& escaped) {
        handleEscapedFailure(session, escaped);
      }
    } catch (const Unwind&) {
    } catch (const EndOfInput&) {
    }
  }
  // The import's line of failure is its message.
  void importOver(Storage& storage, const StatementImport& import) {
    std::ostringstream out;
    try {
      importStatement(storage, h.clock, kDataDrive, h.path(kStatementFile), std::nullopt,
                      import.options, out);
    } catch (const ImportError& e) {
      importErrors.push_back(e.what());
    }
  }
  const std::vector<std::string>& messages() const {
    return importErrors.empty() ? keys.messages : importErrors;
  }

  // What the next start does before it reads anything: a save left pending is completed.
  void startAgain(Storage& storage) {
    FileState next(storage);
    next.dataDrive = kDataDrive;
    completePendingSave(next);
  }

  Files files() const { return readFiles(h.directory + "/A"); }

  Harness h;
  FaultyStorage faulty{h.storage};
  AnsweringKeys keys{h.keys, h.screen};
  Keyboard keyboard{keys};
  Session session{Platform{h.screen, keyboard, h.speaker, h.clock, faulty, h.printers, h.launcher}};
  std::vector<std::string> importErrors;
};

using States = std::map<std::string, std::set<std::string>>;  // name -> counted views seen

void note(States& states, const Files& files, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    const auto it = files.find(name);
    states[name].insert(it == files.end() ? std::string(kAbsent) : countedView(name, it->second));
  }
}

std::set<std::string> namesOf(const Files& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

}  // namespace

void writeStandardBooks(Harness& h) {
  const std::vector<Txn> one = {txn("D", 1, 2, 87, 500.00, 0, 0, "PAY", " "),
                                txn("C", 1, 3, 87, 25.50, 100, 1, "GROCER"),
                                txn("W", 1, 1, 87, 12.34, 0, 2, "ATM")};
  const std::vector<Txn> two = {txn("D", 1, 5, 87, 1000.00, 0, 0, "SAVINGS", " "),
                                txn("Z", 1, 6, 87, 3.00, 0, 1, "DELETED")};
  double balance = 0.0;
  for (const Txn& t : one) balance += signedAmount(t.kind[0], t.amount);
  std::string account1 = checkingFile(one, 0, balance);
  account1[hdr::formatMarker.offset] = account1[hdr::formatMarker.offset + 1] = '\0';
  h.writeFile("A:CHECK1.DAT", account1);
  // An earlier import brought the deposit in.
  h.writeFile("A:CHECK1.IDS",
              "# The bank's ids of the transactions imported into this register: record number, "
              "id.\n2 A0\n");
  h.writeFile("A:CHECK2.DAT", checkingFile(two, 0, 1000.00));
  h.writeFile("A:GROUP1.DAT", namesFileBytes({"FOOD", "CAR", "HOUSE"}, "Jane Owner"));
  h.writeFile("A:GROUP2.DAT", namesFileBytes({"SAVED"}));
  FileHeaderRecord bills;
  bills.nextRecord = 4;
  h.writeFile("A:UNPAID.DAT",
              transactionFile(bills, {recordOf(txn("U", 2, 1, 87, 40.00, 1, 3, "RENT", "M")),
                                      recordOf(txn("Z", 1, 1, 87, 9.00, 1, 1, "PAID", "N"))}));
  h.writeFile("A:account.qw", quotedItems({"HOUSEHOLD", "SAVINGS"}));
  h.writeFile("A:INVCAT.DAT", namesFileBytes({"BROKER", "BANK"}));
  FileHeaderRecord investments;
  investments.nextRecord = 5;
  h.writeFile(
      "A:INVEST.DAT",
      transactionFile(investments, {recordOf(txn("P", 3, 1, 87, 100.00, 0, 1, "BUY")),
                                    recordOf(txn("S", 1, 15, 87, 40.00, 0, 1, "SALE")),
                                    recordOf(txn("R", 2, 1, 87, 5.00, 0, 2, "REINVESTED"))}));
}

void fromCheckingMenu(Session& s) {
  s.shell.nextBillNumber = 1;
  setComparisonDateToToday(s);
  scanForDueBills(s);
  openAccountFiles(s.files);
}

void fromInvestmentMenu(Session& s) { openInvestmentFiles(s.files); }

void fromMainMenu(Session& s) { loadOwnerAndAccountNames(s); }

namespace {

// The run without faults: the calls the screen makes and every state its files pass through.
struct CleanRun {
  Files before;
  Files success;
  States seen;
  std::set<std::string> names;  // every file that was there at some point
  std::vector<FaultyStorage::Call> calls;
};

// Runs the row without faults. False when it did not save what the row says, so that no run
// with a fault can be judged against it; its problems are added to `result`.
bool runWithoutFaults(const WritingScreen& screen, CleanRun& clean, FaultInjectionResult& result) {
  auto problem = [&](const std::string& what) {
    result.problems.push_back(std::string(screen.name) + what);
  };
  ScreenRun run(screen);
  clean.before = run.files();
  clean.names = namesOf(clean.before);
  note(clean.seen, clean.before, clean.names);
  run.faulty.afterEachCall([&] {
    const Files now = run.files();
    for (const std::string& name : namesOf(now)) clean.names.insert(name);
    note(clean.seen, now, clean.names);
  });
  run.run(screen);
  run.faulty.afterEachCall({});
  clean.success = run.files();
  for (const std::string& name : namesOf(clean.success)) clean.names.insert(name);
  note(clean.seen, clean.success, clean.names);
  // A file the run made was absent at its start, however quickly it appeared.
  for (const std::string& name : clean.names)
    if (!clean.before.contains(name)) clean.seen[name].insert(kAbsent);
  clean.calls = run.faulty.calls();
  result.operations = static_cast<int>(clean.calls.size());
  if (!run.messages().empty()) {
    problem(": the run without faults showed \"" + run.messages().front() + "\"");
    return false;
  }
  // The keys must reach the save, or every run below would pass with nothing tried.
  if (screen.saved.empty()) problem(": the row names nothing it saves");
  for (const Saved& saved : screen.saved) {
    const std::string after = described(saved.file, clean.success);
    if (after.find(saved.text) == std::string::npos ||
        described(saved.file, clean.before).find(saved.text) != std::string::npos) {
      problem(std::string(", without faults: ") + saved.file + " was not saved with \"" +
              saved.text + "\"; it holds:\n" + after);
      return false;
    }
  }
  if (const std::string bad = inconsistency(clean.success); !bad.empty()) {
    problem(", without faults: " + bad);
  }
  return true;
}

// A file as far as its header counts that the run without faults never had; empty when none.
std::string unseenState(const CleanRun& clean, const Files& after) {
  std::set<std::string> all = clean.names;
  for (const std::string& name : namesOf(after)) all.insert(name);
  for (const std::string& name : all) {
    const auto it = after.find(name);
    const std::string view =
        it == after.end() ? std::string(kAbsent) : countedView(name, it->second);
    const auto seen = clean.seen.find(name);
    if (seen == clean.seen.end() || !seen->second.contains(view))
      return name + " is in a state the run without faults never passed through";
  }
  return {};
}

std::string describedCall(int n, const FaultyStorage::Call& call) {
  return "call " + std::to_string(n) + " (" + opName(call.op) + " " + call.name + ")";
}

}  // namespace

FaultInjectionResult injectFaults(const WritingScreen& screen) {
  FaultInjectionResult result;
  auto problem = [&](const std::string& what) {
    result.problems.push_back(std::string(screen.name) + what);
  };
  CleanRun clean;
  if (!runWithoutFaults(screen, clean, result) || screen.knownGap != nullptr) return result;

  for (int n = 1; n <= result.operations; ++n) {
    const FaultyStorage::Call& call = clean.calls[static_cast<size_t>(n - 1)];
    for (const When when : {When::Before, When::After}) {
      for (const int failureCode :
           when == When::Before ? codesBefore(call.op) : codesAfter(call.op)) {
        for (const bool persistent : {false, true}) {
          ScreenRun run(screen);
          run.faulty.failFromCall(n, failureCode, persistent, when);
          run.run(screen);
          ++result.runs;
          run.startAgain(run.h.storage);
          const Files after = run.files();
          const std::vector<std::string>& messages = run.messages();
          if (!messages.empty()) ++result.failureMessages;

          std::string what;
          if (messages.empty()) {
            if (after != clean.success)
              what = "no failure was shown, but the files are not the saved ones";
          } else if (screen.import) {
            if (messages.front().find(failureText(failureCode)) == std::string::npos)
              what = "the import failed with \"" + messages.front() + "\"";
          } else if (messages.front() != messageFor(failureCode)) {
            what = "the failure shown was \"" + messages.front() + "\"";
          } else if (messages.size() > AnsweringKeys::kMostMessages) {
            what = "the failure message never went";
          }
          if (what.empty()) what = inconsistency(after);
          if (what.empty()) what = unseenState(clean, after);
          // The import is made to be run again: that completes what a failure left.
          if (what.empty() && screen.import && !messages.empty()) {
            run.importErrors.clear();
            run.importOver(run.h.storage, *screen.import);
            if (!run.importErrors.empty())
              what = "run again, the import failed with \"" + run.importErrors.front() + "\"";
            else if (run.files() != clean.success)
              what = "run again, the import did not leave the files of the run without faults";
          }
          if (!what.empty()) {
            problem(": " + describedCall(n, call) + " failing with " + std::to_string(failureCode) +
                    (persistent ? " from then on" : " once") +
                    (when == When::After ? ", after it was made" : "") + ": " + what);
          }
        }
      }
    }
  }
  return result;
}

FaultInjectionResult injectKills(const WritingScreen& screen) {
  FaultInjectionResult result;
  auto problem = [&](const std::string& what) {
    result.problems.push_back(std::string(screen.name) + what);
  };
  CleanRun clean;
  if (!runWithoutFaults(screen, clean, result) || screen.knownGap != nullptr) return result;
  if (const std::string bad = damageOf(clean.success); !bad.empty())
    problem(", without faults: " + bad);

  for (int n = 1; n <= result.operations; ++n) {
    const FaultyStorage::Call& call = clean.calls[static_cast<size_t>(n - 1)];
    // After a call that changes nothing, the kill is the one before the next call.
    for (const When when : {When::Before, When::After}) {
      if (when == When::After && codesAfter(call.op).empty()) continue;
      ScreenRun run(screen);
      run.faulty.killAtCall(n, when);
      try {
        run.run(screen);
      } catch (const Killed&) {
      }
      ++result.runs;
      std::string what;
      if (!run.faulty.killed()) what = "the run ended before the kill";
      if (what.empty()) {
        // The next start, by a program that has nothing of the killed one but its files. The
        // killed program's lock on the drive went with it: its storage lets go of drive A.
        run.h.storage.holdDrive("");
        DirectoryStorage fresh({}, run.h.directory);
        try {
          run.startAgain(fresh);
        } catch (const Failure& failure) {
          what = "the next start failed with " + std::to_string(failure.code);
        }
      }
      const Files after = run.files();
      if (what.empty()) what = damageOf(after);
      if (what.empty()) what = unseenState(clean, after);
      if (!what.empty()) {
        problem(": killed " + std::string(when == When::Before ? "before " : "after ") +
                describedCall(n, call) + ": " + what);
      }
    }
  }
  return result;
}

std::string damageAfterKill(const std::string& directory) { return damageOf(readFiles(directory)); }

}  // namespace qb::test
