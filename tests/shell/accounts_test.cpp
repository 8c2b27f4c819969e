// The active account, the owner's and account names, the account screen and the help lists.
#include "shell/accounts.h"

#include <gtest/gtest.h>

#include "foundation/records.h"
#include "foundation/screen.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb::test {
namespace {

constexpr const char* kToAccountScreen = "x1{Enter}7{Enter}";

TEST(ShellAccounts, FileNamesOfAnAccountUseItsLastDigits) {
  struct Case {
    int account;
    const char* check;
    const char* names;
  } cases[] = {{1, "check1.dat", "group1.dat"},
               {9, "check9.dat", "group9.dat"},
               {12, "check12.dat", "group12.dat"},
               {16, "check16.dat", "group16.dat"},
               {123, "check23.dat", "group23.dat"}};
  for (const Case& c : cases) {
    Harness h;
    selectAccountFiles(h.session, c.account);
    EXPECT_EQ(h.session.files.checkFileName, c.check);
    EXPECT_EQ(h.session.files.namesFileName, c.names);
  }
}

TEST(ShellAccounts, ChoosingAccount12CreatesItsFilesAndHasNoName) {
  Harness h(std::string(kToAccountScreen) + "12{Enter}");
  h.writeFile("account.qw", quotedItems({"One", "Two"}));
  h.runProgram();
  EXPECT_TRUE(h.fileExists("CHECK12.DAT"));
  EXPECT_TRUE(h.fileExists("GROUP12.DAT"));
  EXPECT_EQ(h.session.files.checkFileName, "check12.dat");
  EXPECT_EQ(h.session.files.openTransactionFileName, "check12.dat");
  EXPECT_EQ(h.session.shell.accountName, "");
  EXPECT_EQ(shown(h, 6, 29, 25), "    CHECKING ACCOUNT MENU");
  EXPECT_EQ(shown(h, 2, 3, 21), std::string(21, ' '));
}

TEST(ShellAccounts, AccountScreenOffersTheFormAgainUntilANumberFrom1To16) {
  Harness h(std::string(kToAccountScreen) +
            "{Dump}17{Enter}{Dump}0 {Enter}{Dump}  {Enter}{Dump}{Esc}{Dump}{Home}{Dump}");
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 6u);
  for (const std::string& dump : h.dumps) {
    const auto rows = dumpRows(dump);
    EXPECT_EQ(columns(rows[5], 22, 67), "]  Enter the number of the new active account.");
    EXPECT_EQ(columns(rows[6], 25, 62), "Cursor down to change an account name.");
    EXPECT_EQ(columns(rows[24], 1, 12), std::string(12, ' ')) << "no Esc on this screen";
    EXPECT_EQ(columns(rows[24], 29, 58), std::string(30, ' ')) << "no DATA ERROR notice";
  }
  EXPECT_EQ(h.session.files.checkFileName, "check1.dat");
}

TEST(ShellAccounts, RenamingSavesAllTenNamesPadded) {
  Harness h(std::string(kToAccountScreen) + "3{Down}{Down}{Down}Savings{Enter}");
  h.writeFile("account.qw", quotedItems({"Household", "Business"}));
  h.runProgram();
  std::vector<std::string> expected(10, std::string(20, ' '));
  expected[0] = "Household           ";
  expected[1] = "Business            ";
  expected[2] = "Savings             ";
  EXPECT_EQ(h.readFile("account.qw"), quotedItems(expected));
  EXPECT_EQ(h.session.shell.accountName, "Savings             ");
  EXPECT_EQ(h.session.files.checkFileName, "check3.dat");
  EXPECT_EQ(shown(h, 2, 3, 21), "Savings              ");
}

TEST(ShellAccounts, AccountListWithoutNamesShowsTheNumberedLines) {
  Harness h(kToAccountScreen);
  h.runProgram();
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    const int row = 11 + (k - 1) % 5;
    const int column = k <= 5 ? 2 : 40;
    const std::string number = k < 10 ? " " + std::to_string(k) : std::to_string(k);
    EXPECT_EQ(shown(h, row, column, 33), "ACCOUNT #" + number + ": " + std::string(20, ' '));
  }
}

TEST(ShellAccounts, AccountNamesFileMissingOrShortKeepsTheNamesHeld) {
  Harness h;
  h.session.shell.accountNames[1] = "Kept one";
  h.session.shell.accountNames[3] = "Kept three";
  h.session.shell.accountName = "Kept one";
  h.run([](Session& s) { loadOwnerAndAccountNames(s); });
  EXPECT_EQ(h.session.shell.accountNames[1], "Kept one");
  EXPECT_EQ(h.session.shell.accountName, "Kept one") << "a missing file ends the load at once";

  h.writeFile("account.qw", quotedItems({"New one", "New two"}));
  h.run([](Session& s) { loadOwnerAndAccountNames(s); });
  EXPECT_EQ(h.session.shell.accountNames[1], "New one");
  EXPECT_EQ(h.session.shell.accountNames[3], "Kept three");
  EXPECT_EQ(h.session.shell.accountName, "New one");
}

