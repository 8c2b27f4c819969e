// The programs that come with this one (the OFX reader): where one is, and one run of it that
// gives back what it wrote. A program is found by a fixed place only, never by PATH: beside the
// running executable (a build tree, where the tests and benchmarks run too), else at its
// installed place, given relative to the executable's folder so that an installation works
// under any prefix. It is started with posix_spawn and an argument list: no shell.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qb {

// The path of the program `name` that comes with this one: `name` beside the running
// executable, else `installed` (relative to the executable's folder); nullopt when neither is
// an executable file.
std::optional<std::string> findOwnProgram(const std::string& name, const std::string& installed);

struct ProgramRun {
  int startError = 0;    // errno when the program could not be started; nothing else is set then
  std::string output;    // its standard output, up to the limit
  std::string errors;    // the first bytes of its standard error
  bool tooLong = false;  // it wrote more than the limit and was stopped
  int exitStatus = -1;   // its exit status, -1 when a signal ended it
  int signal = 0;        // the signal that ended it
};

// Runs `path` with `args` (after its own name), its standard input /dev/null, and waits for it.
// Its standard output is read up to `outputLimit` bytes: a program that writes more is
// killed. Its environment is this program's.
ProgramRun runOwnProgram(const std::string& path, const std::vector<std::string>& args,
                         size_t outputLimit);

}  // namespace qb
