// The active account, the owner's and account names and the account screen.
#include "shell/accounts.h"

#include <gtest/gtest.h>

#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb::test {
namespace {

// Leaves the title, takes row 1 of the main menu and row 7 of the checking menu. Keys that a test
// appends go to the account number field first.
constexpr const char* kToAccountScreen = "x1{Enter}7{Enter}";

// At most the last two digits go into a name, without a leading zero: 9 gives check9.dat, 123
// gives check23.dat. The function itself does not hold the number to the 1 to 16 that the account
// screen accepts.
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
    selectAccountFiles(h.session.files, c.account);
    EXPECT_EQ(h.session.files.checkFileName, c.check);
    EXPECT_EQ(h.session.files.namesFileName, c.names);
  }
}

// The list holds ten names, so accounts 11 to 16 work but have none to show.
TEST(ShellAccounts, ChoosingAccount12CreatesItsFilesAndHasNoName) {
  Harness h(std::string(kToAccountScreen) + "12{Enter}");
  h.writeFile("account.qw", quotedItems({"One", "Two"}));
  h.runProgram();
  EXPECT_TRUE(h.fileExists("CHECK12.DAT"));
  EXPECT_TRUE(h.fileExists("GROUP12.DAT"));
  EXPECT_EQ(h.session.files.checkFileName, "check12.dat");
  // The open file's name is kept apart from the chosen one; both must have moved to account 12.
  EXPECT_EQ(h.session.files.openTransactionFileName, "check12.dat");
  EXPECT_EQ(h.session.shell.accountName, "");
  EXPECT_EQ(shown(h, 6, 29, 25), "    CHECKING ACCOUNT MENU");
  EXPECT_EQ(shown(h, 2, 3, 21), std::string(21, ' '));
}

// The first dump is the untouched form. The other five follow 17, 0, blanks, Esc and Home, and
// each must show the same form with no notice.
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
  // No refused entry has switched the account.
  EXPECT_EQ(h.session.files.checkFileName, "check1.dat");
}

TEST(ShellAccounts, RenamingSavesAllTenNamesPadded) {
  // The first Down goes from the number to name 1, so three of them reach name 3, the account also
  // being chosen.
  Harness h(std::string(kToAccountScreen) + "3{Down}{Down}{Down}Savings{Enter}");
  h.writeFile("account.qw", quotedItems({"Household", "Business"}));
  h.runProgram();
  // The file held two names, but saving writes all ten slots, the unused ones as 20 blanks.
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
    // Two columns of five: k = 7 gives row 11 + 6 % 5 = 12 in the right-hand column.
    const int row = 11 + (k - 1) % 5;
    const int column = k <= 5 ? 2 : 40;
    const std::string number = k < 10 ? " " + std::to_string(k) : std::to_string(k);
    EXPECT_EQ(shown(h, row, column, 33), "ACCOUNT #" + number + ": " + std::string(20, ' '));
  }
}

// Slots count from 1. A file that ends early replaces only the names it has, so slot 3 outlives a
// two-name file.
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

// The owner's name is read from account 1's names file whichever account is active. Afterwards the
// open files are account 1's while the chosen names are still account 5's, so the two pairs
// differ.
TEST(ShellAccounts, LoadingNamesLeavesAccountOnesFilesOpenAndTheActiveNames) {
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes({"Food"}, "Pat Owner"));
  h.writeFile("account.qw", quotedItems({"A", "B", "C", "D", "E"}));
  selectAccountFiles(h.session.files, 5);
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
  // Fails the load at account 1's names file, while account 5 is the active one.
  faulty.failOnName("group1", code::DiskFull, FaultyStorage::Op::Open);
  // A second session over the faulty storage. The load and the file name checks use this one, not
  // the harness's own, though the notice still appears on the harness's screen.
  Session s(h.platformOver(faulty));
  selectAccountFiles(s.files, 5);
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
  // The chosen names must hold on the error path too, when the load is left by an exception.
  EXPECT_EQ(s.files.checkFileName, "check5.dat");
  EXPECT_EQ(s.files.namesFileName, "group5.dat");
}

}  // namespace
}  // namespace qb::test
