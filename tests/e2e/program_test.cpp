// The built program end to end: once in scripted mode (a key script, its dumps and sound log)
// and once in a real terminal inside tmux.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/cp437.h"
#include "tests/support/binary.h"
#include "tests/support/tmux.h"

namespace qb::test {
namespace {

// The main menu as the program shows it on 01-02-2027 with no owner and the current drive.
const std::vector<std::string> kMainMenuScreen = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║                           ■■■■■■■ Quillbay-5.15 ■■■■■■■         01-02-2027   ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
    "                                                                                ",
    "                                                                                ",
    "                                    MAIN MENU                                   ",
    "                                                                                ",
    "                            SELECT A PROGRAM:                                   ",
    "                                                                                ",
    "                            1. Checking Account                                 ",
    "                            2. Savings & Investment Accounts                    ",
    "                            3. Program Utilities                                ",
    "                            4. Graphing & Additional Utilities                  ",
    "                            5. Change Data Disk Drive                           ",
    "                            6. Program Exit                                     ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                           [ ] Make a selection, then press ENTER key           ",
    "                                                                                ",
    "══════════════════════════════════════════════════════════════════════════════  ",
    "Esc to quit                                                                     ",
};

// Wraps each item in double quotes ended by CR LF and closes the text with one 0x1A byte, so
// {"B:"} becomes seven bytes. The tests use it both to plant CHAIN.qw and to check the copy of it,
// so a change here moves both sides.
std::string quoted(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\"" + item + "\"\r\n";
  return text + "\x1A";
}

// The key x leaves the title page, 4 asks for a graphing program that the sandbox does not hold,
// and 6 with y exits. Because --dump-tones adds a dump at a tone, dump 1 is the tone's and not the
// script's second {Dump}.
TEST(ShellEndToEnd, ScriptedRunThroughTheMenusAndAMissingGraphingProgram) {
  BinarySandbox box;
  const BinaryResult r =
      box.run("x{Dump}4{Enter}{Dump}6{Enter}y{Enter}",
              {"--today", "01-02-2027", "--dump-tones", "--graphing-program", "plotaux.exe"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  // An ASSERT, since the lines below index into the dumps and must not run when there are too few.
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0].rows, kMainMenuScreen);
  // The header counts row and column from 1: 22,29 is the blank between the brackets, at index 28
  // of kMainMenuScreen[21].
  EXPECT_EQ(r.dumps[0].header, "--- dump 1 page 0 cursor 22,29 visible border 0");
  // The first tone's dump shows the message of the missing program.
  EXPECT_EQ(r.dumps[1].rows[8].substr(31, 17), "Program not found");
  EXPECT_EQ(r.soundLog, "30000 30\n30000 30\n");
  // After the restart the main menu comes back at once, without the title page.
  bool mainMenuAfterRestart = false;
  // Searches by content because tones add dumps of their own. Dump 0 is skipped by its address: it
  // already equals the main menu and would make the check pass without a restart.
  for (const DumpRecord& d : r.dumps) {
    if (d.rows == kMainMenuScreen && &d != &r.dumps[0]) mainMenuAfterRestart = true;
  }
  EXPECT_TRUE(mainMenuAfterRestart);
  EXPECT_FALSE(box.fileExists("CHAIN.qw"));
}

TEST(ShellEndToEnd, GraphingProgramReceivesTheDataDrive) {
  BinarySandbox box;
  std::filesystem::create_directories(box.directory + "/B");
  box.writeFile("plotaux.exe",
                "#!/bin/sh\n"
                "for f in [Cc][Hh][Aa][Ii][Nn].[Qq][Ww]; do cp \"$f\" recorded.qw; done\n"
                "echo started > started.txt\n");
  // Adds the owner's execute right and keeps the other permission bits; without it the script
  // could not be run as a program.
  std::filesystem::permissions(box.directory + "/plotaux.exe", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  // Choice 5 with b moves the data to drive B:, the directory made above, before choice 4 starts
  // the script.
  const BinaryResult r = box.run("x5{Enter}b{Enter}4{Enter}",
                                 {"--today", "01-02-2027", "--graphing-program", "plotaux.exe"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  ASSERT_TRUE(box.fileExists("started.txt"));
  EXPECT_EQ(box.readFile("recorded.qw"), quoted({"B:"}));
}

TEST(ShellEndToEnd, TheGraphingMenuRunsInsideTheRunAndComesBackToTheMainMenu) {
  BinarySandbox box;
  std::filesystem::create_directories(box.directory + "/B");
  const BinaryResult r = box.run("x5{Enter}b{Enter}4{Enter}{Dump}{Esc}{Dump}6{Enter}y{Enter}",
                                 {"--today", "01-02-2027"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  // The count is exact here: without --dump-tones only the two {Dump} keys add dumps, and the
  // script exits before its keys run out.
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].rows[5].substr(28, 31), "GRAPHING & ADDITIONAL UTILITIES");
  // Only the heading row is compared, because the bottom row now also names the data drive and
  // differs from kMainMenuScreen.
  EXPECT_EQ(r.dumps[1].rows[5], kMainMenuScreen[5]);
  EXPECT_NE(r.dumps[1].rows[24].find("Data Drive is B:"), std::string::npos);
  EXPECT_FALSE(box.fileExists("CHAIN.qw"));
}

TEST(ShellEndToEnd, AGraphingProgramNamedByPathThatIsMissingIsNotFound) {
  BinarySandbox box;
  const BinaryResult r =
      box.run("x4{Enter}{Dump}6{Enter}y{Enter}",
              {"--today", "01-02-2027", "--dump-tones", "--graphing-program", "tools/plot"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  ASSERT_GE(r.dumps.size(), 1u);
  // No {Dump} comes before choice 4, so the message is already in dump 0.
  EXPECT_EQ(r.dumps[0].rows[8].substr(31, 17), "Program not found");
  EXPECT_FALSE(box.fileExists("CHAIN.qw"));
}

TEST(ShellEndToEnd, ReturnFromTheGraphingProgramSkipsTheTitle) {
  BinarySandbox box;
  std::filesystem::create_directories(box.directory + "/B");
  box.writeFile("CHAIN.qw", quoted({"B:"}));
  // The keys hold no x for the title page: the planted CHAIN.qw must bring up the main menu before
  // the first {Dump}.
  const BinaryResult r = box.run("{Dump}6{Enter}y{Enter}", {"--today", "01-02-2027"});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_EQ(r.dumps[0].rows[5], kMainMenuScreen[5]);
  EXPECT_EQ(r.dumps[0].rows[24].substr(0, 11), "Esc to quit");
  EXPECT_NE(r.dumps[0].rows[24].find("Data Drive is B:"), std::string::npos);
  EXPECT_FALSE(box.fileExists("CHAIN.qw"));
  // The test made only the empty directory B, so this file shows that the run really worked on the
  // drive named in CHAIN.qw.
  EXPECT_TRUE(box.fileExists("B/CHECK1.DAT"));
}

// A pane row as code page 437 bytes, padded to 80 columns.
std::string paneRow(const std::vector<std::string>& rows, size_t index) {
  // Converting comes before padding so that one byte is one column: a frame row of 80 characters
  // takes 240 bytes in UTF-8 but 80 here. A missing row, or one that cannot be converted, becomes
  // 80 spaces.
  std::string bytes = index < rows.size() ? utf8ToCp437(rows[index]).value_or("") : "";
  bytes.resize(80, ' ');
  return bytes;
}

// Polls every 50 ms, 100 times by default. Only the sleeps count towards the limit, so slow cursor
// queries lengthen the wait.
bool waitForCursor(TmuxSession& t, std::pair<int, int> where, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (t.cursor() == where) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(ShellEndToEnd, RealTerminalMenusFrameAndCursor) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  BinarySandbox box;  // only for its fresh directory
  TmuxSession t(std::string(QUILLBAY_BINARY) + " --today 01-02-2027", box.directory);
  ASSERT_TRUE(t.waitForText("Press any key to continue"));
  t.sendText("x");
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  // Column first and counted from 0, so this is the same field the dump header gives as 22,29.
  ASSERT_TRUE(waitForCursor(t, {28, 21}));

  auto rows = t.capture();
  EXPECT_EQ(paneRow(rows, 0), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(paneRow(rows, 1).substr(28, 29),
            "\xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE");
  EXPECT_EQ(paneRow(rows, 1).substr(66, 10), "01-02-2027");
  EXPECT_EQ(paneRow(rows, 23).substr(0, 78), std::string(78, '\xCD'));
  EXPECT_EQ(paneRow(rows, 24).substr(0, 11), "Esc to quit");

  // F3 types "3" and Enter: the utilities menu; Esc goes back.
  t.sendKeys({"F3"});
  ASSERT_TRUE(t.waitForText("PROGRAM UTILITIES SUBROUTINE"));
  t.sendKeys({"Escape"});
  // Waiting here keeps the next key, 1, from reaching the utilities menu.
  ASSERT_TRUE(t.waitForText("MAIN MENU"));

  // The checking-account menu; arrows keep the cursor in the one-character field.
  t.sendText("1");
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText("CHECKING ACCOUNT MENU"));
  t.sendKeys({"Up", "Down", "Left"});
  ASSERT_TRUE(waitForCursor(t, {28, 21}));
  t.sendKeys({"Right"});
  // A cursor that should not move gives nothing to wait for; polling would succeed before the key
  // was handled, so a fixed pause comes first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Right at the last column of the only field stays put (with a tone).
  EXPECT_EQ(t.cursor(), (std::pair<int, int>{28, 21}));

  // Esc up to the main menu, Esc again to the exit screen, Y leaves.
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Quillbay-5 Exit Routine"));
  ASSERT_TRUE(waitForCursor(t, {54, 11}));
  t.sendText("y");
  t.sendKeys({"Enter"});
  // Gives the program up to five seconds to end, and stops waiting as soon as it has.
  for (int waited = 0; waited < 5000 && t.running(); waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(t.running());
}

}  // namespace
}  // namespace qb::test
