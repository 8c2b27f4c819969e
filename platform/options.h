// The command line. Every option is checked before anything runs: a mistake is a usage error
// (status 2, one line on standard error) and never a half-started program.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb {

// A command line or key script the program cannot run; the message is one line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int kUsageStatus = 2;

struct Options {
  std::optional<std::string> keysFile;  // scripted mode when set
  std::optional<std::string> dumpFile;
  bool dumpAttrs = false;
  bool dumpTones = false;
  std::optional<std::string> soundLog;
  std::optional<std::string> today;     // MM-DD-YYYY, a real calendar date
  std::map<char, std::string> drives;   // 'A'..'F' (upper case) -> directory
  std::map<int, std::string> printers;  // 1..3 -> file path or "|command"
  // How long a printer may keep a write or a job's end waiting (--printer-timeout S, seconds).
  int printerTimeoutMs = 10000;
  bool mono = false;
  std::optional<std::string> graphingProgram;  // an outside program for main-menu choice 4
};

// Parses the arguments after the program name; raises UsageError.
Options parseOptions(const std::vector<std::string>& args);

// True for MM-DD-YYYY naming a real date.
bool isValidDate(const std::string& mmddyyyy);
// The days of a month (1-12) of a year of the Gregorian calendar.
int daysInMonth(int month, int year);

}  // namespace qb
