// The Program Utilities menu and its two settings screens through key scripts: where the
// owner's name and the minimum balance are stored, and the keys that must leave them alone.
#include "utilities/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"
#include "utilities/utilities_menu.h"

namespace qb::test {
namespace {

// A header with no transactions. The balance, check number and date are filled in so that a write
// which strays from the minimum into its neighbours changes something a test can see.
std::string accountFile(int16_t minimum, double balance) {
  FileHeaderRecord h;
  h.nextRecord = 2;
  h.minimumBalance = minimum;
  h.balance = balance;
  h.lastCheckNumber = 41;
  h.lastBalancedDate = "10-31-86";
  return transactionFile(h);
}

// Takes the value from the file's bytes, so a test sees what was stored and not what the session
// believes.
int16_t minimumIn(const std::string& file) {
  return int16At(reinterpret_cast<const uint8_t*>(file.data()), hdr::minimumBalance);
}

TEST(UtilitiesMenu, ItemsTitleAndChoices) {
  // Runs the whole program: 3 on the main menu opens the utilities, 8 is one past their last item
  // and brings the notice, and Esc goes back to the main menu.
  Harness h("x3{Enter}{Dump}8{Enter}{Dump}{Esc}{Dump}");
  h.writeFile("GROUP1.DAT", namesFileBytes({}, "J. Q. OWNER"));
  h.runProgram();
  auto rows = dumpRows(h.dumps.at(0));
  EXPECT_EQ(columns(rows[1], 3, 13), "J. Q. OWNER");
  EXPECT_EQ(columns(rows[5], 29, 56), "PROGRAM UTILITIES SUBROUTINE");
  EXPECT_EQ(columns(rows[7], 29, 48), "   CHOOSE A FUNCTION");
  const char* items[] = {
      "1. Sort Checking Account by date",
      "2. Sort Investment File by date",
      "3. Pack Unpaid Bills file",
      "4. Add/Change/Delete Investment Account Name",
      "5. Add/Change/Delete Purchase Group Name",
      "6. Install new Owner's Name",
      "7. Set Checking Minimum Balance Flag",
  };
  for (int i = 0; i < 7; ++i) {
    const std::string item = items[i];
    // Column 29 is the first place, so a text of n characters ends in column 28 + n: item 3 has 25
    // and ends in column 53. Only the item's own length is compared.
    EXPECT_EQ(columns(rows[static_cast<size_t>(9 + i)], 29, 28 + static_cast<int>(item.size())),
              item);
  }
  EXPECT_EQ(columns(dumpRows(h.dumps.at(1))[24], 29, 56), kDataErrorNotice);
  EXPECT_EQ(columns(dumpRows(h.dumps.at(2))[5], 29, 45), "        MAIN MENU");
}

TEST(UtilitiesMenu, ASortComesStraightBackToThisMenu) {
  // The dump comes right after the Enter, with no key between, so a sort that stopped to wait for
  // one would be caught on its own screen.
  Harness h("x3{Enter}1{Enter}{Dump}");
  h.writeFile("CHECK1.DAT", checkingFile({txn("D", 2, 1, 86, 5, 0, 0, "LATER"),
                                          txn("D", 1, 1, 86, 5, 0, 0, "SOONER")}));
  h.runProgram();
  EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[5], 29, 56), "PROGRAM UTILITIES SUBROUTINE");
  const std::string file = h.readFile("CHECK1.DAT");
  // Records are 46 bytes with the header first, so the transactions start at 46 and 92, and their
  // text 21 bytes further in. The two were written in the opposite order, which shows that the
  // sort ran.
  EXPECT_EQ(file.substr(46 + 21, 6), "SOONER");
  EXPECT_EQ(file.substr(92 + 21, 5), "LATER");
}

