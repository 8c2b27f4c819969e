// Fault injection through the storage interface for the screens that write, in the way of
// SQLite's I/O-error tests: a screen is run once without faults to learn the file operations it
// performs and the states its files pass through; then, for every operation N of that run, it
// is run again with operation N failing (once, and from N on for ever; for a call that changes
// a file also after the change was made, as a sync that fails), with each failure code that
// operation can meet on a real disk.
//
// Every run must end in success or in the failure handler's message for that code (a retried
// message may come first), and leave its files consistent:
// - a header never counts a record that is not on disk;
// - a checking file's balance is the signed sum of its live records;
// - every file, as far as its header counts (the whole file for other files), is in a state
//   the run without faults passed through: the old file, the new one, or a step between, so a
//   file written by the screen is never half-written and a replaced file is old or new whole;
// - a run that showed no failure message has exactly the files of the run without faults, so
//   a failure is never passed over in silence.
//
// A screen takes part with one row: its name, the keys the user types on it, its function and
// what the menu before it has done. Every run starts from the same books on data drive A:
// (writeStandardBooks).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/kit/navigation.h"
#include "foundation/session.h"
#include "tests/support/harness.h"

namespace qb::test {

struct WritingScreen {
  const char* name;
  std::string keys;  // what the user types on the screen, in key-script syntax
  Next (*screen)(Session&);
  void (*prepare)(FileState&);  // what the program has done before the screen is entered
};

// Accounts 1 and 2 with a few transactions, their purchase groups, the account names, one
// unpaid bill; on drive A:, the data drive of the runs.
void writeStandardBooks(Harness& h);

struct FaultInjectionResult {
  int operations = 0;         // of the run without faults
  bool changedFiles = false;  // the run without faults saved something
  int runs = 0;               // with a fault
  int failureMessages = 0;
  std::vector<std::string> problems;  // one line per run that went wrong
};

FaultInjectionResult injectFaults(const WritingScreen& screen);

}  // namespace qb::test
