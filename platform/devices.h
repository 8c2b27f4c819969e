// The clock, the printer ports and the hand-off to another program, over the host system.
#pragma once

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
};

// A date fixed for the whole run (--today, tests).
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string mmddyyyy) : date_(std::move(mmddyyyy)) {}
  std::string today() override { return date_; }
  void set(std::string mmddyyyy) { date_ = std::move(mmddyyyy); }

 private:
  std::string date_;
};

// LPT1-3 over targets: a file path (appended to) or "|command" (piped to `sh -c command`).
// A port without a target is absent (68); a target that cannot be opened or written is a
// device fault (25). Every carriage return sent is followed by a line feed, as a printer
// driver in text mode does.
class PortPrinters : public Printers {
 public:
  explicit PortPrinters(std::map<int, std::string> targets) : targets_(std::move(targets)) {}
  ~PortPrinters() override;
  PortPrinters(const PortPrinters&) = delete;
  PortPrinters& operator=(const PortPrinters&) = delete;
  void write(int port, const std::string& bytes) override;

 private:
  struct Port {
    int fd = -1;           // file target
    FILE* pipe = nullptr;  // command target
  };
  Port& open(int port);
  std::map<int, std::string> targets_;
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