TEST(OwnerName, StoredInGroup1WhateverAccountIsActive) {
  // NEW OWNER and OLD OWNER are equally long, so typing over the name already in the field leaves
  // no letters of it behind.
  Harness h("{Dump}NEW OWNER{Enter}");
  h.writeFile("GROUP1.DAT", namesFileBytes({"FOOD"}, "OLD OWNER"));
  h.writeFile("GROUP3.DAT", namesFileBytes({"RENT"}, "NOT THE OWNER"));
  const std::string group3 = h.readFile("GROUP3.DAT");
  Next next = Next::Quit;
  h.run([&](Session& s) {
    // Account 3 has a names file with an owner record of its own, which makes a write to the
    // active account's file visible.
    activateAccount(s.files, 3);
    s.shell.ownerName = name20("OLD OWNER");
    next = installOwnerName(s);
  });
  EXPECT_EQ(next, Next::UtilitiesMenu);
  const auto rows = dumpRows(h.dumps.at(0));
  EXPECT_EQ(columns(rows[1], 3, 11), "OLD OWNER");
  EXPECT_EQ(columns(rows[11], 19, 64), "ENTER NEW OWNER'S NAME: [OLD OWNER           ]");
  EXPECT_EQ(columns(rows[13], 19, 65), "Change Name or leave the same, then press ENTER");
  // Bytes 20 to 59 are records 2 and 3, the owner and the first name, so this also shows that FOOD
  // was not touched.
  EXPECT_EQ(h.readFile("GROUP1.DAT").substr(20, 40), name20("NEW OWNER") + name20("FOOD"));
  EXPECT_EQ(h.readFile("GROUP3.DAT"), group3);
  EXPECT_EQ(h.session.shell.ownerName, name20("NEW OWNER"));
  EXPECT_EQ(h.session.files.checkFileName, "check3.dat");  // still the active account

  // The utilities menu's title line shows it at once.
  h.type("{Dump}");
  // A second run on the same harness: the session keeps the new name and the dumps go on counting,
  // so this one is number 1.
  h.run([](Session& s) { utilitiesMenu(s); });
  EXPECT_EQ(columns(dumpRows(h.dumps.at(1))[1], 3, 11), "NEW OWNER");
}

TEST(OwnerName, HomePgUpPgDnAndEscLeaveItUnchanged) {
  for (const char* key : {"{Home}", "{PgUp}", "{PgDn}", "{Esc}"}) {
    SCOPED_TRACE(key);
    // The X changes the field before the key leaves it; the change must reach neither the file nor
    // the session.
    Harness h(std::string("X") + key);
    h.writeFile("GROUP1.DAT", namesFileBytes({}, "OLD OWNER"));
    const std::string before = h.readFile("GROUP1.DAT");
    Next next = Next::Quit;
    h.run([&](Session& s) { next = installOwnerName(s); });
    EXPECT_EQ(next, Next::UtilitiesMenu);
    EXPECT_EQ(h.readFile("GROUP1.DAT"), before);
    // The test does not set this name itself; OLD OWNER is written only in GROUP1.DAT.
    EXPECT_EQ(h.session.shell.ownerName, name20("OLD OWNER"));
  }
}

// One run of the minimum balance screen. `next` stays Quit unless the screen returns, and `end`
// tells whether the keys ran out first.
struct MinimumRun {
  Harness h;
  Next next = Next::Quit;
  RunEnd end = RunEnd::Returned;
  // CHECK1.DAT is written for any account, so that a save meant for another one has a wrong file
  // it could land in. For account 1 the same bytes are written twice.
  explicit MinimumRun(int16_t minimum, int account = 1) {
    h.writeFile("CHECK" + std::to_string(account) + ".DAT", accountFile(minimum, 100.0));
    h.writeFile("CHECK1.DAT", accountFile(minimum, 100.0));
  }
  // `account` has to be the one given to the constructor, or the run opens an account whose file
  // was not made here.
  void run(const std::string& keys, int account = 1) {
    h.type(keys);
    end = h.run([&](Session& s) {
      activateAccount(s.files, account);
      s.shell.accountName = "SAVINGS";
      next = setMinimumBalance(s);
    });
  }
};

