// The main and checking-account menus: choices and their DATA ERROR re-edit, the failure test,
// the hand-off to the graphing program, and the two faults the handler must not trap the user
// in (a drive that never becomes ready, names that cannot be reloaded).
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/program.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/menu.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb::test {
namespace {

// The 8 leading blanks count: with them the text fills the 17 columns 29 to 45 that the checks
// read.
constexpr const char* kMainMenuTitle = "        MAIN MENU";
constexpr const char* kCheckingTitle = "    CHECKING ACCOUNT MENU";
constexpr const char* kNotAvailable = "This choice is not available yet.";

TEST(ShellMainMenu, ChoicesOutsideTheListBringTheDataErrorReEdit) {
  for (const char* keys : {"E{Enter}", "7{Enter}", "{Home}", "{PgUp}", "{PgDn}", "{Enter}"}) {
    SCOPED_TRACE(keys);
    // The x answers the title page. After the choice the script runs out, so the checks see the
    // menu as it stands while waiting for a corrected choice.
    Harness h(std::string("x") + keys);
    h.runProgram();
    EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
    EXPECT_TRUE(h.showsDataError());
    EXPECT_EQ(h.screen.cursorRow, 22);
    EXPECT_EQ(h.screen.cursorColumn, 29);
  }
}

TEST(ShellMainMenu, ADataErrorReEditStillDispatchesAndF3OpensTheUtilities) {
  // The 7 is refused first, so this passes if a choice typed into the re-edit is carried out just
  // as a first one is.
  Harness h("x7{Enter}1{Enter}");
  h.runProgram();
  EXPECT_EQ(shown(h, 6, 29, 25), kCheckingTitle);

  Harness f("x{F3}");
  f.runProgram();
  EXPECT_EQ(shown(f, 6, 29, 28), "PROGRAM UTILITIES SUBROUTINE");
}

TEST(ShellMainMenu, NamesAreReloadedBeforeEveryLookup) {
  Harness h("x");
  h.runProgram();
  // The field is compared directly because shown() turns zero bytes into blanks and would hide the
  // difference between no owner and a blank one.
  EXPECT_EQ(h.session.shell.ownerName, std::string(20, '\0'));
  // The disk changes while the menu waits: the next choice (here a wrong one) reads it.
  h.writeFile("GROUP1.DAT", namesFileBytes({}, "New Owner"));
  // 9 opens no other screen, so the new owner can't have been read by a menu further on: it must
  // come from the main menu's own reload.
  h.type("9{Enter}");
  // mainMenu is called directly on the session of the first run. A second runProgram would go
  // through start-up, which reads the names too and would prove nothing.
  h.run([&](Session& s) { mainMenu(s); });
  EXPECT_EQ(h.session.shell.ownerName, "New Owner           ");
}

TEST(ShellMenus, AChoiceWithoutItsScreenSaysSoAndGoesBack) {
  Harness h("a");
  // Starts empty, so a run that ends before choiceNotAvailable returns fails the comparison below.
  std::optional<Next> next;
  h.run([&](Session& s) { next = choiceNotAvailable(s, Next::CheckingMenu); });
  EXPECT_EQ(next, Next::CheckingMenu);
  EXPECT_NE(h.rowText(12).find(kNotAvailable), std::string::npos);
}

TEST(ShellFailureTest, CodesTypedShowTheirMessageAndReturnToTheMainMenu) {
  struct Case {
    const char* code;
    // The screen column, from 1, where the message begins. The general text for code 11 begins at
    // 25, the other three at 30.
    int column;
    const char* message;
  } cases[] = {{"61", 30, "DISK FULL"},
               {"11", 25, "Error 11  has occurred in line  1000"},
               {"71", 30, "DRIVE DOOR OPEN"},
               {"27", 30, "OUT OF PAPER, FIX &"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Three dumps: the prompt for the code, the message it brings, and the screen after the key k.
    Harness h(std::string("xe{Enter}{Dump}") + c.code + "{Enter}{Dump}k{Dump}");
    h.runProgram();
    ASSERT_EQ(h.dumps.size(), 3u);
    EXPECT_EQ(columns(dumpRows(h.dumps[0])[11], 35, 42), "Error:  ");
    const std::string message = c.message;
    // The last column follows from the length: DISK FULL has 9 characters from column 30, so
    // columns 30 to 38 are compared.
    EXPECT_EQ(columns(dumpRows(h.dumps[1])[8], c.column, c.column + message.size() - 1), message);
    EXPECT_EQ(columns(dumpRows(h.dumps[1])[10], 30, 54), "PRESS ANY KEY TO CONTINUE");
    // dumpRows counts from 0 and shown() from 1, so index 5 here is the row 6 of the other tests.
    EXPECT_EQ(columns(dumpRows(h.dumps[2])[5], 29, 45), kMainMenuTitle);
  }
}

TEST(ShellFailureTest, TextThatIsNotANumberIsAskedForAgain) {
  // One dump follows each refused text. 4x shows that a leading digit is not enough to be taken as
  // a code.
  Harness h("xe{Enter}abc{Enter}{Dump}4x{Enter}{Dump}");
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 2u);
  for (const std::string& dump : h.dumps) {
    const auto row = dumpRows(dump)[11];
    // Columns 35 to 78 are 44 wide: 8 for the label and 36 blanks. Text left over in the field
    // from abc or 4x would fail here.
    EXPECT_EQ(columns(row, 35, 78), "Error:  " + std::string(36, ' '));
  }
}

TEST(ShellFailureTest, After57TheStatusLineShowsNoDriveLetter) {
  Harness h("xe{Enter}57{Enter}k");
  h.makeDrive('A');
  // Start-up takes A: from this file, so there is a drive letter for code 57 to remove.
  h.writeFile("config.qw", quotedItems({"A:"}));
  h.runProgram();
  EXPECT_EQ(h.session.files.dataDrive, "");
  // The label fills 14 columns, 63 to 76. The 4 blanks after it show that the letter is gone from
  // the screen as well as from the session.
  EXPECT_EQ(shown(h, 25, 63, 18), "Data Drive is     ");
  EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
}

TEST(ShellCheckingMenu, EntrySetsTheBillDefaultsAndOpensTheActiveAccount) {
  Harness h("x1{Enter}", "03-04-2027");
  h.writeFile("account.qw", quotedItems({"Household"}));
  // A leftover value that differs from the expected 1, so the check proves that entering the menu
  // resets it.
  h.session.shell.nextBillNumber = 5;
  h.runProgram();
  const Session& s = h.session;
  EXPECT_EQ(s.shell.nextBillNumber, 1);
  EXPECT_EQ(s.dates.comparisonDate.month, 3);
  EXPECT_EQ(s.dates.comparisonDate.day, 4);
  // The year is held in two digits: the clock's 2027 becomes 27.
  EXPECT_EQ(s.dates.comparisonDate.year, 27);
  // No config.qw is written, so account 1 is the active one and its file is the one to be open.
  EXPECT_EQ(s.files.openTransactionFileName, "check1.dat");
  EXPECT_EQ(shown(h, 2, 3, 21), "Household            ");
  EXPECT_EQ(shown(h, 2, 29, 29),
            "\xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE");
  EXPECT_EQ(shown(h, 16, 29, 33), "7. Change account or account name");
}

// unpaid.dat holding one bill per (kind, month, day, year, paying account).
std::string unpaidFile(const std::vector<TransactionRecord>& bills) {
  FileHeaderRecord header;
  // One past the last bill: two bills make it kFirstTransactionRecord + 2.
  header.nextRecord = static_cast<int16_t>(kFirstTransactionRecord + bills.size());
  return test::transactionFile(header, bills);
}

// The year is given in two digits, like the comparison date it is tested against: 27 for 2027.
TransactionRecord bill(const char* kind, int month, int day, int year, int account) {
  TransactionRecord r;
  r.kind = kind;
  r.month = static_cast<int16_t>(month);
  r.day = static_cast<int16_t>(day);
  r.year = static_cast<int16_t>(year);
  r.taxFlag = "N";
  r.verifiedFlag = "N";
  // A bill keeps its paying account in the check number field, so the bill of account 4 differs
  // from the others here and not in a field of its own.
  r.checkNumber = static_cast<int16_t>(account);
  r.amount = 12.5;
  return r;
}

TEST(ShellCheckingMenu, BillsDueByTodayAreAnnouncedOverTheBanner) {
  const std::string banner =
      "\xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE";
  // Both texts are 29 columns wide, the reminder thanks to its trailing blank, so the same columns
  // can be compared for either one.
  const std::string reminder = "You have unpaid bills to pay ";
  struct Case {
    const char* what;
    // An empty list means that no UNPAID.DAT is written at all, not that a file without bills is.
    std::vector<TransactionRecord> bills;
    bool announced;
  } cases[] = {
      {"no file", {}, false},
      {"due today", {bill("U", 3, 4, 27, 1)}, true},
      {"due tomorrow only", {bill("U", 3, 5, 27, 1)}, false},
      {"overdue, after one not due", {bill("U", 12, 1, 27, 1), bill("U", 1, 9, 27, 1)}, true},
      {"deleted, still counts", {bill("Z", 2, 1, 27, 1)}, true},
      {"another account's", {bill("U", 2, 1, 27, 4)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Today is March 4, 2027 in each case. A bill of 3-4 is due and one of 3-5 is not. In the
    // two-bill case 12-1 lies ahead and 1-9 is past, so the search must not stop at the first
    // bill.
    Harness h("x1{Enter}", "03-04-2027");
    if (!c.bills.empty()) h.writeFile("UNPAID.DAT", unpaidFile(c.bills));
    h.runProgram();
    EXPECT_EQ(shown(h, 2, 29, 29), c.announced ? reminder : banner);
    if (c.announced) {
      const Colors& colors = h.session.screen.colors;
      // The colours are checked too: the reminder has to stand out from the banner it replaces.
      EXPECT_EQ(h.attrAt(2, 29), attributeFor(colors.alertColor, colors.alertBackground));
    }
    // Checked with and without bills, because looking for them must leave the account's own
    // transaction file as the open one.
    EXPECT_EQ(h.session.files.openTransactionFileName, "check1.dat") << "the account's files";
  }
}

TEST(ShellCheckingMenu, WrongChoicesReEditAndEscGoesBack) {
  for (const char* keys : {"8{Enter}", "0{Enter}", "{Home}"}) {
    SCOPED_TRACE(keys);
    Harness h(std::string("x1{Enter}") + keys);
    h.runProgram();
    EXPECT_EQ(shown(h, 6, 29, 25), kCheckingTitle);
    EXPECT_TRUE(h.showsDataError());
  }
  // A run of its own, since Esc leaves the menu while the wrong choices above keep it on the
  // screen.
  Harness h("x1{Enter}{Esc}");
  h.runProgram();
  EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
}

TEST(ShellGraphing, MissingProgramPausesAndRestartsWithoutTheTitle) {
  Harness h("x5{Enter}b{Enter}4{Enter}{Dump}");
  h.makeDrive('B');
  // This file is not created, so the launch fails and the program has to carry on by itself.
  h.session.shell.graphingProgram = "plotaux.exe";
  h.runProgram();
  EXPECT_EQ(h.speaker.tones, (std::vector<Tone>{{30000, 30}, {30000, 30}}));
  // The request is recorded although the launch failed, which shows that the hand-off got as far
  // as the launcher.
  EXPECT_EQ(h.launcher.requested, std::vector<std::string>{"plotaux.exe"});
  ASSERT_EQ(h.dumps.size(), 1u);
  // The script has no key for a second title page, so finding the menu here means that the restart
  // skipped it.
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[5], 29, 45), kMainMenuTitle);
  EXPECT_FALSE(h.fileExists("CHAIN.qw")) << "read and deleted by the restart";
  // The drive chosen before the hand-off comes back through CHAIN.qw, as no config.qw names it.
  EXPECT_EQ(h.session.files.dataDrive, "B:");
  EXPECT_FALSE(h.session.shell.freshStart);
}

TEST(ShellGraphing, MissingProgramShowsItsMessageDuringThePause) {
  Harness h("x4{Enter}");
  bool shownDuringPause = false;
  // The recording speaker sees the screen as it is when the tone sounds.
  struct Watch : Speaker {
    Harness& h;
    bool& seen;
    Watch(Harness& harness, bool& flag) : h(harness), seen(flag) {}
    void tone(int f, int t) override {
      // Passed on so that the harness still records the tones.
      h.speaker.tone(f, t);
      // Once true it stays true, so a later tone over a changed screen can't undo it.
      seen = seen || shown(h, 9, 32, 17) == "Program not found";
    }
  } watch(h, shownDuringPause);
  // The session that h.run hands over is ignored below, because s is the one that holds the
  // watching speaker.
  Session s(Platform{h.screen, h.keyboard, watch, h.clock, h.storage, h.printers, h.launcher});
  s.shell.graphingProgram = "plotaux.exe";
  h.run([&](Session&) { runProgram(s); });
  EXPECT_TRUE(shownDuringPause);
}

TEST(ShellGraphing, HandOffWritesTheDriveToChainFirst) {
  Harness h("x5{Enter}b{Enter}4{Enter}");
  h.makeDrive('B');
  // With the file in place the launch succeeds, and the run ends as ProgramReplaced instead of
  // restarting.
  h.writeFile("plotaux.exe", "#!/bin/sh\n");
  h.session.shell.graphingProgram = "plotaux.exe";
  EXPECT_EQ(h.runProgram(), RunEnd::ProgramReplaced);
  // Nothing has restarted to read and delete the file, so its contents can still be checked.
  EXPECT_EQ(h.readFile("CHAIN.qw"), quotedItems({"B:"}));
  // Both data files must be closed by the time another program takes over.
  EXPECT_FALSE(h.session.files.transactionHandle.has_value());
  EXPECT_FALSE(h.session.files.namesHandle.has_value());
}

TEST(ShellGraphing, HandOffClosesAReportFileLeftOpen) {
  // The account summary goes to SUM.QWP; Home at its last prompt leaves the file open for the
  // next report, and the hand-off must complete and close it.
  Harness h("x1{Enter}6{Enter}2{Enter}" + toDisk("SUM") + "{Home}4{Enter}");
  h.writeFile("check1.dat", checkingFile(deposits(2)));
  h.writeFile("plotaux.exe", "#!/bin/sh\n");
  h.session.shell.graphingProgram = "plotaux.exe";
  EXPECT_EQ(h.runProgram(), RunEnd::ProgramReplaced);
  EXPECT_FALSE(h.session.report.channel.diskHandle.has_value());
  EXPECT_EQ(h.session.report.channel.kind, ChannelKind::None);
  const std::string file = h.readFile("SUM.QWP");
  EXPECT_NE(file.find("Deposits/Credits"), std::string::npos);
  // 11 blanks and 3 line-end bytes make the last 14. A report cut off before its final line could
  // still hold the heading above, but not this ending.
  EXPECT_EQ(file.substr(file.size() - 14), std::string(11, ' ') + "\r\r\n")
      << "the totals page is complete";
}

TEST(ShellStuckStates, ADriveThatIsNeverReadyCanBeGivenUpWithEsc) {
  // Drive B has no directory: it is never ready.
  Harness h("x5{Enter}b{Enter}{Dump}k{Dump}{Esc}{Dump}1{Enter}");
  h.runProgram();
  // The dumps show the first message, the same message after k has tried again, and the screen
  // after Esc.
  ASSERT_EQ(h.dumps.size(), 3u);
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[8], 30, 44), "DRIVE DOOR OPEN");
  EXPECT_EQ(columns(dumpRows(h.dumps[1])[8], 30, 44), "DRIVE DOOR OPEN") << "a key retries";
  EXPECT_EQ(columns(dumpRows(h.dumps[2])[5], 29, 45), kMainMenuTitle);
  // Giving up also drops the drive; with B: still set, the next choice would run into the same
  // message.
  EXPECT_EQ(h.session.files.dataDrive, "");
  EXPECT_EQ(shown(h, 6, 29, 25), kCheckingTitle) << "the main menu works again";
}

