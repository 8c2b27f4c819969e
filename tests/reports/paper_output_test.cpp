// Register reports written to a disk file and to a printer, compared byte for byte with the
// pages composed here: 5 heading lines, up to 50 list lines, filling to 66 lines, CR LF on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/files/records.h"
#include "platform/devices.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb::test {
namespace {

const std::string kCrLf = "\r\n";

std::string paperHeading(const std::string& eol, bool columns = true) {
  std::string out = titleLine(kRegisterTitle) + eol + eol;
  if (columns) out += kHeading1 + eol + kHeading2 + eol + std::string(79, '-') + eol;
  return out;
}

std::string fill(int lines, const std::string& eol) {
  std::string out;
  for (int i = lines; i <= 60; ++i) out += eol;
  return out;
}

// Deposits 1..n: figures of the totals page.
Figures depositFigures(int n) {
  const double sum = n * (n + 1) / 2.0;
  return Figures{{sum, 0, 0, 0, 0, sum}, {sum, 0, 0, 0, 0, sum}};
}

// The whole report of deposits 1..n on paper.
std::string depositReport(int n, const std::string& eol) {
  const auto txns = deposits(n);
  std::string out = paperHeading(eol);
  double balance = 0;
  int onPage = 0;
  for (int i = 1; i <= n; ++i) {
    balance += i;
    out += registerLine(i, txns[static_cast<size_t>(i - 1)], balance) + eol;
    if (++onPage == 50) {
      out += fill(50, eol) + paperHeading(eol, i < n);
      onPage = 0;
    }
  }
  if (onPage > 40) out += fill(onPage, eol);
  return out + paperTotals(depositFigures(n), eol);
}

TEST(ReportPaperOutput, DiskFilePagesMatchByteForByte) {
  // 3 lines; 50 lines exactly (the last line ends the page: title line only, then totals);
  // 55 lines (a second page); 45 lines (totals start a new page after filling).
  for (int n : {3, 50, 55, 45}) {
    SCOPED_TRACE(n);
    ReportRun run("1{Enter}" + toDisk("jan"), deposits(n), 0, "A:");
    run.run();
    const std::string file = run.h.readFile("A:JAN.QWP");
    EXPECT_EQ(file, depositReport(n, kCrLf));
    EXPECT_TRUE(file.ends_with(std::string(11, ' ') + "\r\r\n"));
    EXPECT_EQ(run.h.rowText(24).substr(0, 44), " Done. Home for Main Menu, Esc for submenu  ");
  }
}

TEST(ReportPaperOutput, PrinterGetsBytesAsWrittenAndPortAddsLineFeeds) {
  ReportRun run("1{Enter}" + rangeKeys("", "P", "2"), deposits(3));
  run.run();
  // The channel sends lone carriage returns...
  EXPECT_EQ(run.h.printers.output[2], depositReport(3, "\r"));
  EXPECT_TRUE(run.h.printers.output.count(1) == 0);

  ReportRun real("1{Enter}" + rangeKeys("", "P", "1"), deposits(3));
  PortPrinters ports({{1, real.h.directory + "/lpt1.out"}});
  Session s(Platform{real.h.screen, real.h.keyboard, real.h.speaker, real.h.clock, real.h.storage,
                     ports, real.h.launcher});
  s.shell.accountName = "HOUSE";
  real.run(s);
  // ...which a real port turns into CR LF: every line of the page, the totals' lone CR too.
  std::string withLineFeeds;
  for (char c : depositReport(3, "\r")) {
    withLineFeeds += c;
    if (c == '\r') withLineFeeds += '\n';
  }
  EXPECT_EQ(withLineFeeds.substr(withLineFeeds.size() - 15), std::string(11, ' ') + "\r\n\r\n");
  EXPECT_EQ(real.h.readFile("lpt1.out"), withLineFeeds);
}

// A report to a command printer is one job, and the job ends with the report: a spooler has
// the whole report while the program is still on its menus, not only once the program ends. A
// further copy of the totals asked for at the final prompt is a job of its own.
TEST(ReportPaperOutput, AReportToACommandPrinterIsOneJobEndedWithTheReport) {
  const std::string keys = "1{Enter}" + rangeKeys("", "P", "1");
  const std::string report = depositReport(3, "\r");

  ReportRun recorded(keys + "{Enter}{Esc}", deposits(3));
  recorded.run();
  EXPECT_EQ(recorded.h.printers.jobs[1],
            (std::vector<std::string>{report, paperTotals(depositFigures(3), "\r")}));

  ReportRun real(keys + "{Esc}", deposits(3));
  // The file appears only once the command has read its input to the end.
  const std::string out = real.h.directory + "/lpt1.txt";
  PortPrinters ports({{1, "|cat > '" + out + ".part' && mv '" + out + ".part' '" + out + "'"}});
  Session s(Platform{real.h.screen, real.h.keyboard, real.h.speaker, real.h.clock, real.h.storage,
                     ports, real.h.launcher});
  s.shell.accountName = "HOUSE";
  EXPECT_EQ(real.run(s), RunEnd::Returned);
  EXPECT_EQ(real.result, Next::ReportsMenu);
  std::string withLineFeeds;
  for (char c : report) {
    withLineFeeds += c;
    if (c == '\r') withLineFeeds += '\n';
  }
  ASSERT_TRUE(real.h.fileExists("lpt1.txt"));
  EXPECT_EQ(real.h.readFile("lpt1.txt"), withLineFeeds);
}

// The end of the job is known before the report says it is done: a command that fails the job
// (one the shell cannot find, one that exits with 3) shows PRINTER ERROR in place of the final
// prompt, with no key pressed after the report, on each kind of report end: the totals page,
// a list's last page and a group summary's totals listing.
TEST(ReportPaperOutput, AFailedPrintJobShowsBeforeDone) {
  const std::vector<Txn> txns = {txn("C", 1, 2, 90, 12.5, 101, 1, "GROCER", "Y"),
                                 txn("D", 1, 3, 90, 100)};
  for (const char* target : {"|no-such-printer-command", "|exit 3"}) {
    for (const char* report : {"1", "3", "4"}) {
      SCOPED_TRACE(std::string(target) + " report " + report);
      ReportRun run(std::string(report) + "{Enter}" + rangeKeys("", "P", "1"), txns);
      run.h.writeFile("group1.dat", namesFileBytes({"FOOD"}));
      PortPrinters ports({{1, target}}, 5000, [&] { return run.h.directory; });
      Session s(Platform{run.h.screen, run.h.keyboard, run.h.speaker, run.h.clock, run.h.storage,
                         ports, run.h.launcher});
      s.shell.accountName = "HOUSE";
      run.run(s);
      EXPECT_EQ(run.h.rowText(9).substr(29, 13), "PRINTER ERROR");
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(run.h.rowText(row).find("Home for Main Menu"), std::string::npos) << row;
      }
    }
  }
}

