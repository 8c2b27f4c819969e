// The built program among other programs: a second copy on the same data drive, printers that
// hang, fail or talk, and a kill in the middle of its saves. Each runs the real binary, in
// scripted mode or in a real terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/check.h"
#include "exchange/drive_files.h"
#include "platform/cp437.h"
#include "platform/file_storage.h"
#include "tests/checking/entry_keys.h"
#include "tests/checking/register_fixture.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/fault_injection.h"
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
  EXPECT_EQ(second.standardError, "quillbay: the data directory '" + box.directory +
                                      "' is in use by process " + std::to_string(pid) +
                                      "; nothing was written\n");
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

// ---- killed in the middle of its saves

constexpr const char* kBusyToday = "12-22-2026";
constexpr int kBusyRounds = 60;
// The bill-paying prompt (the date bills fall due by, the bill to start from); balancing's
// opening (the answer, the statement figure) and a check's line (answer, date, number, remarks,
// amount).
const std::vector<int> kPayPromptWidths = {2, 2, 2, 4};
const std::vector<int> kBalanceOpeningWidths = {1, 10};
const std::vector<int> kBalanceCheckLineWidths = {1, 2, 2, 2, 4, 25, 10};

// Account 1 with a verified deposit and check (balance 974.50) and its monthly rent bill, due
// from 2/1/87.
void writeBusyBooks(BinarySandbox& box) {
  box.writeFile("CHECK1.DAT",
                registerFile(recordsOf({txn("D", 1, 2, 87, 1000.00, 0, 0, "PAY", "N", "Y"),
                                        txn("C", 1, 3, 87, 25.50, 100, 1, "GROCER", "N", "Y")})));
  FileHeaderRecord bills;
  bills.nextRecord = 3;
  box.writeFile("UNPAID.DAT",
                transactionFile(bills, {recordOf(txn("U", 2, 1, 87, 40.00, 1, 1, "RENT", "M"))}));
  box.writeFile("GROUP1.DAT", namesFileBytes({"FOOD", "HOUSE"}, "Jane Owner"));
  box.writeFile("ACCOUNT.QW", quotedItems({"HOUSEHOLD"}));
}

// Round after round from the checking-account menu: the rent paid by a check numbered for the
// round (the bill moves on a month), the check's amount changed, the checkbook balanced with
// its amount corrected on its line and the account marked balanced, the check deleted. Each
// round leaves one more deleted record and the balance where it was.
std::string busyKeys() {
  std::string keys = "x1{Enter}";
  for (int round = 0; round < kBusyRounds; ++round) {
    const std::string check = std::to_string(3 + round);  // its record number in the register
    keys += "2{Enter}" + fillForm(kPayPromptWidths, {"12", "31", "99"}) + "C{Enter}" +
            fillForm(kCheckWidths,
                     {std::to_string(1000 + round), "", "", "", "", "", "", "", "", "1"}) +
            "{Esc}";
    keys += "3{Enter}" + lookupKeys({"C", check}) +
            changeKeys({"", "", "", "", std::to_string(41 + round % 7)}) + "{Esc}";
    keys +=
        "5{Enter}" + fillForm(kBalanceOpeningWidths, {"y", "100"}) +
        fillForm(kBalanceCheckLineWidths, {"y", "", "", "", "", "", std::to_string(50 + round)}) +
        "1{Enter}";
    keys += "4{Enter}" + lookupKeys({"C", check}) + "Y{Enter}{Esc}";
  }
  return keys;
}

// The program is killed at moments spread over a busy run; then it is started again, which
// completes a save the kill left pending. Every header's balance is then the signed sum of its
// live records, no file ends inside a record, the rent is not due on the date of a check
// counted for it, and the drive's check finds nothing.
TEST(ProgramKilled, AKillAnywhereAndTheNextStartLeaveTheBooksWhole) {
  const std::string keys = busyKeys();
  const auto runKilled = [&](BinarySandbox& box, std::chrono::microseconds delay) {
    const std::string keyFile = box.root + "/busy-keys.txt";
    std::ofstream(keyFile, std::ios::binary) << keys;
    return box.runAndKill({"--keys", keyFile, "--today", kBusyToday}, delay);
  };
  // The run is timed twice and the shorter taken: the first one can be slowed by what else
  // the machine is starting, and kills spread over it would then mostly come after the end.
  const auto timedRun = [&](BinarySandbox& box) {
    writeBusyBooks(box);
    const auto start = std::chrono::steady_clock::now();
    const BinaryResult result = box.run(keys, {"--today", kBusyToday});
    EXPECT_EQ(result.status, 0) << result.standardError;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };
  BinarySandbox whole, again;
  const auto runTime = std::min(timedRun(whole), timedRun(again));
  ASSERT_FALSE(::testing::Test::HasFailure());
  // Every round saved: the rent moved on a month a round, each check deleted.
  const std::vector<TransactionRecord> bills = recordsIn(whole.readFile("UNPAID.DAT"));
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0].year * 12 + bills[0].month - 1, 87 * 12 + 1 + kBusyRounds);
  const std::string checking = whole.readFile("CHECK1.DAT");
  const std::vector<TransactionRecord> records = recordsIn(checking);
  ASSERT_EQ(records.size(), 2u + kBusyRounds);
  EXPECT_EQ(records.back().kind, "Z");
  EXPECT_EQ(records.back().amount, 50.0 + kBusyRounds - 1);
  EXPECT_EQ(unpackFileHeader(reinterpret_cast<const uint8_t*>(checking.data())).balance, 974.5);
  EXPECT_EQ(damageAfterKill(whole.directory), "");

  constexpr int kKills = 10;
  int midRun = 0, pendingAtKill = 0;
  for (const std::chrono::microseconds delay : killMoments(runTime, kKills)) {
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    BinarySandbox box;
    writeBusyBooks(box);
    if (!runKilled(box, delay)) ++midRun;
    if (box.fileExists("PENDING.QW")) ++pendingAtKill;
    const BinaryResult next = box.run("x", {"--today", kBusyToday});
    ASSERT_EQ(next.status, 0) << next.standardError;
    EXPECT_EQ(damageAfterKill(box.directory), "");
    const BinaryResult check = box.runRaw({"check"});
    EXPECT_EQ(check.status, 0) << check.standardOutput << check.standardError;
    DirectoryStorage storage({}, box.directory);
    const CheckReport report = checkDrive(readDriveFiles(storage, ""));
    EXPECT_TRUE(report.findings.empty()) << report.findings.front();
  }
  // The kills must land inside the run, or they tried nothing.
  EXPECT_GE(midRun, kKills / 2);
  std::printf("a run of %lld ms killed %d times: %d while it ran, %d with a save pending\n",
              static_cast<long long>(runTime.count() / 1000), kKills, midRun, pendingAtKill);
}

}  // namespace
}  // namespace qb::test
