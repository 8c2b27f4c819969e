/*
 * Runs command lines through the shell, gathering their standard output, and quotes text for use
 * inside them.
 */
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace qb::test {

ShellResult runShell(const std::string& command) {
  ShellResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (const size_t got = fread(buffer, 1, sizeof buffer, pipe))
    result.output.append(buffer, got);
  const int raw = pclose(pipe);
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Single quotes cannot hold a single quote, so the string is closed, an escaped quote added
    // and the string reopened: a'b becomes 'a'\''b'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace qb::test