// A printer that does not answer, or whose command fails, stops the report with the message and
// the main menu; the message comes after the time-out, not never.
TEST(ReportPaperOutput, APrinterThatHangsOrFailsGivesPrinterError) {
  for (const char* target : {"|sleep 600", "|exit 3"}) {
    SCOPED_TRACE(target);
    ReportRun run("1{Enter}" + rangeKeys("", "P", "1") + "{Esc}x", deposits(3));
    PortPrinters ports({{1, target}}, 500);
    Session s(Platform{run.h.screen, run.h.keyboard, run.h.speaker, run.h.clock, run.h.storage,
                       ports, run.h.launcher});
    const auto start = std::chrono::steady_clock::now();
    run.run(s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.unwoundTo, Next::MainMenu);
    EXPECT_EQ(run.h.rowText(9).substr(29, 13), "PRINTER ERROR");
  }
}

TEST(ReportPaperOutput, FinalPromptRepeatsTheTotalsAndLeaves) {
  // Enter at the final prompt writes another copy of the totals; Esc goes to the reports
  // menu, Home to the main menu.
  struct Case {
    std::string keys;
    int copies;
    Next next;
  };
  for (const Case& c : {Case{"{Esc}", 1, Next::ReportsMenu}, Case{"{Home}", 1, Next::MainMenu},
                        Case{"{Enter}{PgUp}{Esc}", 3, Next::ReportsMenu}}) {
    SCOPED_TRACE(c.keys);
    ReportRun run("1{Enter}" + toDisk("TWICE") + c.keys, deposits(2));
    EXPECT_EQ(run.run(), RunEnd::Returned);
    EXPECT_EQ(run.result, c.next);
    std::string expected = depositReport(2, kCrLf);
    for (int i = 1; i < c.copies; ++i) expected += paperTotals(depositFigures(2), kCrLf);
    EXPECT_EQ(run.h.readFile("TWICE.QWP"), expected);
  }
}

