// The investment accounts menu reached from the main menu: its page, its choices and the way
// back, and the investment files it makes the open ones.
#include "investments/investment_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/investments/investment_fixture.h"

namespace qb::test {
namespace {

TEST(InvestmentMenu, MainMenuChoiceTwoShowsItAndEscGoesBack) {
  Harness h("x2{Enter}{Dump}7{Enter}{Dump}{Esc}{Dump}");
  h.writeFile("GROUP1.DAT", namesFileBytes({}, "THE OWNER"));
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 3u);
  const auto menu = dumpRows(h.dumps[0]);
  EXPECT_EQ(columns(menu[1], 3, 23), "THE OWNER            ");
  EXPECT_EQ(columns(menu[5], 29, 52), "INVESTMENT ACCOUNTS MENU");
  EXPECT_EQ(columns(menu[7], 29, 55), "SELECT THE DESIRED PROGRAM:");
  const char* items[] = {"1. Enter a new purchase, sale, etc.",
                         "2. Change an existing entry",
                         "3. Delete an existing entry",
                         "4. List a summary of investments",
                         "5. Print reports",
                         "6. Delete all entries for one investment"};
  for (size_t i = 0; i < 6; ++i) {
    const std::string item = items[i];
    EXPECT_EQ(columns(menu[9 + i], 29, 28 + static_cast<int>(item.size())), item);
  }
  // 7 is refused like any bad choice; Esc leads to the main menu.
  const auto refused = dumpRows(h.dumps[1]);
  EXPECT_EQ(columns(refused[24], 29, 56), kDataErrorNotice);
  EXPECT_EQ(columns(dumpRows(h.dumps[2])[5], 29, 45), "        MAIN MENU");
  // The investment files were opened, created empty.
  EXPECT_TRUE(h.fileExists("INVEST.DAT"));
  EXPECT_TRUE(h.fileExists("INVCAT.DAT"));
}

TEST(InvestmentMenu, EveryProgramComesBackToIt) {
  // Entry (Esc), report on an empty file (at once), bulk delete (Esc): each returns here.
  for (const std::string keys : {"1{Enter}{Esc}", "5{Enter}", "6{Enter}{Esc}"}) {
    SCOPED_TRACE(keys);
    Harness h("x2{Enter}" + keys + "{Dump}");
    h.runProgram();
    ASSERT_EQ(h.dumps.size(), 1u);
    EXPECT_EQ(columns(dumpRows(h.dumps[0])[5], 29, 52), "INVESTMENT ACCOUNTS MENU");
  }
}

}  // namespace
}  // namespace qb::test
