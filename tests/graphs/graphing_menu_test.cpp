// The graphing menu reached from main-menu choice 4 in the same run: the hand-off's files and
// CHAIN.qw, its choices, and Esc back to the main menu as a return from the graphing program.
#include "graphs/graphing_menu.h"

#include <gtest/gtest.h>

#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

// The width of 31 passed with this title is its exact length, so a reworded title needs new widths
// in the tests.
constexpr const char* kGraphingTitle = "GRAPHING & ADDITIONAL UTILITIES";
// The eight leading blanks count: columns 29 to 45 are 17 cells, which puts MAIN at column 37.
constexpr const char* kMainMenuTitle = "        MAIN MENU";

// Drive B: is typed at choice 5 first, so CHAIN.qw must carry the drive chosen in this run.
TEST(GraphingMenu, ChoiceFourClosesTheFilesWritesChainAndShowsTheMenu) {
  Harness h("x5{Enter}b{Enter}1{Enter}{Esc}4{Enter}");
  h.makeDrive('B');
  h.runProgram();
  EXPECT_EQ(shown(h, 6, 29, 31), kGraphingTitle);
  EXPECT_EQ(shown(h, 10, 29, 32), "1. Balance of a Checking Account");
  EXPECT_EQ(shown(h, 14, 29, 22), "5. Investment Holdings");
  EXPECT_EQ(h.readFile("CHAIN.qw"), quotedItems({"B:"}));
  EXPECT_FALSE(h.session.files.transactionHandle.has_value());
  EXPECT_FALSE(h.session.files.namesHandle.has_value());
  EXPECT_TRUE(h.launcher.requested.empty()) << "no outside program is looked for";
}

// A new harness for each key string keeps one case's error from satisfying the next.
TEST(GraphingMenu, ChoicesOutsideTheMenuBringTheDataErrorReEdit) {
  for (const char* keys : {"0{Enter}", "X{Enter}", "{Home}", "{Enter}"}) {
    SCOPED_TRACE(keys);
    Harness h(std::string("x4{Enter}") + keys);
    h.runProgram();
    EXPECT_EQ(shown(h, 6, 29, 31), kGraphingTitle);
    EXPECT_TRUE(h.showsDataError());
  }
}

// Both drives exist and config.qw names A:, so ending on B: shows that CHAIN.qw won. Dump rows
// count from 0, so index 5 is screen row 6.
TEST(GraphingMenu, EscReturnsAsFromTheGraphingProgram) {
  Harness h("x5{Enter}b{Enter}4{Enter}{Esc}{Dump}");
  h.makeDrive('B');
  h.writeFile("config.qw", quotedItems({"A:", "1", "7", "0", "0", "7", "15", "0", "15"}));
  h.makeDrive('A');
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_EQ(columns(dumpRows(h.dumps[0])[5], 29, 45), kMainMenuTitle);
  EXPECT_FALSE(h.fileExists("CHAIN.qw")) << "read and deleted by the restart";
  EXPECT_EQ(h.session.files.dataDrive, "B:") << "the drive handed over, not config.qw's";
  EXPECT_FALSE(h.session.shell.freshStart);
}

}  // namespace
}  // namespace qb::test
