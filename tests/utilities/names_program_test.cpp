// The names program through key scripts: its adds, changes, deletes and pages, checked on the
// names file's bytes and on the screens captured with {Dump}.
#include "utilities/names_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/names_maintenance.h"
#include "foundation/files/records.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/harness.h"

namespace qb::test {
namespace {

// Counts from 1 so that the digits in a name equal its number on the screen: numbered(3) gives
// NAME 1, NAME 2 and NAME 3. Every name differs, so one shown or stored in the wrong place is
// noticed.
std::vector<std::string> numbered(int count, const std::string& stem = "NAME ") {
  std::vector<std::string> names;
  for (int k = 1; k <= count; ++k) names.push_back(stem + std::to_string(k));
  return names;
}

// One names file and one run of the program over it. The file is written by the constructor,
// before run(), so a test can read it in between and compare its bytes afterwards.
struct NamesRun {
  Harness h;
  // Set only when the program returns. If the keys run out first it stays Quit, which the tests
  // can tell from the UtilitiesMenu they expect.
  Next result = Next::Quit;
  RunEnd end = RunEnd::Returned;

  NamesRun(const std::vector<std::string>& names, const std::string& file = "GROUP1.DAT") {
    h.writeFile(file, namesFileBytes(names, "THE OWNER"));
  }
  void run(const std::string& keys, NamesList list = NamesList::PurchaseGroups) {
    h.type(keys);
    end = h.run([&](Session& s) { result = runNamesProgram(s, list); });
  }
  std::string file(const std::string& name = "GROUP1.DAT") const { return h.readFile(name); }
  // The number of the next free record, not of names. Records 1 and 2 hold this count and the
  // owner, so a file of n names gives n + 3: 3 when empty, 4 with one name.
  int16_t count(const std::string& name = "GROUP1.DAT") const {
    return int16At(reinterpret_cast<const uint8_t*>(file(name).data()), names::nextNameRecord);
  }
  // Records are 20 bytes and numbered from 1, and name number k is record k + 2. Name 1 is
  // therefore record 3, at byte 40.
  std::string record(int n, const std::string& name = "GROUP1.DAT") const {
    return file(name).substr(static_cast<size_t>(n - 1) * 20, 20);
  }
  std::vector<std::string> dump(size_t k) const { return dumpRows(h.dumps.at(k)); }
};

// The rows of a dump count from 0 and the columns from 1 with both ends included, so rows[24],
// columns 29 to 56, is the 28-place notice on screen row 25. Choice 9 lies outside the four items
// and brings that notice up.
TEST(NamesProgram, MenuOfEachVariantAndEscBackToTheUtilities) {
  NamesRun groups({});
  groups.h.session.shell.accountName = "HOUSEHOLD";
  groups.run("{Dump}9{Enter}{Dump}{Esc}");
  EXPECT_EQ(groups.result, Next::UtilitiesMenu);
  auto rows = groups.dump(0);
  EXPECT_EQ(columns(rows[1], 3, 11), "HOUSEHOLD");
  EXPECT_EQ(columns(rows[5], 29, 51), "PURCHASE GROUPS PROGRAM");
  EXPECT_EQ(columns(rows[7], 29, 48), "   CHOOSE A FUNCTION");
  EXPECT_EQ(columns(rows[9], 29, 43), "1. Add new name");
  EXPECT_EQ(columns(rows[10], 29, 42), "2. Change name");
  EXPECT_EQ(columns(rows[11], 29, 42), "3. Delete name");
  EXPECT_EQ(columns(rows[12], 29, 44), "4. Display names");
  EXPECT_EQ(columns(groups.dump(1)[24], 29, 56), kDataErrorNotice);

  NamesRun accounts({"BROKER"}, "INVCAT.DAT");
  // This variant's title line shows the session's owner; the file's own record 2 says THE OWNER,
  // so the two sources cannot be confused.
  accounts.h.session.shell.ownerName = name20("J. SAVER");
  // The first Esc leaves the add form and the second the menu. The form offers number 2 because
  // BROKER is number 1.
  accounts.run("{Dump}1{Enter}{Dump}{Esc}{Esc}", NamesList::InvestmentAccounts);
  EXPECT_EQ(accounts.result, Next::UtilitiesMenu);
  rows = accounts.dump(0);
  EXPECT_EQ(columns(rows[1], 3, 10), "J. SAVER");
  EXPECT_EQ(columns(rows[5], 29, 57), "INVESTMENT ACCOUNTS PROGRAM  ");
  rows = accounts.dump(1);
  EXPECT_EQ(columns(rows[8], 25, 44), "Account Number:   2 ");
  EXPECT_EQ(columns(rows[10], 25, 67), "Enter Account Name:  [                    ]");
  EXPECT_EQ(accounts.count("INVCAT.DAT"), 4);  // nothing added
}

// Three dumps follow the form: before FOOD, after it is saved, and the menu after Esc. Enter on an
// untouched form saves a blank name and uses up a number, so the count goes from 3 to 5.
TEST(NamesProgram, AddTakesNameAfterNameUntilEsc) {
  NamesRun r({});
  r.run("1{Enter}{Dump}FOOD{Enter}{Dump}{Enter}{Esc}{Dump}");
  auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[8], 25, 44), "Purchase Group:   1 ");
  EXPECT_EQ(columns(rows[10], 25, 67), "Enter Group Name:    [                    ]");
  EXPECT_EQ(columns(rows[12], 25, 44), "Press Esc to cancel,");
  EXPECT_EQ(columns(rows[13], 25, 43), "Press Enter to save");
  rows = r.dump(1);
  EXPECT_EQ(columns(rows[8], 25, 44), "Purchase Group:   2 ");
  EXPECT_EQ(columns(rows[10], 46, 67), "[                    ]");  // blank again
  EXPECT_EQ(columns(r.dump(2)[5], 29, 51), "PURCHASE GROUPS PROGRAM");
  // FOOD, then a name of blanks, counted in record 1 with its 18 blanks.
  EXPECT_EQ(r.count(), 5);
  EXPECT_EQ(r.record(1).substr(2), std::string(18, ' '));
  EXPECT_EQ(r.record(2), name20("THE OWNER"));
  EXPECT_EQ(r.record(3), name20("FOOD"));
  EXPECT_EQ(r.record(4), std::string(20, ' '));
  // Four records of 20 bytes: count, owner, FOOD and the blank name.
  EXPECT_EQ(r.file().size(), 80u);
}