TEST(ShellStuckStates, ADriveMadeReadyGoesOnWhereTheStepFailed) {
  Harness h("x5{Enter}b{Enter}{Dump}k");
  h.makeDrive('B');
  FaultyStorage faulty(h.storage);
  // Drive B exists, so this injected failure alone makes it seem not ready, and the try after k
  // goes through.
  faulty.failOnName("B:", code::DiskNotReady, FaultyStorage::Op::Open, 1);
  Session s(h.platformOver(faulty));
  h.run([&](Session&) { runProgram(s); });
  EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[8], 30, 44), "DRIVE DOOR OPEN");
  EXPECT_EQ(s.files.dataDrive, "B:");
  // The file on B shows that the interrupted step was finished after the key, not skipped.
  EXPECT_TRUE(h.fileExists("B:GROUP1.DAT"));
  EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
}

TEST(ShellStuckStates, NamesThatCannotBeReloadedFallBackToTheCurrentDrive) {
  // Every open on drive B fails as write-protected; start-up and the first choice both fail.
  Harness h("{Dump}k1{Enter}{Dump}k1{Enter}");
  h.makeDrive('B');
  h.writeFile("config.qw", quotedItems({"B:"}));
  FaultyStorage faulty(h.storage);
  faulty.failOnName("B:", code::WriteProtected, FaultyStorage::Op::Open);
  Session s(h.platformOver(faulty));
  h.run([&](Session&) { runProgram(s); });
  // The first message comes from start-up, the second from the reload behind a choice. The last 1
  // in the script opens the checking menu from the current drive.
  ASSERT_EQ(h.dumps.size(), 2u);
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[8], 30, 49), "WRITE PROTECTED DISK");
  EXPECT_EQ(columns(dumpRows(h.dumps[1])[8], 30, 49), "WRITE PROTECTED DISK");
  EXPECT_EQ(s.files.dataDrive, "");
  EXPECT_EQ(shown(h, 6, 29, 25), kCheckingTitle);
}