TEST(ShellAccounts, LoadingNamesLeavesAccountOnesFilesOpenAndTheActiveNames) {
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes({"Food"}, "Pat Owner"));
  h.writeFile("account.qw", quotedItems({"A", "B", "C", "D", "E"}));
  selectAccountFiles(h.session, 5);
  h.run([](Session& s) { loadOwnerAndAccountNames(s); });
  const Session& s = h.session;
  EXPECT_EQ(s.shell.ownerName, "Pat Owner           ");
  EXPECT_EQ(s.files.checkFileName, "check5.dat");
  EXPECT_EQ(s.files.namesFileName, "group5.dat");
  EXPECT_EQ(s.files.openNamesFileName, "group1.dat");
  EXPECT_EQ(s.files.openTransactionFileName, "check1.dat");
  EXPECT_EQ(s.shell.accountName, "E");
}

TEST(ShellAccounts, AFailedLoadDoesNotSwitchTheActiveAccount) {
  Harness h("x");
  FaultyStorage faulty(h.storage);
  faulty.failOnName("group1", code::DiskFull, FaultyStorage::Op::Open);
  Session s(h.platformOver(faulty));
  selectAccountFiles(s, 5);
  bool unwound = false;
  h.run([&](Session&) {
    try {
      loadOwnerAndAccountNames(s);
    } catch (const Unwind& u) {
      unwound = u.to == Next::MainMenu;
    }
  });
  EXPECT_TRUE(unwound);
  EXPECT_EQ(shown(h, 9, 30, 9), "DISK FULL");
  EXPECT_EQ(s.files.checkFileName, "check5.dat");
  EXPECT_EQ(s.files.namesFileName, "group5.dat");
}

// Runs showNamesList over a names file of `count` names once per call, returning the rows
// 14 to 23 after each call.
std::vector<std::vector<std::string>> namesListPages(int count, int calls) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("Name " + std::to_string(i));
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes(names));
  std::vector<std::vector<std::string>> pages;
  h.run([&](Session& s) {
    openAccountFiles(s);
    drawFrame(s);
    for (int call = 0; call < calls; ++call) {
      showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
      std::vector<std::string> rows;
      for (int row = 14; row <= 23; ++row) rows.push_back(h.rowBytes(row));
      pages.push_back(rows);
    }
  });
  return pages;
}

std::string entry(int number) {
  std::string text = std::to_string(number);
  text = std::string(3 - text.size(), ' ') + text + " " + "Name " + std::to_string(number);
  text.resize(25, ' ');
  return text;
}

TEST(ShellNamesList, ThirtyNamesPageThroughAndStartAgain) {
  const auto pages = namesListPages(30, 3);
  // First call: 1-24 on rows 15-22 in three columns, the title and the more prompt.
  EXPECT_EQ(pages[0][0].substr(28, 23), "PURCHASE GROUPS        ");
  EXPECT_EQ(pages[0][1].substr(1, 75), entry(1) + entry(2) + entry(3));
  EXPECT_EQ(pages[0][8].substr(1, 75), entry(22) + entry(23) + entry(24));
  EXPECT_EQ(pages[0][9].substr(2, 25), "ENTER [0 ] TO PRINT MORE ");
  // Second call: 25-30 from row 15, the rest of the area blank.
  EXPECT_EQ(pages[1][1].substr(1, 75), entry(25) + entry(26) + entry(27));
  EXPECT_EQ(pages[1][2].substr(1, 75), entry(28) + entry(29) + entry(30));
  EXPECT_EQ(pages[1][3].substr(1, 77), std::string(77, ' '));
  // Third call: the first page again.
  EXPECT_EQ(pages[2][1], pages[0][1]);
  EXPECT_EQ(pages[2][8], pages[0][8]);
}

TEST(ShellNamesList, TwentyFourNamesFillOnePageAndRepeat) {
  const auto pages = namesListPages(24, 2);
  EXPECT_EQ(pages[0][8].substr(1, 75), entry(22) + entry(23) + entry(24));
  EXPECT_EQ(pages[0][9].substr(2, 25), "ENTER [0 ] TO PRINT MORE ");
  EXPECT_EQ(pages[1][1].substr(1, 75), entry(1) + entry(2) + entry(3));
  EXPECT_EQ(pages[1][8], pages[0][8]);
}

TEST(ShellNamesList, NoNamesShowsWhereToEnterThem) {
  const auto pages = namesListPages(0, 1);
  EXPECT_EQ(pages[0][0].substr(22, 41), "Enter Groups/Accounts from Utilities Menu");
  EXPECT_EQ(pages[0][1].substr(1, 77), std::string(77, ' '));
}

TEST(ShellNamesList, AccountListRestartsTheNamesList) {
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes(std::vector<std::string>(30, "X")));
  h.run([&](Session& s) {
    openAccountFiles(s);
    drawFrame(s);
    showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
    showAccountList(s, 16);
    EXPECT_FALSE(s.shell.namesListContinued);
    showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
    EXPECT_EQ(h.rowBytes(15).substr(1, 4), "  1 ");
  });
}

TEST(ShellSearchHelp, HintSitsBelowTheSearchForm) {
  Harness h;
  h.run([](Session& s) { showSearchHelp(s); });
  EXPECT_EQ(shown(h, 21, 20, 31), "For non-record number searches,");
  EXPECT_EQ(shown(h, 22, 20, 33), "specify as much data as possible.");
  EXPECT_EQ(shown(h, 23, 20, 50), "Use Record Number = [B   ] for backwards searches.");
}

}  // namespace
}  // namespace qb::test
