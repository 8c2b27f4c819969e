#include "platform/devices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/locations.h"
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