TEST(NamesProgram, HomePgUpAndPgDnLeaveTheNameFormsLikeEsc) {
  for (const char* key : {"{Home}", "{PgUp}", "{PgDn}", "{Esc}"}) {
    SCOPED_TRACE(key);
    NamesRun r({"FOOD"});
    // Both forms are left unfinished, the second with RENAMED already typed, so the whole file
    // must match this copy.
    const std::string before = r.file();
    // Add, then Change number 1 with the new-name form left the same way.
    r.run(std::string("1{Enter}") + key + "2{Enter}1{Enter}RENAMED" + key + "{Dump}");
    EXPECT_EQ(r.file(), before);
    EXPECT_EQ(columns(r.dump(0)[5], 29, 51), "PURCHASE GROUPS PROGRAM");
  }
}

TEST(NamesProgram, TheHundredthNameIsRefusedSilently) {
  // 99 names is the most the program takes. The form still opens and offers 100, and only its
  // Enter is turned down, with a return to the menu and no notice.
  NamesRun r(numbered(99));
  const std::string before = r.file();
  r.run("1{Enter}{Dump}EXTRA{Enter}{Dump}");
  EXPECT_EQ(columns(r.dump(0)[8], 25, 46), "Purchase Group:   100 ");
  EXPECT_EQ(columns(r.dump(1)[5], 29, 51), "PURCHASE GROUPS PROGRAM");
  EXPECT_EQ(r.file(), before);

  // One below the limit: the new name is number 99 in record 101, which moves the count on to 102.
  NamesRun last(numbered(98));
  last.run("1{Enter}LAST{Enter}{Dump}");
  EXPECT_EQ(last.count(), 102);
  EXPECT_EQ(last.record(101), name20("LAST"));
  // The form is offered once more; its Enter is the one refused.
  EXPECT_EQ(columns(last.dump(0)[8], 25, 46), "Purchase Group:   100 ");
}

