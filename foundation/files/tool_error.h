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
  // The failure code of the file operation that failed (platform/failure.h), where that is what
  // the message says; 0 otherwise. The screens hand it to the failure handler.
  int failureCode = 0;
};

// A file operation that failed with `code`: the tool's line, and the code for the screens.
inline ToolError fileFailure(const std::string& message, int code) {
  ToolError e(message);
  e.failureCode = code;
  return e;
}

// A command line the tool refuses, before anything is read.
inline ToolError badUsage(const std::string& message) { return ToolError(message, kUsageStatus); }

}  // namespace qb
