// The clock, the printer ports and the hand-off to another program, over the host system.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace qb {

// Today's date from the system clock, local time.
class SystemClock : public Clock {
 public:
  std::string today() override;
  std::string timeOfDay() override;
};

// A date fixed for the whole run (--today, tests). The time of day is the system's until a test
// fixes it too.
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string mmddyyyy) : date_(std::move(mmddyyyy)) {}
  std::string today() override { return date_; }
  std::string timeOfDay() override;
  void set(std::string mmddyyyy) { date_ = std::move(mmddyyyy); }
  void setTimeOfDay(std::string hhmmss) { time_ = std::move(hhmmss); }

 private:
  std::string date_;
  std::string time_;  // "" for the system's
};

// LPT1-3 over targets: a file path (appended to) or "|command" (piped to `sh -c command`).
// A port without a target is absent (68). Every carriage return sent is followed by a line
// feed, as a printer driver in text mode does.
//
// A printer can never hold the program up: no write waits longer than the time-out for the
// target to take the bytes, and past it the write fails with 24 (time-out). A target that
// cannot be opened or written is a device fault (25).
//
// A command target runs one command per job (one report): it is started with the job's first
// bytes and its input is closed when the job ends (endJob), so a spooler prints the report
// then. Its exit is awaited no longer than the time-out (24 past it, the command then being
// stopped); a command that cannot be run, exits with a status other than 0 or stops reading
// early fails the job with 25. Its standard output and error go to the log file
// kPrinterLogName in the directory `logDirectory` names at the start of the job, never to the
// screen.
inline constexpr int kDefaultPrinterTimeoutMs = 10000;
inline constexpr const char* kPrinterLogName = "PRINTER.LOG";

class PortPrinters : public Printers {
 public:
  explicit PortPrinters(std::map<int, std::string> targets,
                        int timeoutMs = kDefaultPrinterTimeoutMs,
                        std::function<std::string()> logDirectory = {})
      : targets_(std::move(targets)),
        timeoutMs_(timeoutMs),
        logDirectory_(std::move(logDirectory)) {}
  ~PortPrinters() override;
  PortPrinters(const PortPrinters&) = delete;
  PortPrinters& operator=(const PortPrinters&) = delete;
  void write(int port, const std::string& bytes) override;
  void endJob(int port) override;

 private:
  struct Port {
    int fd = -1;     // the file, or the command's input
    pid_t pid = -1;  // the command; -1 for a file target
  };
  Port& open(int port);
  // Closes the port's job; the failure code it ended with (0 when it ended well).
  int finish(int port, bool timedOut);
  std::map<int, std::string> targets_;
  int timeoutMs_;
  std::function<std::string()> logDirectory_;
  std::map<int, Port> ports_;
};

// The host name of `program` in `directory` matched without regard to case, if present.
std::optional<std::string> findProgram(const std::string& directory, const std::string& program);

// Replaces this process by a program of the current directory (execv, no shell). `beforeExec`
// restores the terminal first. A missing program raises 53; one that cannot be started 75.
class ExecLauncher : public Launcher {
 public:
  explicit ExecLauncher(std::function<void()> beforeExec = {}, std::string directory = ".")
      : beforeExec_(std::move(beforeExec)), directory_(std::move(directory)) {}
  void replaceWith(const std::string& program) override;

 private:
  std::function<void()> beforeExec_;
  std::string directory_;
};

}  // namespace qb
