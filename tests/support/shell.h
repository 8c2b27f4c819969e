// Runs a shell command from a test and collects its standard output and exit status.
//
//   const ShellResult r = runShell("ledger -f " + shellQuoted(path) + " balance 2>&1");
//   EXPECT_EQ(r.status, 0) << r.output;
#pragma once

#include <string>

namespace qb::test {

struct ShellResult {
  int status = -1;  // the exit status; -1 when the command could not run or did not exit
  std::string output;
};

ShellResult runShell(const std::string& command);

// `text` in single quotes for the shell, whatever it holds.
std::string shellQuoted(const std::string& text);

}  // namespace qb::test
