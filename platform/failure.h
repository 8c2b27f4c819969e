// Failures travel as one exception type carrying the failure code and, once a step has
// claimed it, the number of the step that failed. The machine layer raises with the code alone;
// the step that wraps the call (runStep in the failure handler) supplies its location.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qb {

struct Failure : std::runtime_error {
  int code;
  int location;  // a step number of the program; 0 when no step has claimed the failure
  explicit Failure(int c, int l = 0)
      : std::runtime_error("failure " + std::to_string(c)), code(c), location(l) {}
};

// Failure codes used by name in code.
namespace code {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int BadFileNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int WriteProtected = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace code

// Raised by Storage when this program may not use the data drive it is to use: a path/file
// access error (75) to the failure handler, and a message that says why for start-up, which
// ends the program with it.
struct DriveRefused : Failure {
  explicit DriveRefused(std::string why) : Failure(code::PathFileAccess), message(std::move(why)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;
};

// Raised by Storage for a file it will not read whole: the message says why, in a few words.
struct FileRefused : Failure {
  FileRefused(std::string why, bool large)
      : Failure(code::BadFileMode), message(std::move(why)), tooLarge(large) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;
  bool tooLarge;  // else not a regular file
};

// Another program holds the drive; the message names it, and that this one wrote nothing there.
struct DriveInUse : DriveRefused {
  DriveInUse(const std::string& directory, long holderPid)
      : DriveRefused("the data directory '" + directory + "' is in use by " +
                     (holderPid > 0 ? "process " + std::to_string(holderPid) : "another process") +
                     "; nothing was written"),
        holder(holderPid) {}
  long holder;  // its process id; 0 when it could not be told
};

}  // namespace qb
