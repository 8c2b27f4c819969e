// The report range form (checks, re-editing, what persists between reports) and the faults of
// the printer and the report file, over the check register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb::test {
namespace {

TEST(ReportRangeForm, EachBadFieldIsEditedAgainThenTheReportRuns) {
  struct Case {
    std::string keys;   // typed over the form, then Enter
    int row, column;    // where the re-edit puts the cursor
    std::string fix;    // typed at the re-edit, then Enter
    std::string title;  // the report's title line then
  };
  // In the date cases the fix replaces just the refused part: "130190" has month 13, the cursor
  // returns to the month at column 41, and "02" turns the start into 2/1/90 with day and year
  // kept.
  const std::vector<Case> cases = {
      {rangeKeys("", "X"), 14, 52, "s", titleLine(kRegisterTitle)},
      // Home keeps the other fields as an earlier form left them: here, empty.
      {"{Home}", 14, 52, "", titleLine(kRegisterTitle)},
      {rangeKeys("", "", "4"), 18, 52, "1", titleLine(kRegisterTitle)},
      {rangeKeys("130190", ""), 10, 41, "02", titleLine(kRegisterTitle, 2, 1, 90)},
      {rangeKeys("013290", ""), 10, 44, "05", titleLine(kRegisterTitle, 1, 5, 90)},
      {rangeKeys("010190123100", ""), 11, 47, "91",
       titleLine(kRegisterTitle, 1, 1, 90, 12, 31, 91)},
      // Both the month and the day wrong: the month first, then the day.
      {rangeKeys("000090", ""), 10, 41, "10{Enter}07", titleLine(kRegisterTitle, 10, 7, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The dump comes between the form and the fix, so it catches the cursor while the refused
    // field is waiting.
    ReportRun run("1{Enter}" + c.keys + "{Dump}" + c.fix + "{Enter}", deposits(3));
    run.run();
    // Stops the case here if no dump was taken, since the next line indexes the first one.
    ASSERT_GE(run.h.dumps.size(), 1u);
    const std::string& dump = run.h.dumps[0];
    // The blank after the column keeps it from matching the beginning of a longer number.
    EXPECT_NE(dump.find("cursor " + std::to_string(c.row) + "," + std::to_string(c.column) + " "),
              std::string::npos);
    EXPECT_EQ(run.h.rowText(1).substr(0, 78), c.title);
  }
}

TEST(ReportRangeForm, DatesPersistButDestinationAndPortStartAgain) {
  ReportRun run("1{Enter}" + rangeKeys("010590063090", "P", "2") + "{Esc}", deposits(2));
  run.run();
  EXPECT_EQ(run.result, Next::ReportsMenu);
  // Output on port 2 proves that the first form's choices were used, so finding S and 1 later
  // means they were reset.
  EXPECT_FALSE(run.h.printers.output[2].empty());
  // The second run shares the session and its keys end at the range form, leaving the form on the
  // screen with the values it offers.
  run.h.type("1{Enter}");
  run.run();
  EXPECT_EQ(trimmed(run.h.rowText(10)), std::string(28, ' ') + "Start date:  1/ 5/90  [MM/DD/YY]");
  EXPECT_EQ(trimmed(run.h.rowText(11)), std::string(28, ' ') + "End date:    6/30/90");
  EXPECT_EQ(run.h.rowText(14).substr(28, 25), "Select Print Option:  [S]");
  EXPECT_EQ(run.h.rowText(18).substr(28, 25), "Select printer port:  [1]");
}

TEST(ReportRangeForm, EscLeavesForTheMainMenuWithNothingOpened) {
  for (const std::string& keys : {std::string("{Esc}"), rangeKeys("", "D") + "JA.-{Esc}"}) {
    SCOPED_TRACE(keys);
    ReportRun run("1{Enter}" + keys, deposits(2));
    EXPECT_EQ(run.run(), RunEnd::Returned);
    EXPECT_EQ(run.result, Next::MainMenu);
    // Both spellings are checked: the name without the refused characters, and the name as typed.
    EXPECT_FALSE(run.h.fileExists("JA.QWP"));
    EXPECT_FALSE(run.h.fileExists("JA.-.QWP"));
    EXPECT_EQ(run.h.session.report.channel.kind, ChannelKind::None);
  }
  // "." and "-" are refused in the file name.
  ReportRun refused("1{Enter}" + rangeKeys("", "D") + ".-{Esc}", deposits(2));
  refused.run();
  // One tone for each refused key, so ".-" gives two.
  EXPECT_EQ(refused.h.speaker.tones, (std::vector<Tone>{{2000, 3}, {2000, 3}}));
}

TEST(ReportRangeForm, PeriodEndsAreIncluded) {
  // The amounts double each time, so a balance tells which records went into it: 3 is 1 + 2,
  // meaning BEFORE is carried into the balance without being listed, and 7 adds LAST. AFTER would
  // have made it 15.
  const std::vector<Txn> txns = {
      txn("D", 3, 31, 90, 1, 0, 0, "BEFORE", " "), txn("D", 4, 1, 90, 2, 0, 0, "FIRST", " "),
      txn("D", 4, 30, 90, 4, 0, 0, "LAST", " "), txn("D", 5, 1, 90, 8, 0, 0, "AFTER", " ")};
  ReportRun run("1{Enter}" + rangeKeys("040190043090", ""), txns);
  run.run();
  EXPECT_EQ(trimmed(run.h.rowText(6)), trimmed(registerLine(2, txns[1], 3)));
  EXPECT_EQ(trimmed(run.h.rowText(7)), trimmed(registerLine(3, txns[2], 7)));
  // The list ends after the record of 4/30; the one of 5/1 gets no line.
  EXPECT_EQ(trimmed(run.h.rowText(8)), "");
}

// ------------------------------------------------------------------ faults of the channel

// A printer that fails its first `failures` writes with `code`, then prints.
class FlakyPrinter : public Printers {
 public:
  FlakyPrinter(int code, int failures) : code_(code), failures_(failures) {}
  void write(int, const std::string& bytes) override {
    if (failures_ > 0) {
      // Counted down before the throw, so each retry comes one step closer to a write that
      // succeeds.
      --failures_;
      throw Failure(code_);
    }
    // Reached only by writes that succeed; a failed write leaves no part of its bytes here.
    printed += bytes;
  }
  std::string printed;

 private:
  int code_;
  int failures_;
};

TEST(ReportChannelFaults, PrinterAndDiskFaultsGoToTheFailureHandler) {
  struct Case {
    std::string destination;  // "P" for the printer, else a file name
    int code;
    // Used for the file cases only; the printer cases leave it empty because the storage is not
    // told to fail for them.
    FaultyStorage::Op op;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"P", code::DeviceUnavailable, {}, "WRONG PRINTER SELECTED"},
      {"P", code::DeviceTimeout, {}, "PRINTER ERROR"},
      {"P", code::DeviceFault, {}, "PRINTER ERROR"},
      {"FULL", code::DiskFull, FaultyStorage::Op::Append, "DISK FULL"},
      {"LOCKED", code::WriteProtected, FaultyStorage::Op::Create, "WRITE PROTECTED DISK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const bool printer = c.destination == "P";
    // The dump records the message on the screen, and "x" is the key that answers it.
    ReportRun run("1{Enter}" + (printer ? rangeKeys("", "P") : toDisk(c.destination)) + "{Dump}x",
                  deposits(3));
    // 1000 failures keep the printer failing for the whole run, while 0 lets it work in the file
    // cases.
    FlakyPrinter lpt(c.code, printer ? 1000 : 0);
    FaultyStorage storage(run.h.storage);
    if (!printer) storage.failOnName(c.destination, c.code, c.op);
    // A session of its own, with the failing storage and printer put in, but on the harness's
    // screen and keyboard, so the typed keys and the dumps still go through run.h.
    Session s(Platform{run.h.screen, run.h.keyboard, run.h.speaker, run.h.clock, storage, lpt,
                       run.h.launcher});
    EXPECT_EQ(run.run(s), RunEnd::Returned);
    // These faults leave the report by unwinding, so the destination is found in unwoundTo and not
    // in result.
    EXPECT_EQ(run.unwoundTo, Next::MainMenu);
    ASSERT_EQ(run.h.dumps.size(), 1u);
    EXPECT_NE(run.h.dumps[0].find(c.message), std::string::npos);
  }
}

TEST(ReportChannelFaults, OutOfPaperIsRetriedAfterAKey) {
  // Two pairs of dump and key answer the two failures set below; the Esc is left for the prompt at
  // the end of the report.
  ReportRun run("1{Enter}" + rangeKeys("", "P") + "{Dump}x{Dump}x{Esc}", deposits(3));
  FlakyPrinter lpt(code::OutOfPaper, 2);
  Session s(Platform{run.h.screen, run.h.keyboard, run.h.speaker, run.h.clock, run.h.storage, lpt,
                     run.h.launcher});
  // The session is built here, so its account name is set by hand before its output is compared
  // with that of the fixture's own session.
  s.shell.accountName = "HOUSE";
  EXPECT_EQ(run.run(s), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::ReportsMenu);
  for (const std::string& dump : run.h.dumps) {
    EXPECT_NE(dump.find("OUT OF PAPER, FIX &"), std::string::npos);
  }
  // Nothing lost, nothing doubled.
  ReportRun reference("1{Enter}" + rangeKeys("", "P") + "{Esc}", deposits(3));
  reference.run();
  // Port 1 is what the form offers when none is typed. Comparing all the bytes would show a line
  // dropped or repeated by a retry.
  EXPECT_EQ(lpt.printed, reference.h.printers.output[1]);
}

// Neither name is stopped at the form: the empty one and the one with a blank inside both get as
// far as opening the file, and the failure unwinds to the main menu.
TEST(ReportChannelFaults, FileNamesTheFileSystemRejects) {
  for (const std::string& name : {std::string(""), std::string("A B")}) {
    SCOPED_TRACE(name);
    ReportRun run("1{Enter}" + toDisk(name) + "{Dump}x", deposits(2));
    EXPECT_EQ(run.run(), RunEnd::Returned);
    EXPECT_EQ(run.unwoundTo, Next::MainMenu);
    EXPECT_NE(run.h.dumps.at(0).find("BAD PATH/FILE NAME"), std::string::npos);
    // An empty name with the extension added would have made this file.
    EXPECT_FALSE(run.h.fileExists(".QWP"));
  }
}

}  // namespace
}  // namespace qb::test
