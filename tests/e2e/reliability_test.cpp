// The built program among other programs: a second copy on the same data drive, and printers
// that hang, fail or talk. Each runs the real binary, in scripted mode or in a real terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/tmux.h"

namespace qb::test {
namespace {

constexpr const char* kToday = "01-02-1991";

std::string row(const DumpRecord& dump, int n) {
  return utf8ToCp437(dump.rows.at(static_cast<size_t>(n - 1))).value_or("");
}

bool showsMainMenu(const DumpRecord& dump) {
  return row(dump, 6).substr(28, 17) == "        MAIN MENU";
}

// A first copy on a terminal holds the drive; a second is turned away naming it and touching
// nothing; once the first is killed, a third starts (no lock survives a crash).
TEST(ProgramDriveLock, ASecondCopyOnTheSameDriveIsTurnedAway) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  BinarySandbox box;
  box.writeFile("CHECK1.DAT", checkingFile(deposits(2)));
  const std::string before = box.readFile("CHECK1.DAT");
  TmuxSession first(
      std::string("LANG=C.UTF-8 LC_ALL=C.UTF-8 exec ") + QUILLBAY_BINARY + " --today " + kToday,
      box.directory);
  ASSERT_TRUE(first.waitForText("Press any key to continue"));
  const int pid = first.panePid();

  const BinaryResult second = box.run("x1{Enter}{Dump}", {"--today", kToday});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.standardError,
            "quillbay: the data directory '.' is in use by process " + std::to_string(pid) + "\n");
  EXPECT_TRUE(second.dumps.empty());
  EXPECT_EQ(box.readFile("CHECK1.DAT"), before);

  ASSERT_EQ(kill(pid, SIGKILL), 0);
  for (int i = 0; i < 100 && first.running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const BinaryResult third = box.run("x{Dump}", {"--today", kToday});
  EXPECT_EQ(third.status, 0) << third.standardError;
  ASSERT_FALSE(third.dumps.empty());
  EXPECT_TRUE(showsMainMenu(third.dumps[0]));
}

// The register report sent to printer 1: "PRINTER ERROR" comes within the time-out, and the
// program answers the next keys with the main menu. Whether the printer fails while the report
// is written or when its job ends, some dump shows the message and the last the main menu.
TEST(ProgramPrinters, APrinterThatHangsOrFailsGivesPrinterErrorAndKeysAreAnsweredAgain) {
  for (const char* target : {"|sleep 600", "|exit 3"}) {
    SCOPED_TRACE(target);
    BinarySandbox box;
    box.writeFile("CHECK1.DAT", checkingFile(deposits(3)));
    const auto start = std::chrono::steady_clock::now();
    const BinaryResult r = box.run(
        "x1{Enter}6{Enter}1{Enter}" + rangeKeys("", "P", "1") + "{Dump}{Esc}{Dump}x{Dump}",
        {"--today", kToday, "--printer", std::string("1=") + target, "--printer-timeout", "1"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(r.status, 0) << r.standardError;
    ASSERT_EQ(r.dumps.size(), 4u);  // the last one as the keys ran out
    bool message = false;
    for (const DumpRecord& d : r.dumps)
      message = message || row(d, 9).substr(29, 13) == "PRINTER ERROR";
    EXPECT_TRUE(message);
    EXPECT_TRUE(showsMainMenu(r.dumps.back()));
  }
}

// What a printer command writes goes to the log beside the data, never to the program's own
// output, and the printout is not lost.
TEST(ProgramPrinters, APrinterCommandsOwnOutputGoesToTheLog) {
  BinarySandbox box;
  box.writeFile("config.qw", "\"A:\"\r\n\x1A");
  box.writeFile("A/CHECK1.DAT", checkingFile(deposits(1)));
  const BinaryResult r =
      box.run("x1{Enter}6{Enter}1{Enter}" + rangeKeys("", "P", "1") + "{Esc}{Dump}",
              {"--today", kToday, "--printer", "1=|echo spooled; echo warning >&2; cat > out.prn"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardError, "");
  EXPECT_EQ(box.readFile("A/PRINTER.LOG"), "spooled\nwarning\n");
  EXPECT_NE(box.readFile("out.prn").find("TRANSACTION REPORT"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
