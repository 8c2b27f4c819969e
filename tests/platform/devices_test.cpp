#include "platform/devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "foundation/values/locations.h"
#include "tests/support/doubles.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

using test::codeOf;
using test::TempDir;

TEST(PlatformPrinters, FileTargetAppendsWithLineFeedAfterEachReturn) {
  TempDir dir;
  const std::string file = dir.path + "/lpt1.prn";
  std::ofstream(file) << "old\n";
  {
    PortPrinters printers({{1, file}});
    printers.write(1, "A\rB\r\r");
    printers.write(1,
                   "\x0C"
                   "C\r\n");
  }
  EXPECT_EQ(dir.get("lpt1.prn"),
            "old\nA\r\nB\r\n\r\n\x0C"
            "C\r\n\n");
}

TEST(PlatformPrinters, CommandTargetGetsTheBytes) {
  TempDir dir;
  {
    PortPrinters printers({{2, "|cat > '" + dir.path + "/piped.txt'"}});
    printers.write(2, "line\r");
  }  // closing the port waits for the command
  EXPECT_EQ(dir.get("piped.txt"), "line\r\n");
}

TEST(PlatformPrinters, AbsentPortsAndFaults) {
  TempDir dir;
  PortPrinters printers({{1, dir.path}, {2, dir.path + "/missing/dir/file"}, {3, "/dev/full"}});
  EXPECT_EQ(codeOf([&] { printers.write(1, "x"); }), code::DeviceFault);  // a directory
  EXPECT_EQ(codeOf([&] { printers.write(2, "x"); }), code::DeviceFault);
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(codeOf([&] { printers.write(3, "x"); }), code::DeviceFault);
  }
  PortPrinters none({});
  for (int port : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(codeOf([&] { none.write(port, "x"); }), code::DeviceUnavailable) << port;
  }
}

// ---- printers that misbehave: none may hold the program up or lose a printout in silence

// Milliseconds `step` took.
long millisecondsOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
}

TEST(PlatformPrinters, APrinterThatTakesNothingTimesOutInsteadOfHanging) {
  TempDir dir;
  const std::string fifo = dir.path + "/lpt2";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A command that never reads, one that reads a little and then stops, and a device (a pipe
  // with a reader that takes nothing).
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PortPrinters printers({{1, "|sleep 600"}, {2, fifo}, {3, "|head -c 10 >/dev/null; sleep 600"}},
                        300);
  const std::string page(200000, 'x');  // more than a pipe holds
  for (int port : {1, 2, 3}) {
    int failure = 0;
    const long ms = millisecondsOf([&] { failure = codeOf([&] { printers.write(port, page); }); });
    EXPECT_EQ(failure, code::DeviceTimeout) << port;
    EXPECT_LT(ms, 5000) << port;
  }
  // A short report fits the pipe; the command's end is then what is waited for, as long.
  printers.write(1, "line\r");
  int failure = 0;
  const long ms = millisecondsOf([&] { failure = codeOf([&] { printers.endJob(1); }); });
  EXPECT_EQ(failure, code::DeviceTimeout);
  EXPECT_GE(ms, 250);
  EXPECT_LT(ms, 5000);
  ::close(reader);
}

TEST(PlatformPrinters, ACommandThatFailsFailsTheJob) {
  PortPrinters printers(
      {{1, "|exit 3"}, {2, "|no-such-printer-command-qb"}, {3, "|cat >/dev/null"}}, 5000);
  for (int port : {1, 2}) {
    // Depending on when the command ends, the write or the end of the job tells.
    int failure = codeOf([&] { printers.write(port, std::string(100000, 'x')); });
    if (failure == 0) failure = codeOf([&] { printers.endJob(port); });
    EXPECT_EQ(failure, code::DeviceFault) << port;
  }
  printers.write(3, "fine\r");
  EXPECT_EQ(codeOf([&] { printers.endJob(3); }), 0);
  // A port whose job failed starts a new one with the next report.
  EXPECT_EQ(codeOf([&] { printers.endJob(1); }), 0) << "no job left open";
}

TEST(PlatformPrinters, EachJobRunsTheCommandOnceAndIsCompleteWhenItEnds) {
  TempDir dir;
  const std::string out = dir.path + "/jobs.txt";
  // Like a spooler: the job reaches its file only once the command has read all of it.
  PortPrinters printers({{1, "|cat > '" + out + ".part' && cat '" + out + ".part' >> '" + out +
                                 "' && echo END >> '" + out + "'"}});
  printers.write(1, "first\r");
  printers.write(1, "page\r");
  printers.endJob(1);
  EXPECT_EQ(dir.get("jobs.txt"), "first\r\npage\r\nEND\n");
  printers.write(1, "second\r");
  printers.endJob(1);
  EXPECT_EQ(dir.get("jobs.txt"), "first\r\npage\r\nEND\nsecond\r\nEND\n");
}

TEST(PlatformPrinters, WhatTheCommandSaysGoesToTheLogBesideTheData) {
  TempDir dir;
  PortPrinters printers({{1, "|echo printed; echo complaint >&2; cat >/dev/null"}}, 5000,
                        [&] { return dir.path; });
  printers.write(1, "x\r");
  printers.endJob(1);
  EXPECT_EQ(dir.get(kPrinterLogName), "printed\ncomplaint\n");
}

TEST(PlatformPrinters, AFileTargetThatCannotBeOpenedIsAFaultAtOnce) {
  TempDir dir;
  const std::string fifo = dir.path + "/nobody";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PortPrinters printers({{1, fifo}});  // a pipe nobody reads: opening it would wait for ever
  EXPECT_EQ(codeOf([&] { printers.write(1, "x"); }), code::DeviceFault);
}

TEST(PlatformClock, SystemDateLooksLikeMonthDayYear) {
  SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.today(), std::regex("(0[1-9]|1[0-2])-[0-3][0-9]-[0-9]{4}")))
      << clock.today();
  FixedClock fixed("01-02-2030");
  EXPECT_EQ(fixed.today(), "01-02-2030");
}

TEST(PlatformLauncher, FindsTheProgramWithoutRegardToCase) {
  TempDir dir;
  EXPECT_FALSE(findProgram(dir.path, "plotaux.exe"));
  ExecLauncher launcher({}, dir.path);
  EXPECT_EQ(codeOf([&] { launcher.replaceWith("plotaux.exe"); }), code::FileNotFound);
  std::ofstream(dir.path + "/PlotAux.EXE") << "#!/bin/sh\n";
  EXPECT_EQ(findProgram(dir.path, "plotaux.exe"), "PlotAux.EXE");
  // Present but not executable: the hand-off cannot start it.
  EXPECT_EQ(codeOf([&] { launcher.replaceWith("plotaux.exe"); }), code::PathFileAccess);
}

TEST(PlatformLauncher, ReplacesTheProcessAfterRestoringTheTerminal) {
  TempDir dir;
  const std::string program = dir.path + "/PLOTAUX.EXE";
  std::ofstream(program) << "#!/bin/sh\necho \"started $0\" >> \"$(dirname \"$0\")/ran.txt\"\n";
  chmod(program.c_str(), 0755);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ExecLauncher launcher([&] { std::ofstream(dir.path + "/ran.txt") << "restored\n"; }, dir.path);
    try {
      launcher.replaceWith("plotaux.exe");
    } catch (...) {
    }
    _exit(99);  // reached only when the hand-off failed
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.get("ran.txt"), "restored\nstarted " + program + "\n");
}

}  // namespace
}  // namespace qb