TEST(ShellStuckStates, NamesThatCannotBeReadFromTheCurrentDriveStillLetAChoiceThrough) {
  Harness h("k1{Enter}{Dump}k");
  h.writeFile("config.qw", quotedItems({"", "2"}));  // account 2's own files open normally
  FaultyStorage faulty(h.storage);
  // No drive is configured, so there is none to give up as in the test above. The script ends with
  // k, so the 1 typed before the message must still be carried out after it.
  faulty.failOnName("group1", code::WriteProtected, FaultyStorage::Op::Open);
  Session s(h.platformOver(faulty));
  h.run([&](Session&) { runProgram(s); });
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[8], 30, 49), "WRITE PROTECTED DISK");
  EXPECT_EQ(shown(h, 6, 29, 25), kCheckingTitle);
}

TEST(ShellStuckStates, EscAtDriveDoorOpenDuringTheReloadGoesBackToTheMainMenu) {
  Harness h("x");
  h.makeDrive('B');
  h.writeFile("config.qw", quotedItems({"B:"}));
  FaultyStorage faulty(h.storage);
  Session s(h.platformOver(faulty));
  h.run([&](Session&) { runProgram(s); });
  // Start-up must have succeeded on B before the fault is set; otherwise the message below could
  // stem from start-up.
  ASSERT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);

  // The drive's door opens while the menu waits; the user gives up at the message.
  faulty.failOnName("B:GROUP1", code::DiskNotReady, FaultyStorage::Op::Open);
  h.type("1{Enter}{Dump}{Esc}");
  std::optional<Next> unwoundTo;
  h.run([&](Session&) {
    try {
      // No runProgram stands around this call, so the Unwind that Esc raises reaches the test,
      // which can read where it leads. If mainMenu returned normally, unwoundTo would stay empty
      // and the check would fail.
      mainMenu(s);
    } catch (const Unwind& u) {
      unwoundTo = u.to;
    }
  });
  EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[8], 30, 44), "DRIVE DOOR OPEN");
  EXPECT_EQ(unwoundTo, Next::MainMenu) << "the choice is not dispatched";
  EXPECT_EQ(s.files.dataDrive, "");
}

}  // namespace
}  // namespace qb::test
