// Start-up, the title page, the data-drive screen and the exit screen, driven through the
// whole program with key scripts.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "foundation/files/pending_save.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

constexpr const char* kMainMenuTitle = "        MAIN MENU";

TEST(ShellStartUp, FreshStartWithoutFilesShowsTheTitleOnAccountOne) {
  // The dump is taken while the title waits for its key; x then leads to the main menu.
  Harness h("{Dump}x");
  EXPECT_EQ(h.runProgram(), RunEnd::KeysExhausted);
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_NE(h.dumps[0].find("page 1 "), std::string::npos) << "drawn on the second page";
  const auto title = dumpRows(h.dumps[0]);
  EXPECT_EQ(columns(title[4], 33, 45), "Quillbay-5.15");
  EXPECT_EQ(columns(title[6], 28, 51), "Personal Finance Manager");
  EXPECT_EQ(columns(title[24], 27, 53), " Press any key to continue ");

  const Session& s = h.session;
  EXPECT_TRUE(s.shell.freshStart);
  EXPECT_EQ(s.files.dataDrive, "");
  EXPECT_EQ(s.screen.dataDriveLabel, "");
  EXPECT_EQ(s.files.checkFileName, "check1.dat");
  EXPECT_EQ(s.screen.colors.textColor, 7);
  EXPECT_EQ(s.screen.colors.backgroundColor, 0);
  // Neither file was there before, so start-up has created them.
  EXPECT_TRUE(h.fileExists("CHECK1.DAT"));
  EXPECT_TRUE(h.fileExists("GROUP1.DAT"));
  // The main menu after the key: grey on black, no border colour.
  EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
  // The high digit is the background and the low one the text: 0 for black, 7 for grey.
  EXPECT_EQ(h.attrAt(6, 37), 0x07);
  EXPECT_EQ(h.screen.border, 0);
  EXPECT_EQ(s.shell.ownerName, std::string(20, '\0')) << "a new group1.dat has no owner";
  // The 20 zero bytes of the owner read as blanks here, because shown() replaces them.
  EXPECT_EQ(shown(h, 2, 3, 21), std::string(21, ' '));
}

TEST(ShellStartUp, TitlePageCarriesTheReversedPromptAndPillars) {
  // With no keys the run stops at the title page, which is then still the shown one.
  Harness h("");
  h.runProgram();
  // Text 0 on background 7, the reverse of the default 0x07.
  EXPECT_EQ(h.attrAt(25, 27), 0x70);
  // These are line-drawing characters of code page 437: a double corner, two single verticals, and
  // the joints where a single line leaves a double one downwards (D1) and upwards (CF).
  EXPECT_EQ(h.charAt(1, 1), '\xC9');
  EXPECT_EQ(h.charAt(10, 11), '\xB3');
  EXPECT_EQ(h.charAt(10, 70), '\xB3');
  EXPECT_EQ(h.charAt(3, 17), '\xD1');
  EXPECT_EQ(h.charAt(21, 64), '\xCF');
}

TEST(ShellStartUp, ZOnTheTitleEndsPageFlipping) {
  // x is the comparison case: a key that leaves page flipping on.
  for (const char* key : {"x", "z", "Z"}) {
    SCOPED_TRACE(key);
    Harness h(key);
    h.runProgram();
    // Made a std::string because == between two char pointers would compare addresses, not text.
    const bool z = std::string(key) != "x";
    EXPECT_EQ(h.session.screen.colorDisplay, !z);
    // With flipping the menu is drawn on page 0 and shown; without it stays on the title's page.
    EXPECT_EQ(h.screen.shownPage, z ? 1 : 0);
    // Had the two pages differed, the menu would be drawn where the user can't see it.
    EXPECT_EQ(h.screen.writePage, h.screen.shownPage);
    EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
  }
}

TEST(ShellStartUp, ChainFileSkipsTheTitleKeepsItsDriveAndIsDeleted) {
  // There is no key before the dump, so a title page would be caught in it.
  Harness h("{Dump}");
  h.makeDrive('A');
  h.makeDrive('B');
  h.writeFile("config.qw", quotedItems({"A:"}));
  // Both files name a drive, and both drives exist, so the result shows that CHAIN.qw wins over
  // config.qw.
  h.writeFile("CHAIN.qw", quotedItems({"B:"}));
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[5], 29, 45), kMainMenuTitle);
  EXPECT_FALSE(h.fileExists("CHAIN.qw"));
  EXPECT_FALSE(h.session.shell.freshStart);
  EXPECT_EQ(h.session.files.dataDrive, "B:");
  EXPECT_EQ(shown(h, 25, 63, 16), "Data Drive is B:");
  // The data files are created on the chained drive, which proves that it is used and not just
  // displayed.
  EXPECT_TRUE(h.fileExists("B:CHECK1.DAT"));
}