TEST(MinimumBalance, PresentSettingShownInItsFourPlaces) {
  const struct {
    int16_t minimum;
    const char* shown;  // columns 48-53
  } cases[] = {{500, "[ 500]"}, {50, "[ 50 ]"}, {0, "[ 0  ]"}, {-5, "[-5  ]"}, {12345, "[2345]"}};
  // The number is shown with a place for its sign, then blanks up to four places: 50 gives a
  // blank, 50 and a blank, while -5 uses the sign place. A longer one keeps its last four
  // characters, so 12345 shows as 2345.
  for (const auto& c : cases) {
    MinimumRun r(c.minimum);
    r.run("{Dump}");
    const auto rows = dumpRows(r.h.dumps.at(0));
    EXPECT_EQ(columns(rows[11], 29, 53), std::string("Present Setting:  $") + c.shown);
    EXPECT_EQ(columns(rows[13], 29, 50), "Use dollars & no cents");
    EXPECT_EQ(columns(rows[1], 3, 9), "SAVINGS");
  }
}

TEST(MinimumBalance, StoredInTheActiveAccountsHeaderOnly) {
  // Both files start with 500, so whichever one is written shows it.
  MinimumRun r(500, 3);
  const std::string account1 = r.h.readFile("CHECK1.DAT");
  const std::string before = r.h.readFile("CHECK3.DAT");
  // The fifth digit finds no place, so 1234 is what gets stored.
  r.run("12345{Enter}", 3);  // the field takes four digits
  EXPECT_EQ(r.next, Next::UtilitiesMenu);
  const std::string after = r.h.readFile("CHECK3.DAT");
  EXPECT_EQ(minimumIn(after), 1234);
  EXPECT_EQ(after.substr(0, 5), before.substr(0, 5));  // count and last check number
  EXPECT_EQ(after.substr(9), before.substr(9));        // the rest of the header
  EXPECT_EQ(r.h.readFile("CHECK1.DAT"), account1);
  EXPECT_EQ(r.h.session.files.minimumBalance, 1234);
}

TEST(MinimumBalance, ANegativeValueIsRefusedWithoutBeingTaken) {
  MinimumRun r(500);
  const std::string before = r.h.readFile("CHECK1.DAT");
  // The blank after -50 fills the fourth place of the field.
  r.run("-50 {Enter}{Dump}");
  EXPECT_EQ(r.end, RunEnd::KeysExhausted);  // the field is offered again
  const auto rows = dumpRows(r.h.dumps.at(0));
  EXPECT_EQ(columns(rows[24], 29, 56), std::string(28, ' '));  // no DATA ERROR notice
  EXPECT_EQ(r.h.screen.cursorRow, 12);
  // Row 12, column 49 is the first place inside the bracket, so the next digits go over the
  // refused ones.
  EXPECT_EQ(r.h.screen.cursorColumn, 49);
  EXPECT_EQ(r.h.session.files.minimumBalance, 500);  // not taken, even for a moment
  EXPECT_EQ(r.h.readFile("CHECK1.DAT"), before);

  MinimumRun again(500);
  // The same field takes 200 straight after the refusal, without leaving the screen.
  again.run("-50 {Enter}200 {Enter}");
  EXPECT_EQ(again.next, Next::UtilitiesMenu);
  EXPECT_EQ(minimumIn(again.h.readFile("CHECK1.DAT")), 200);
}

TEST(MinimumBalance, HomePgUpPgDnAndEscLeaveItUnchanged) {
  for (const char* key : {"{Home}", "{PgUp}", "{PgDn}", "{Esc}"}) {
    SCOPED_TRACE(key);
    MinimumRun r(500);
    const std::string before = r.h.readFile("CHECK1.DAT");
    // Four places are typed over the old 500, so a key that saved on its way out would change the
    // stored value.
    r.run(std::string("0   ") + key);
    EXPECT_EQ(r.next, Next::UtilitiesMenu);
    EXPECT_EQ(r.h.readFile("CHECK1.DAT"), before);
    EXPECT_EQ(r.h.session.files.minimumBalance, 500);
  }
}

}  // namespace
}  // namespace qb::test
