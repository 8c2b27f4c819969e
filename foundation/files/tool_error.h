// The one error of the command-line tools (export, dump, check, import): a message of one line
// and the exit status it ends the tool with. Bad usage is status 2, as in scripted mode; a
// drive, file or statement that cannot be read, written or imported is status 1. The exchange
// room raises it where it reads and writes the drive, the command line where it refuses a
// command line, and the command line alone turns it into its line on standard error.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/options.h"

namespace qb {

inline constexpr int kFailureStatus = 1;

struct ToolError : std::runtime_error {
  explicit ToolError(const std::string& message, int exitStatus = kFailureStatus)
      : std::runtime_error(message), status(exitStatus) {}
  int status;
};

// A command line the tool refuses, before anything is read.
inline ToolError badUsage(const std::string& message) { return ToolError(message, kUsageStatus); }

}  // namespace qb