TEST(ReportPaperOutput, SummaryOnlyOnDiskIsTitleAndTotals) {
  ReportRun run("2{Enter}" + toDisk("SUM"), deposits(4));
  run.run();
  EXPECT_EQ(run.h.readFile("SUM.QWP"),
            titleLine(kRegisterTitle) + kCrLf + kCrLf + paperTotals(depositFigures(4), kCrLf));
}

TEST(ReportPaperOutput, ExistingFileIsEmptiedFirst) {
  ReportRun run("2{Enter}" + toDisk("OLD"), deposits(1));
  run.h.writeFile("OLD.QWP", std::string(5000, 'x'));
  run.run();
  const std::string file = run.h.readFile("OLD.QWP");
  EXPECT_EQ(file.find('x'), std::string::npos);
  EXPECT_EQ(file.substr(0, 8), " 1/ 1/ 1");
}

// The scan reads records in runs of a few thousand; a report longer than several of them
// comes out as if read record by record.
constexpr int kLongReport = 9000;
// Record 4098 starts the scan's second read (4096 records from record 2).
constexpr uint64_t kSecondRunOffset = (4098 - 1) * kTransactionRecordSize;

TEST(ReportPaperOutput, AReportLongerThanTheScansReadsComesOutWhole) {
  ReportRun run("1{Enter}" + toDisk("LONG"), deposits(kLongReport));
  run.run();
  EXPECT_EQ(run.h.readFile("LONG.QWP"), depositReport(kLongReport, kCrLf));
}

TEST(ReportPaperOutput, AFailedReadInTheScanIsRetriedAfterTheMessage) {
  // The key after the report's keys answers the drive-door message.
  ReportRun run("1{Enter}" + toDisk("LONG") + "x", deposits(kLongReport));
  FailingReadAt storage(run.h.storage, kSecondRunOffset, code::DiskNotReady);
  Session s(run.h.platformOver(storage));
  s.shell.accountName = "HOUSE";
  run.run(s);
  EXPECT_TRUE(storage.failed());
  EXPECT_EQ(run.h.readFile("LONG.QWP"), depositReport(kLongReport, kCrLf));
}

TEST(ReportPaperOutput, ARecordWhoseReadIsPassedOverLeavesTheNextOnesToTheirOwnReads) {
  // Reading past the end is passed over quietly: the record before stays the current one, so
  // its line is written again for the record that failed; the records after it are read anew.
  ReportRun run("1{Enter}" + toDisk("LONG"), deposits(kLongReport));
  FailingReadAt storage(run.h.storage, kSecondRunOffset, code::InputPastEnd);
  Session s(run.h.platformOver(storage));
  s.shell.accountName = "HOUSE";
  run.run(s);
  ASSERT_TRUE(storage.failed());
  const std::string file = run.h.readFile("LONG.QWP");
  const auto txns = deposits(kLongReport);
  const auto lineOf = [&](int listed, int n, double balance) {
    return kCrLf + registerLine(listed, txns[static_cast<size_t>(n - 1)], balance) + kCrLf;
  };
  const double before = 4096.0 * 4097 / 2;  // the balance after transaction 4096
  EXPECT_NE(file.find(lineOf(4096, 4096, before)), std::string::npos);
  EXPECT_NE(file.find(lineOf(4097, 4096, before + 4096)), std::string::npos);
  EXPECT_NE(file.find(lineOf(4098, 4098, before + 4096 + 4098)), std::string::npos);
  EXPECT_NE(file.find(lineOf(kLongReport, kLongReport, kLongReport * (kLongReport + 1) / 2.0 - 1)),
            std::string::npos);
}

}  // namespace
}  // namespace qb::test
