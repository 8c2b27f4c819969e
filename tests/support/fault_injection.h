// Fault injection through the storage interface for the screens that write, in the way of
// SQLite's I/O-error tests: a screen is run once without faults to learn the file operations it
// performs and the states its files pass through; then, for every operation N of that run, it
// is run again with operation N failing (once, and from N on for ever; for a call that changes
// a file also after the change was made, as a sync that fails), with each failure code that
// operation can meet on a real disk.
//
// The run without faults must save what its row says it saves. Every run with a fault must end
// in success or in the failure handler's message for that code (a retried message may come
// first), and leave its files consistent:
// - a header never counts a record that is not on disk;
// - a checking file's balance is the signed sum of its live records;
// - every file, as far as its header counts (the whole file for other files), is in a state
//   the run without faults passed through: the old file, the new one, or a step between, so a
//   file written by the screen is never half-written and a replaced file is old or new whole;
// - a run that showed no failure message has exactly the files of the run without faults, so
//   a failure is never passed over in silence.
//
// The same rows are killed at each of those operations in turn, and then started again: the
// next start completes a save left pending, and the files must be whole (injectKills).
//
// A screen takes part with one row: its name, the keys the user types on it, its function,
// what the menu before it has done and what it saves. Every run starts from the same books on
// data drive A: (writeStandardBooks).
//
// The import is no screen but writes the same files, so it takes part with a row of its own
// kind: the statement it reads and its command line in place of keys and screen. It ends in
// success or in its one line naming the failure, and as the import is made to be run again
// after a failure, a second run without faults must then leave exactly the files of the run
// without faults.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/import.h"
#include "foundation/kit/navigation.h"
#include "foundation/session.h"
#include "tests/support/harness.h"

namespace qb::test {

// Something the run without faults must leave in a file that the books do not hold: a piece of
// a line of the file's dump (exchange/dump.h), or of the file itself when it is no data file.
struct Saved {
  const char* file;  // upper case, on the data drive
  std::string text;
};

// The import's command line: the OFX statement it reads and its options.
struct StatementImport {
  std::string statement;
  ImportOptions options;
};

struct WritingScreen {
  const char* name;
  std::string keys;  // what the user types on the screen, in key-script syntax
  Next (*screen)(Session&);
  void (*prepare)(Session&);  // what the program has done before the screen is entered
  std::vector<Saved> saved;
  std::optional<StatementImport> import = std::nullopt;  // in place of keys and screen
  // A gap in the program that makes the row fail, named until it is closed: the row's keys are
  // still checked to save what it says, its runs with a fault are skipped.
  const char* knownGap = nullptr;
};

// A row as a parameterised test names it.
inline void PrintTo(const WritingScreen& screen, std::ostream* out) { *out << screen.name; }

// What the menus do before their screens: the checking-account menu (its bill-paying values and
// the active account's files), the investment accounts menu (the investment files) and the main
// menu (the owner's and account names, read afresh before each choice).
void fromCheckingMenu(Session& s);
void fromInvestmentMenu(Session& s);
void fromMainMenu(Session& s);

// On drive A:, the data drive of the runs: accounts 1 and 2 with a few transactions (account
// 1's not in date order, its header as a writer that leaves out the format marker made it, one
// of them imported), their purchase groups and the owner's name, the account names, a due bill
// and a paid one, two investment accounts and their transactions, not in date order.
void writeStandardBooks(Harness& h);

struct FaultInjectionResult {
  int operations = 0;  // of the run without faults
  int runs = 0;        // with a fault
  int failureMessages = 0;
  std::vector<std::string> problems;  // one line per run that went wrong
};

// For a row with a known gap, the run without faults alone.
FaultInjectionResult injectFaults(const WritingScreen& screen);

// The kill pass: for every operation N of the run without faults, the program is killed before
// it (and, for a call that changes a file, right after it was made); then a program that has
// nothing of the killed one but its files starts and completes a save left pending. Its files
// must then show none of the damage damageAfterKill names, and each be in a state the run
// without faults passed through. `runs` counts the kill points.
FaultInjectionResult injectKills(const WritingScreen& screen);

// What a kill and the next start must never leave in a data drive's directory: a header
// counting records that are not there, a checking header whose balance is not the signed sum of
// its live records, a file that ends inside a record, a live bill still due on the date of a
// check its paying account's register counts (the check was written for it), a save or a
// restore still pending. Empty when none of it is there.
std::string damageAfterKill(const std::string& directory);

}  // namespace qb::test