TEST(NamesProgram, DeleteRefusesANumberPastTheLastAndKeepsTheNumberTaken) {
  NamesRun r({"FOOD", "RENT"});
  // Number 3 is past the two names and is refused, then 2 is confirmed with a small y. NEW is
  // added afterwards to show whether the freed number is handed out again.
  r.run("3{Enter}3 {Enter}{Dump}2 {Enter}{Dump}y{Enter}1{Enter}NEW{Enter}{Esc}");
  auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[8], 25, 51), "Enter Purchase Group:  [3 ]");
  EXPECT_EQ(columns(rows[8], 57, 67), "NONEXISTENT");
  EXPECT_EQ(columns(rows[24], 29, 56), std::string(28, ' '));  // no DATA ERROR notice
  rows = r.dump(1);
  EXPECT_EQ(columns(rows[8], 57, 67), std::string(11, ' '));
  EXPECT_EQ(columns(rows[10], 25, 60), "Group Name:     RENT                ");
  EXPECT_EQ(columns(rows[14], 25, 63), "[ ] Delete this Group Name:    (Y or N)");
  // Deleting overwrites the name with the word DELETED and moves nothing. Number 2 stays taken in
  // record 4, and FOOD keeps its place in record 3.
  EXPECT_EQ(r.record(4), name20("DELETED"));
  EXPECT_EQ(r.record(3), name20("FOOD"));
  EXPECT_EQ(r.record(5), name20("NEW"));  // number 3
  EXPECT_EQ(r.count(), 6);

  // Anything but Y keeps the name; number 0, a blank or Esc leave at once.
  for (const char* keys : {"3{Enter}1 {Enter}n{Enter}", "3{Enter}0 {Enter}", "3{Enter}{Enter}",
                           "3{Enter}{Esc}", "3{Enter}-1{Enter}"}) {
    // The last script enters -1, which leads back to the menu as 0 does and not to NONEXISTENT.
    SCOPED_TRACE(keys);
    NamesRun keep({"FOOD"});
    const std::string before = keep.file();
    keep.run(std::string(keys) + "{Dump}");
    EXPECT_EQ(keep.file(), before);
    EXPECT_EQ(columns(keep.dump(0)[5], 29, 51), "PURCHASE GROUPS PROGRAM");
  }
}

TEST(NamesProgram, ChangeGivesANumberANewNameDeletedOnesIncluded) {
  NamesRun r({"FOOD", "DELETED"});
  // Number 5 does not exist and the form asks again. Number 2 then opens with DELETED in the
  // field, so a deleted name can be given a new text.
  r.run("2{Enter}5 {Enter}{Dump}2 {Enter}{Dump}UTILITIES AND FUEL OIL{Enter}{Esc}");
  auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[8], 29, 55), "Enter Purchase Group:  [  ]");  // number blanked
  EXPECT_EQ(columns(rows[8], 57, 67), "NONEXISTENT");
  rows = r.dump(1);
  EXPECT_EQ(columns(rows[11], 20, 57), "Group Name:     [DELETED             ]");
  EXPECT_EQ(columns(rows[14], 20, 70), "Enter new name or leave unchanged, then press ENTER");
  // The typed text has 22 characters and the field 20 places, so the final IL is lost.
  EXPECT_EQ(r.record(4), "UTILITIES AND FUEL O");  // what fits the field
  EXPECT_EQ(r.count(), 5);

  NamesRun same({"FOOD"});
  const std::string before = same.file();
  same.run("2{Enter}1 {Enter}{Enter}{Esc}");
  EXPECT_EQ(same.file(), before);  // Enter keeps the name as shown
}

TEST(NamesProgram, DisplayPagesThroughFiftyOneNamesAtATime) {
  // A page has 17 rows of three names, filled across: 1 to 3 on the first row and 49 to 51 on the
  // last. 120 names therefore make pages starting at 1, 52 and 103.
  NamesRun r(numbered(120, "N"));
  r.run("4{Enter}{Dump}{PgDn}{Dump}{Enter}{Dump}{Home}{Dump}{Esc}{Dump}");
  auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[4], 29, 50), "PURCHASE GROUPS       ");
  EXPECT_EQ(columns(rows[5], 2, 26), "  1 N1                   ");
  EXPECT_EQ(columns(rows[21], 52, 76), " 51 N51                  ");
  EXPECT_EQ(columns(rows[22], 3, 44), "Press PgDn for more, Esc to return to menu");
  EXPECT_EQ(columns(r.dump(1)[5], 2, 26), " 52 N52                  ");
  rows = r.dump(2);
  EXPECT_EQ(columns(rows[5], 2, 26), "103 N103                 ");
  // The last page holds 18 names, 103 to 120, which fill six rows; rows[10] is the sixth and the
  // row below it must be blank.
  EXPECT_EQ(columns(rows[10], 52, 76), "120 N120                 ");
  EXPECT_EQ(columns(rows[11], 2, 26), std::string(25, ' '));
  EXPECT_EQ(columns(rows[22], 3, 44), "Press PgDn for more, Esc to return to menu");
  EXPECT_EQ(columns(r.dump(3)[5], 2, 26), "  1 N1                   ");  // round again
  EXPECT_EQ(columns(r.dump(4)[5], 29, 51), "PURCHASE GROUPS PROGRAM");

  NamesRun empty({});
  empty.run("4{Enter}{Dump}");
  rows = empty.dump(0);
  EXPECT_EQ(columns(rows[4], 23, 63), "Enter Groups/Accounts from Utilities Menu");
  EXPECT_EQ(columns(rows[22], 3, 44), "Press PgDn for more, Esc to return to menu");
}

}  // namespace
}  // namespace qb::test