TEST(ShellStartUp, EmptyChainFileIsDeletedAndTheConfiguredDriveStays) {
  Harness h("{Dump}");
  h.makeDrive('A');
  h.writeFile("config.qw", quotedItems({"A:"}));
  // The file's presence alone skips the title; without an item in it, the drive from config.qw is
  // left as it was.
  h.writeFile("CHAIN.qw", "");
  h.runProgram();
  EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[5], 29, 45), kMainMenuTitle);
  EXPECT_FALSE(h.fileExists("CHAIN.qw"));
  EXPECT_EQ(h.session.files.dataDrive, "A:");
}

TEST(ShellStartUp, ConfiguredDriveMustLieWithinAToD) {
  struct Case {
    const char* configured;
    const char* drive;
    // With no drive the label is empty too, so the status line has nothing to show.
    const char* label;
  } cases[] = {{"E:", "", ""}, {"F:", "", ""}, {"", "", ""}, {"D:", "D:", "Data Drive is "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    Harness h("x");
    // D is the last letter accepted, and its directory must exist because start-up goes on to open
    // files there.
    h.makeDrive('D');
    h.writeFile("config.qw", quotedItems({c.configured}));
    h.runProgram();
    EXPECT_EQ(h.session.files.dataDrive, c.drive);
    EXPECT_EQ(h.session.screen.dataDriveLabel, c.label);
  }
}

TEST(ShellStartUp, ConfigSetsAccountAndColoursAndRefusesColoursOutOfRange) {
  Harness h("x");
  // The items go by position: drive, account, then text, background, border, frame, highlight,
  // alert and alert background. 40 and 99 stand in the places of frame and alert, with good values
  // after each, so a refused item must not stop the reading or shift the rest.
  h.writeFile("config.qw", quotedItems({"", "3", "2", "1", "4", "40", "14", "99", "5"}));
  h.runProgram();
  const Colors& c = h.session.screen.colors;
  EXPECT_EQ(c.textColor, 2);
  EXPECT_EQ(c.backgroundColor, 1);
  EXPECT_EQ(c.borderColor, 4);
  EXPECT_EQ(c.frameColor, 7) << "40 is no colour: the default stays";
  EXPECT_EQ(c.highlightColor, 14);
  EXPECT_EQ(c.alertColor, 0) << "99 is no colour: the default stays";
  EXPECT_EQ(c.alertBackground, 5);
  EXPECT_EQ(h.session.files.checkFileName, "check3.dat");
  // Background 1 and text 2 make 0x12.
  EXPECT_EQ(h.attrAt(6, 37), 0x12);
  EXPECT_EQ(h.screen.border, 4);
}

// A blinking text colour once failed every reversed text with code 5: the title prompt, and
// the end-of-form message of every edit, so no menu choice could be made.
TEST(ShellStartUp, BlinkingTextColourStillLetsEveryScreenWork) {
  // The script passes the title prompt and two edits, the menu choice and the exit answer, so
  // RunEnd::Returned shows that no reversed text on the way stopped it.
  Harness h("{Dump}x6{Enter}y{Enter}");
  // 28 is colour 12 plus 16 for blinking.
  h.writeFile("config.qw", quotedItems({"", "1", "28", "1"}));
  EXPECT_EQ(h.runProgram(), RunEnd::Returned);
  const auto title = dumpRows(h.dumps.at(0));
  EXPECT_EQ(columns(title[24], 27, 53), " Press any key to continue ");
  EXPECT_EQ(h.session.screen.colors.textColor, 28);
}

TEST(ShellDataDrive, LetterGivesItsDriveAndWrongOnesOfferTheFieldAgain) {
  // The dumps show the field as first offered, after the refused 1 and after the refused g.
  Harness h("x5{Enter}{Dump}1{Enter}{Dump}g{Enter}{Dump}{Esc}");
  h.makeDrive('A');
  h.writeFile("config.qw", quotedItems({"A:"}));
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 3u);
  for (const std::string& dump : h.dumps) {
    const auto rows = dumpRows(dump);
    EXPECT_EQ(columns(rows[7], 29, 56), "Enter new data disk drive: [");
    EXPECT_EQ(columns(rows[7], 58, 59), ":]");
    EXPECT_EQ(columns(rows[24], 29, 58), std::string(30, ' ')) << "no DATA ERROR notice";
  }
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[7], 57, 57), "A");
  // The refused text stays in the field to be corrected; the drive in use is not put back.
  EXPECT_EQ(columns(dumpRows(h.dumps[1])[7], 57, 57), "1");
  EXPECT_EQ(h.session.files.dataDrive, "A:") << "Esc changes nothing";
  EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);

  // A second run for the accepted letter, which leaves the screen at once.
  Harness b("x5{Enter}b{Enter}");
  b.makeDrive('B');
  b.runProgram();
  EXPECT_EQ(b.session.files.dataDrive, "B:");
  EXPECT_EQ(b.session.screen.dataDriveLabel, "Data Drive is ");
  EXPECT_EQ(shown(b, 6, 29, 17), kMainMenuTitle);
  EXPECT_TRUE(b.fileExists("B:GROUP1.DAT"));
}

TEST(ShellDataDrive, NamesComeFromTheNewDrive) {
  Harness h("x5{Enter}b{Enter}{Dump}1{Enter}7{Enter}");
  // The owner and the account names exist on B alone, so they can't have been read from the
  // current drive.
  h.writeFile("B:GROUP1.DAT", namesFileBytes({}, "Jane Owner"));
  h.writeFile("B:account.qw", quotedItems({"Household", "Savings"}));
  h.runProgram();
  EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[1], 3, 23), "Jane Owner           ");
  EXPECT_EQ(shown(h, 11, 2, 22), "ACCOUNT # 1: Household");
  EXPECT_EQ(shown(h, 12, 2, 20), "ACCOUNT # 2: Savings");
}

// A save cut short on a drive is written whole when the program starts on it or changes to it,
// before anything there is read; a drive that is not ready holds none and asks nothing more.
TEST(ShellDataDrive, ASaveLeftPendingIsCompletedOnTheDriveTakenUp) {
  PendingSave save;
  // The save replaces 46 bytes from offset 46. In a file of 92 bytes of o, that turns the second
  // half into n and leaves the first half alone.
  save.writes.push_back({"check1.dat", 46, std::string(46, 'n')});
  // The drive is taken up in two ways: from config.qw at start-up, and by choice 5 from the main
  // menu.
  for (const bool atStartUp : {true, false}) {
    Harness h(atStartUp ? "x" : "x5{Enter}b{Enter}");
    h.writeFile("B:CHECK1.DAT", std::string(92, 'o'));
    h.writeFile("B:PENDING.QW", encodePendingSave(save));
    if (atStartUp) h.writeFile("config.qw", quotedItems({"B:"}));
    h.runProgram();
    EXPECT_EQ(h.readFile("B:CHECK1.DAT").substr(46, 46), std::string(46, 'n')) << atStartUp;
    // Once its writes are done the pending file must go, or they would be repeated at the next
    // start.
    EXPECT_FALSE(h.fileExists("B:PENDING.QW")) << atStartUp;
    EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle) << atStartUp;
  }

  // The drive not ready is told once, by the names read from it, as on any drive not ready.
  Harness notReady("x5{Enter}b{Enter}{Dump}");
  notReady.runProgram();
  // No key answers the message, so the drive is still the chosen one; giving it up would take an
  // Esc.
  EXPECT_EQ(notReady.session.files.dataDrive, "B:");
  EXPECT_EQ(notReady.session.screen.dataDriveLabel, "Data Drive is ");
  ASSERT_EQ(notReady.dumps.size(), 1u);
  EXPECT_NE(notReady.dumps[0].find("DRIVE DOOR OPEN"), std::string::npos) << notReady.dumps[0];
  EXPECT_EQ(notReady.speaker.tones.size(), 0u);
}

TEST(ShellExit, OnlyYLeavesTheProgram) {
  struct Case {
    const char* keys;
    bool quits;
  } cases[] = {{"y{Enter}", true},
               {"Y{Enter}", true},
               {"n{Enter}", false},
               {"{Enter}", false},
               {"{Esc}", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The dump comes before the answer, so each case also checks the exit screen itself.
    Harness h(std::string("x6{Enter}{Dump}") + c.keys);
    const RunEnd end = h.runProgram();
    const auto exitScreen = dumpRows(h.dumps.at(0));
    EXPECT_EQ(columns(exitScreen[10], 29, 51), "Quillbay-5 Exit Routine");
    EXPECT_EQ(columns(exitScreen[11], 29, 56), "Enter Y to return to DOS [ ]");
    if (c.quits) {
      EXPECT_EQ(end, RunEnd::Returned);
      EXPECT_EQ(h.returnedStatus, 0);
      // Leaving closes the transaction file and goes back to page 0, while the other answers
      // return to the main menu.
      EXPECT_FALSE(h.session.files.transactionHandle.has_value());
      EXPECT_EQ(h.screen.shownPage, 0);
    } else {
      EXPECT_EQ(end, RunEnd::KeysExhausted);
      EXPECT_EQ(shown(h, 6, 29, 17), kMainMenuTitle);
    }
  }
}

TEST(ShellExit, ExitScreenIsInTheAlertColours) {
  // Esc at the main menu opens the exit screen, just as choice 6 does.
  Harness h("x{Esc}");
  h.runProgram();
  EXPECT_EQ(shown(h, 11, 29, 23), "Quillbay-5 Exit Routine");
  // Alert text 0 on alert background 7, the defaults. The corner is checked too because the whole
  // screen takes these colours, not just the text.
  EXPECT_EQ(h.attrAt(11, 29), 0x70);
  EXPECT_EQ(h.attrAt(1, 1), 0x70);
  // The editor clears its message area in the screen's colours: no stripe on row 25.
  for (int c = 29; c <= 58; ++c) EXPECT_EQ(h.attrAt(25, c), 0x70) << "column " << c;
}

}  // namespace
}  // namespace qb::test
