// The transaction entry screen driven through key scripts, checked on the screen and on the
// bytes of the files it writes.
#include "checking/entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "foundation/kit/navigation.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/checking/entry_keys.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/harness.h"
#include "tests/support/screen_run.h"
#include "tests/support/small_disk.h"

namespace qb {
namespace {

using test::checkKeys;
using test::fillForm;
using test::kCheckWidths;
using test::kDepositWidths;
using test::kGeneralWidths;
using test::Harness;
using test::kCheckWidths;
using test::kDepositWidths;
using test::kGeneralWidths;
using test::namesFileBytes;
using test::RunEnd;

// Builds a register that holds just its header, 46 bytes long. Record 1 is the header itself, so
// the default nextRecord of 2 means that no entry has been stored yet and the first one will land
// in record 2.
std::string header(double balance, int16_t lastCheck, int16_t minimum, int16_t nextRecord = 2) {
  FileHeaderRecord h;
  h.balance = balance;
  h.lastCheckNumber = lastCheck;
  h.minimumBalance = minimum;
  h.nextRecord = nextRecord;
  return test::transactionFile(h);
}

// Joins two bytes, low byte first. The casts to uint8_t matter where char is signed, since a byte
// of 0x80 or more would otherwise spread its sign bit over the high half. The header's format
// marker bytes 16 01 give 0x0116, which is 278.
int16_t int16At(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// The pointer is already moved to the field, so the slot starts at 0 and covers the eight bytes of
// an MBF double. The tests use offset 21 for a header's balance and 13 for an entry's amount.
double mbfIn(const std::string& bytes, size_t offset) {
  return mbfAt(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, FieldSlot{0, 8});
}

// One run of the entry screen over account files built in a fresh directory.
struct EntryRun : test::ScreenRun {
  // Starts as a value the Esc test does not expect, so finding CheckingMenu there shows that
  // enterTransactions returned it. It keeps Quit when the keys run out before the screen returns.
  Next result = Next::Quit;

  // Account 1 and its groups are on disk before any keys are played. With the default last check
  // number of 100 the form offers 101, and with five groups the highest group number it takes is
  // 6.
  explicit EntryRun(double balance = 500.0, int16_t lastCheck = 100, int16_t minimum = 0,
                    int groupCount = 5) {
    account(1, balance, lastCheck, minimum);
    groups(1, groupCount);
  }
  // Replaces the whole register file, so a test may call it again for account 1 or use it to add
  // further accounts. The new register has no entries.
  void account(int n, double balance, int16_t lastCheck, int16_t minimum = 0) {
    h.writeFile("CHECK" + std::to_string(n) + ".DAT", header(balance, lastCheck, minimum));
  }
  void groups(int n, int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back("GROUP " + std::to_string(k));
    h.writeFile("GROUP" + std::to_string(n) + ".DAT", namesFileBytes(names));
  }
  // The keys are queued before the run starts, and the account files are opened from the names in
  // the session before the screen runs. A test that changes those names must therefore do so
  // before calling this.
  RunEnd enter(const std::string& keys) {
    h.type(keys);
    return h.run([this](Session& s) {
      openAccountFiles(s.files);
      result = enterTransactions(s);
    });
  }
  std::string file(const std::string& name) const { return h.readFile(name); }
  // Records are numbered from 1 and are 46 bytes each: record 1 is the header and record 2, at
  // byte 46, the first entry. On a register with no entries, record 2 comes back as an empty
  // string.
  std::string record(const std::string& name, int n) const {
    return file(name).substr(static_cast<size_t>(n - 1) * 46, 46);
  }
};

// The first Enter accepts the kind and the second accepts the rest of the form as shown. The
// register has no earlier entry to take a date from, so the date is 0/0/0; the entry is refused at
// the month and the file stays at its 46 header bytes.
TEST(EntryScreen, DrawsTheFormWithDefaultsAndRefusesTheZeroDateOfTheFirstEntry) {
  EntryRun r;
  ASSERT_EQ(r.enter("C{Enter}{Enter}"), RunEnd::KeysExhausted);

  EXPECT_EQ(r.shown(4, 21, 42), "CHECKING ACCOUNT TRANSACTION ENTRY PROGRAM");
  EXPECT_EQ(r.shown(6, 1, 79),
            " Entry Type    [C]      \xDE  Check Number             [ 101] \xDE Action Desired "
            "[1]");
  EXPECT_EQ(r.shown(7, 25, 51), "\xDE  Date [MM/DD/YY]      [ 0/ 0/ 0] \xDE 0  Cancel Data");
  EXPECT_EQ(r.shown(8, 1, 73),
            " Check         cRedit   \xDE  To: [                         ] \xDE 1  Save Data");
  EXPECT_EQ(r.shown(9, 1, 78),
            " Deposit       Interest \xDE  Amount            $[          ] \xDE 2  "
            "Save/Duplicate");
  EXPECT_EQ(r.shown(10, 1, 73),
            " Withdrawal    Skip     \xDE  Tax Deductible (Y or N)     [N] \xDE    \xC4\xC4\xC4 "
            "\xFE \xC4\xC4\xC4");
  EXPECT_EQ(r.shown(11, 1, 77),
            " Unpaid Bill   Budget   \xDE  Purchase Group             [  ] \xDE Account "
            "Balance:");
  EXPECT_EQ(r.shown(12, 1, 74),
            " cash Purchase          \xDE  Send Entry to Account:     [ 1] \xDE  $     500.00");
  EXPECT_EQ(r.shown(13, 1, 79), std::string(79, '\xDF'));
  EXPECT_EQ(r.shown(14, 29, 23), "PURCHASE GROUPS        ");
  EXPECT_EQ(r.shown(15, 2, 12), "  1 GROUP 1 ");

  const Colors& c = r.h.session.screen.colors;
  // The highlighted cells are the letters that choose a kind: the C of Check, the P of cash
  // Purchase and the B of Budget. The h right after the C must be in the plain text colour, which
  // shows that the highlight covers one letter.
  for (auto [row, column] : {std::pair{8, 2}, {12, 7}, {11, 16}}) {
    EXPECT_EQ(r.h.attrAt(row, column), attributeFor(c.highlightColor, c.backgroundColor));
  }
  EXPECT_EQ(r.h.attrAt(8, 3), attributeFor(c.textColor, c.backgroundColor));

  EXPECT_TRUE(r.dataError());
  r.expectCursor(7, 50);
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
}

TEST(EntryScreen, SavesACheckRecordThenTheHeader) {
  EntryRun r;
  ASSERT_EQ(r.enter(checkKeys("101")), RunEnd::KeysExhausted);

  // The explicit lengths keep the zero bytes, where a plain literal would end at the first one.
  // The letter e is 0x65, check number 101. The amount ends in 48 87: exponent 0x87 gives 2 to the
  // 7th, and 0x48 with its implied top bit gives 200/256, so 128 * 0.78125 = 100.
  const std::string expected = std::string("C\x0C\x00\x0F\x00\x56\x00NNe\x00\x01\x00", 13) +
                               std::string("\x00\x00\x00\x00\x00\x00\x48\x87", 8) + "GROCER" +
                               std::string(19, ' ');
  EXPECT_EQ(r.record("CHECK1.DAT", 2), expected);
  const std::string head = r.record("CHECK1.DAT", 1);
  EXPECT_EQ(int16At(head, 1), 3);     // nextRecord
  EXPECT_EQ(int16At(head, 3), 101);   // lastCheckNumber
  EXPECT_EQ(int16At(head, 9), 278);   // format marker
  EXPECT_EQ(mbfIn(head, 21), 400.0);  // balance
  EXPECT_EQ(head.substr(29), std::string(17, ' '));

  // Save Data: a blank form again, with the date just used and the next check number.
  EXPECT_EQ(r.shown(6, 17, 1), " ");
  EXPECT_EQ(r.shown(6, 54, 4), " 102");
  EXPECT_EQ(r.shown(7, 50, 8), "12/15/86");
  EXPECT_EQ(r.shown(8, 33, 25), std::string(25, ' '));
  EXPECT_EQ(r.shown(12, 63, 12), "$     400.00");
  r.expectCursor(6, 17);
}

// Every refusal of a field: the form is shown again with the DATA ERROR notice and the cursor
// at the first column of the refused field, and nothing reaches the file.
TEST(EntryScreen, RefusedFieldsAreEditedAgainAndNothingIsSaved) {
  // One refusal: the label for the trace, the full key script including the kind, and the screen
  // position where the cursor must end up.
  struct Case {
    const char* what;
    std::string keys;
    int row, column;  // the refused field
  };
  // The three helpers differ in the form behind the kind. A check starts with its number; a
  // withdrawal has the same fields without it; a deposit has neither tax nor group, so its values
  // are date, payee, amount, account and action.
  const auto check = [](std::vector<std::string> v) {
    return "C{Enter}" + fillForm(kCheckWidths, v);
  };
  const auto other = [](std::vector<std::string> v) {
    return "W{Enter}" + fillForm(kGeneralWidths, v);
  };
  const auto deposit = [](std::vector<std::string> v) {
    return "D{Enter}" + fillForm(kDepositWidths, v);
  };
  // Apart from the check number cases, the fields around the bad one are filled with acceptable
  // values, so the cursor position shows which test refused the entry. The two extreme amounts lie
  // outside the MBF range of roughly 3E-39 to 1.7E38: 1E-40 is too small to be told from zero and
  // 1e39 is too large.
  const Case cases[] = {
      {"year 00", check({"101", "12", "15", "00", "X", "5", "N", "1", "1", "1"}), 7, 56},
      {"month 13", check({"101", "13", "01", "86", "X", "5", "N", "1", "1", "1"}), 7, 50},
      {"day 00", check({"101", "12", "00", "86", "X", "5", "N", "1", "1", "1"}), 7, 53},
      {"check number 0", checkKeys("0"), 6, 54},
      {"check number blank", checkKeys(" "), 6, 54},
      {"check number -3", checkKeys("-3"), 6, 54},
      // The action is the last field of each form although it sits on row 6.
      {"check action 3", check({"101", "01", "02", "87", "X", "5", "N", "1", "1", "3"}), 6, 78},
      {"withdrawal action blank", other({"01", "02", "87", "X", "5", "N", "1", "1", " "}), 6, 78},
      {"deposit action 9", deposit({"01", "02", "87", "X", "5", "1", "9"}), 6, 78},
      {"amount 0", other({"01", "02", "87", "ATM", "0", "N", "1", "1", "1"}), 9, 48},
      {"amount -5", other({"01", "02", "87", "ATM", "-5", "N", "1", "1", "1"}), 9, 48},
      {"amount abc", other({"01", "02", "87", "ATM", "abc", "N", "1", "1", "1"}), 9, 48},
      // Amounts the file cannot hold: one stored as 0, one the writer refuses.
      {"amount 1E-40", other({"01", "02", "87", "ATM", "1E-40", "N", "1", "1", "1"}), 9, 48},
      {"amount 1e39", deposit({"01", "02", "87", "PAY", "1e39", "1", "1"}), 9, 48},
      // Five groups defined: 6 is the number the next group will get, 7 is one too many.
      {"group 7", other({"01", "02", "87", "ATM", "5", "N", "7", "1", "1"}), 11, 56},
      {"group -1", other({"01", "02", "87", "ATM", "5", "N", "-1", "1", "1"}), 11, 56},
      {"account 11", other({"01", "02", "87", "ATM", "5", "N", "1", "11", "1"}), 12, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh files and a fresh session, so neither a notice nor a check number from
    // one refusal can carry over into the next.
    EntryRun r(500.0, 100, 0, 5);
    r.enter(c.keys);
    EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
    EXPECT_TRUE(r.dataError());
    r.expectCursor(c.row, c.column);
  }
}

TEST(EntryScreen, DatesAndGroupsAtTheEdgesAreAccepted) {
  {
    // The month length is never checked.
    EntryRun r;
    r.enter("C{Enter}" +
            fillForm(kCheckWidths, {"101", "02", "31", "86", "X", "5", "N", "1", "1", "1"}));
    const std::string rec = r.record("CHECK1.DAT", 2);
    EXPECT_EQ(int16At(rec, 1), 2);
    EXPECT_EQ(int16At(rec, 3), 31);
    EXPECT_FALSE(r.dataError());
  }
  {
    EntryRun r(500.0, 100, 0, 5);
    r.enter("W{Enter}" +
            fillForm(kGeneralWidths, {"01", "02", "87", "ATM", "5", "N", "6", "1", "1"}));
    EXPECT_EQ(int16At(r.record("CHECK1.DAT", 2), 11), 6);
  }
}

// The header takes the number just used, even when it is below the old one. After 100, a check
// numbered 50 leaves 50 in the header and makes the next offer 51, not 101.
TEST(EntryScreen, LowerCheckNumberIsAcceptedAndTheNextOfferIsOneMore) {
  EntryRun r(500.0, 100);
  r.enter(checkKeys("50"));
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 2), 9), 50);
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 1), 3), 50);
  EXPECT_EQ(r.shown(6, 54, 4), "  51");
}

TEST(EntryScreen, CancelledCheckStillAdvancesTheNumberThatReachesTheNextHeader) {
  EntryRun r(500.0, 100);
  // The number passes its test; the amount does not, and the entry is then cancelled.
  r.enter("C{Enter}" +
          fillForm(kCheckWidths, {"500", "12", "15", "86", "GROCER", "0", "N", "1", "1", "1"}) +
          "{Tab}{Tab}{Tab}{Tab}0{Enter}{Dump}D{Enter}" +
          fillForm(kDepositWidths, {"01", "02", "87", "PAY", "20", "1", "1"}));
  // The amount of 0 leaves the cursor on the amount field. Four Tabs pass over amount, tax, group
  // and account to reach the action, where 0 cancels. The snapshot is taken after that and before
  // the deposit is typed.
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(6, 54, 4, 0), " 501");
  EXPECT_EQ(r.shown(6, 17, 1, 0), " ");

  // Only the deposit reached the file, and with it the cancelled check's number.
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 92u);
  EXPECT_EQ(r.record("CHECK1.DAT", 2)[0], 'D');
  // The accepted number 500 stayed in memory after the cancel. A deposit has no check number of
  // its own, but saving it rewrites the header, and that is how 500 gets to disk.
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 1), 3), 500);
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 1), 1), 3);
}

// Ten digits fill the ten-column amount field with no room for a decimal point or cents. The value
// must still be stored exactly, not cut to what the usual two-decimal layout could show.
TEST(EntryScreen, AmountWiderThanItsTemplateIsStored) {
  EntryRun r;
  r.enter("R{Enter}" +
          fillForm(kGeneralWidths, {"01", "02", "87", "REFUND", "1234567890", "N", "1", "1", "1"}));
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 2), 13), 1234567890.0);
}

// A group of 0 is a request for the list, not a group to store. The first page ends at group 24,
// so the snapshot starts at 25. The field still holds 0, and the last Enter asks again and wraps
// round to group 1. Both times the cursor stays in the group field and nothing is saved.
TEST(EntryScreen, GroupZeroShowsTheNextPageOfGroups) {
  EntryRun r(500.0, 100, 0, 30);
  r.enter("P{Enter}" +
          fillForm(kGeneralWidths, {"01", "02", "87", "LUNCH", "8", "N", "0", "1", "1"}) +
          "{Dump}{Enter}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(15, 2, 13, 0), " 25 GROUP 25 ");
  EXPECT_EQ(r.shown(17, 2, 3, 0), "   ");
  EXPECT_TRUE(r.dataError(0));
  r.expectCursor(11, 56, 0);

  // Once more: the list starts again at its first page.
  EXPECT_EQ(r.shown(15, 2, 12), "  1 GROUP 1 ");
  r.expectCursor(11, 56);
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
}

TEST(EntryScreen, EachKindStoresItsFlagsAndMovesTheBalance) {
  // What one kind must leave behind: the tax and verified bytes, the group and the register
  // balance. Deposits and interest have no tax or group field, so they store a blank and 0. Cash
  // purchases and budget entries are stored as already verified and leave the balance at 500.
  struct Case {
    char kind;
    char taxStored;
    char verified;
    int16_t group;
    double balanceAfter;
  };
  // Typed: tax "y", group 2, amount 10, on a balance of 500.
  for (const Case& c :
       {Case{'C', 'Y', 'N', 2, 490}, Case{'R', 'Y', 'N', 2, 510}, Case{'D', ' ', 'N', 0, 510},
        Case{'I', ' ', 'N', 0, 510}, Case{'W', 'Y', 'N', 2, 490}, Case{'P', 'Y', 'Y', 2, 500},
        Case{'B', ' ', 'Y', 2, 500}}) {
    SCOPED_TRACE(c.kind);
    EntryRun r;
    // Adding 32 turns an ASCII capital into its small letter, for example C (67) into c (99). The
    // record must still hold the capital, so the screen has to convert the typed kind.
    std::string keys = std::string(1, static_cast<char>(c.kind + 32)) + "{Enter}";  // lower case
    if (c.kind == 'C') {
      keys += fillForm(kCheckWidths, {"7", "03", "04", "87", "X", "10", "y", "2", "1", "1"});
    } else if (c.kind == 'D' || c.kind == 'I') {
      keys += fillForm(kDepositWidths, {"03", "04", "87", "X", "10", "1", "1"});
    } else {
      keys += fillForm(kGeneralWidths, {"03", "04", "87", "X", "10", "y", "2", "1", "1"});
    }
    r.enter(keys);
    const std::string rec = r.record("CHECK1.DAT", 2);
    EXPECT_EQ(rec[0], c.kind);
    EXPECT_EQ(rec[7], c.taxStored);
    EXPECT_EQ(rec[8], c.verified);
    // The check number slot is filled for checks and is 0 for the other kinds in this table. An
    // unpaid bill uses the same two bytes differently, as its own test shows.
    EXPECT_EQ(int16At(rec, 9), c.kind == 'C' ? 7 : 0);
    EXPECT_EQ(int16At(rec, 11), c.group);
    EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), c.balanceAfter);
  }
}

// M is an answer for an unpaid bill, where it marks a monthly one. On a withdrawal the same field
// is a yes or no question, so M falls back to N and the entry is saved, not refused.
TEST(EntryScreen, TaxAnswerOtherThanYesIsStoredAsNo) {
  EntryRun r;
  r.enter("W{Enter}" + fillForm(kGeneralWidths, {"03", "04", "87", "X", "10", "M", "2", "1", "1"}));
  EXPECT_EQ(r.record("CHECK1.DAT", 2)[7], 'N');
}

// Account 0 works like group 0: it shows a list and keeps the cursor in the field with the notice
// on. The account list takes the place of the group list, so row 15 is blanked and account n
// appears on row 15 + n, with account 3 on row 18.
TEST(EntryScreen, AccountZeroListsAccountsAndElevenIsRefused) {
  EntryRun r;
  r.h.session.shell.accountNames[3] = "SAVINGS";
  r.enter("W{Enter}" +
          fillForm(kGeneralWidths, {"01", "02", "87", "ATM", "5", "N", "1", "0", "1"}) +
          "{Dump}11{Enter}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(16, 2, 20, 0), "ACCOUNT # 1:        ");
  EXPECT_EQ(r.shown(18, 2, 20, 0), "ACCOUNT # 3: SAVINGS");
  EXPECT_EQ(r.shown(15, 2, 12, 0), std::string(12, ' '));
  EXPECT_TRUE(r.dataError(0));
  r.expectCursor(12, 56, 0);

  EXPECT_TRUE(r.dataError());
  r.expectCursor(12, 56);
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
}

TEST(EntryScreen, ActiveAccountAboveTenTakesItsOwnEntriesButNoOtherAccountAboveTen) {
  EntryRun r;
  r.account(12, 100.0, 0);
  r.groups(12, 2);
  r.account(13, 0.0, 0);
  // The active account is chosen by these names, which must be set before enter opens the files.
  // The lower-case names have to reach the upper-case files on disk.
  r.h.session.files.checkFileName = "check12.dat";
  r.h.session.files.namesFileName = "group12.dat";
  r.enter("D{Enter}" + fillForm(kDepositWidths, {"01", "02", "87", "PAY", "50", "", "1"}) +
          "D{Enter}" + fillForm(kDepositWidths, {"01", "03", "87", "PAY", "50", "13", "1"}));

  // The empty account value keeps the 12 shown on the form, so the first deposit is stored and the
  // balance goes from 100 to 150. The second names 13 and is refused, although CHECK13.DAT exists.
  EXPECT_EQ(r.file("CHECK12.DAT").size(), 2u * 46u);
  EXPECT_EQ(mbfIn(r.record("CHECK12.DAT", 1), 21), 150.0);
  EXPECT_EQ(r.file("CHECK13.DAT").size(), 46u);
  EXPECT_TRUE(r.dataError());
  r.expectCursor(12, 56);
}

TEST(EntryScreen, FileWhoseRecordCountCannotGrowTakesNoEntry) {
  EntryRun r;
  // INT16_MAX is 32767, the largest value the header's two-byte nextRecord can hold, so storing
  // one more entry would overflow it. The save must stop with the message before it writes
  // anything, which is why the whole file is compared afterwards.
  r.h.writeFile("CHECK1.DAT", header(500.0, 100, 0, INT16_MAX));
  const std::string before = r.file("CHECK1.DAT");
  r.enter("D{Enter}" + fillForm(kDepositWidths, {"01", "02", "87", "PAY", "50", "", "1"}) +
          "{Dump}");

  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(9, 25, 36, 0), "Error  6  has occurred in line  3000");
  EXPECT_EQ(r.file("CHECK1.DAT"), before);
}

TEST(EntryScreen, EntrySentToAnotherAccountMovesOnlyThatAccount) {
  EntryRun r(500.0, 100);
  r.account(3, 1000.0, 7);
  r.groups(3, 2);
  const std::string before = r.file("CHECK1.DAT");
  r.enter("C{Enter}" +
          fillForm(kCheckWidths, {"101", "01", "02", "87", "RENT", "250", "N", "1", "3", "1"}));

  EXPECT_EQ(r.file("CHECK1.DAT"), before);
  const std::string head3 = r.record("CHECK3.DAT", 1);
  EXPECT_EQ(int16At(head3, 1), 3);
  // The number 101 comes from the active account's sequence, so account 3 keeps its own last check
  // number of 7. Its record count and balance do move: 1000 - 250 = 750.
  EXPECT_EQ(int16At(head3, 3), 7);
  EXPECT_EQ(mbfIn(head3, 21), 750.0);
  EXPECT_EQ(r.record("CHECK3.DAT", 2)[0], 'C');

  // Back on the active account: its balance and its own next check number.
  EXPECT_EQ(r.shown(12, 63, 12), "$     500.00");
  EXPECT_EQ(r.shown(6, 54, 4), " 101");
  EXPECT_EQ(r.shown(12, 56, 2), " 1");
  EXPECT_EQ(r.h.session.files.checkFileName, "check1.dat");
}

// For an unpaid bill the tax field asks about recurrence instead, and the small m typed is stored
// as M. The account typed goes into the record's check number slot, since no check exists yet. The
// header of the bills file carries the active register's balance of 500, not reduced by the 75.50.
TEST(EntryScreen, UnpaidBillGoesToTheBillsFileAndMovesNoBalance) {
  EntryRun r(500.0, 100);
  r.enter("U{Enter}{Dump}" +
          fillForm(kGeneralWidths, {"04", "01", "87", "POWER CO", "75.5", "m", "2", "2", "1"}));

  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(10, 28, 31, 0), "Recurring Bill (Y,M, or N)  [N]");

  const std::string bill = r.record("UNPAID.DAT", 2);
  EXPECT_EQ(bill[0], 'U');
  EXPECT_EQ(int16At(bill, 1), 4);
  EXPECT_EQ(bill[7], 'M');
  EXPECT_EQ(bill[8], 'N');
  EXPECT_EQ(int16At(bill, 9), 2);  // the account it is paid from
  EXPECT_EQ(int16At(bill, 11), 2);
  EXPECT_EQ(mbfIn(bill, 13), 75.5);
  const std::string billsHead = r.record("UNPAID.DAT", 1);
  EXPECT_EQ(int16At(billsHead, 1), 3);
  EXPECT_EQ(mbfIn(billsHead, 21), 500.0);

  EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), 500.0);
  EXPECT_EQ(r.shown(12, 63, 12), "$     500.00");
}

// The comparison is strict. With a balance of 500, a minimum of 501 turns the twelve balance cells
// to the alert colours and a minimum of 500 does not. The drawing attribute must be back to normal
// afterwards, or later text would appear in the alert colours.
TEST(EntryScreen, BalanceInAlertColoursOnlyBelowTheMinimum) {
  for (int16_t minimum : {501, 500}) {
    SCOPED_TRACE(minimum);
    EntryRun r(500.0, 100, minimum);
    r.enter("");
    const Colors& c = r.h.session.screen.colors;
    const uint8_t expected = minimum > 500 ? attributeFor(c.alertColor, c.alertBackground)
                                           : attributeFor(c.textColor, c.backgroundColor);
    for (int column = 63; column <= 74; ++column) EXPECT_EQ(r.h.attrAt(12, column), expected);
    EXPECT_EQ(r.h.session.screen.currentAttr, attributeFor(c.textColor, c.backgroundColor));
  }
}

TEST(EntryScreen, SaveDuplicateKeepsTheFieldsAndOffersTheNextCheckNumber) {
  EntryRun r(500.0, 100);
  // Accepting everything again saves the same entry under the next number.
  r.enter("C{Enter}" +
          fillForm(kCheckWidths, {"101", "12", "15", "86", "GROCER", "100", "Y", "3", "1", "2"}) +
          "{Dump}{Enter}{Enter}");
  // Action 2 saves and leaves the form filled, with the amount still as it was typed. Of the two
  // Enters that follow, the first accepts the kind and the second accepts the remaining fields, so
  // the entry is saved again.
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(6, 17, 1, 0), "C");
  EXPECT_EQ(r.shown(6, 54, 4, 0), " 102");
  EXPECT_EQ(r.shown(7, 50, 8, 0), "12/15/86");
  EXPECT_EQ(r.shown(8, 33, 6, 0), "GROCER");
  EXPECT_EQ(r.shown(9, 48, 10, 0), "100       ");
  EXPECT_EQ(r.shown(10, 57, 1, 0), "Y");
  EXPECT_EQ(r.shown(11, 56, 2, 0), "3 ");
  EXPECT_EQ(r.shown(6, 78, 1, 0), "2");

  const std::string first = r.record("CHECK1.DAT", 2);
  const std::string second = r.record("CHECK1.DAT", 3);
  EXPECT_EQ(int16At(first, 9), 101);
  EXPECT_EQ(int16At(second, 9), 102);
  // Bytes 9 and 10 hold the check number, the one part in which the two records may differ.
  // Comparing the bytes from 11 on and those before 9 covers the rest. Two checks of 100 take the
  // balance from 500 to 300.
  EXPECT_EQ(first.substr(11), second.substr(11));
  EXPECT_EQ(first.substr(0, 9), second.substr(0, 9));
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), 300.0);
  EXPECT_EQ(r.shown(6, 54, 4), " 103");
}

TEST(EntryScreen, KindFieldIgnoresWhatIsNotAKind) {
  // S is refused here although the form lists Skip, because skipping belongs to bill paying. A
  // refused kind gives no DATA ERROR notice; the cursor just stays in the kind field.
  for (const char* keys : {" {Enter}", "X{Enter}", "S{Enter}", "{Home}", "{PgDn}", "Z{Enter}"}) {
    SCOPED_TRACE(keys);
    EntryRun r;
    r.enter(std::string(keys));
    EXPECT_FALSE(r.dataError());
    r.expectCursor(6, 17);
  }
  EntryRun r;
  r.enter("d{Enter}");
  r.expectCursor(7, 50);
}

TEST(EntryScreen, EscLeavesForTheCheckingMenu) {
  for (const char* keys : {"{Esc}", "C{Enter}{Esc}"}) {
    SCOPED_TRACE(keys);
    EntryRun r;
    EXPECT_EQ(r.enter(keys), RunEnd::Returned);
    EXPECT_EQ(r.result, Next::CheckingMenu);
    EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
  }
}

// ------------------------------------------------------------------ paying mode
struct PayingRun : EntryRun {
  PayingOutcome outcome = PayingOutcome::Escaped;

  // Puts a bill into the session as the record being paid and makes its date the form's default.
  // As in a stored bill, the check number slot holds the account to pay from, here 1. The payee is
  // brought to exactly 25 characters, the width of the record's text field.
  void setBill(int16_t month, const std::string& payee, double amount, int16_t group) {
    Session& s = h.session;
    s.entry.payingAccount = 1;
    TransactionRecord& b = s.files.currentRecord;
    b.kind = "U";
    b.month = month;
    b.day = 1;
    b.year = 87;
    b.taxFlag = "M";
    b.verifiedFlag = "N";
    b.checkNumber = 1;
    b.group = group;
    b.amount = amount;
    b.remarks = payee;
    b.remarks.resize(25, ' ');
    s.entry.defaultEntryDate = DateValue{month, 1, 87};
  }
  // Unlike enter, this opens no account files first and keeps the outcome in a field. With
  // sameScreen the bill is shown on the form left by the previous call, so that call must have
  // been made on the same PayingRun.
  RunEnd pay(const std::string& keys, bool sameScreen = false) {
    h.type(keys);
    return h.run(
        [&](Session& s) { outcome = sameScreen ? payBillOnSameScreen(s) : payBillOnNewScreen(s); });
  }
};

TEST(EntryPaying, ShowsTheBillAndPaysItAsACheck) {
  PayingRun r;
  r.setBill(3, "POWER CO", 75.5, 2);
  ASSERT_EQ(r.pay("C{Enter}{Enter}"), RunEnd::Returned);
  EXPECT_EQ(r.outcome, PayingOutcome::Saved);
  EXPECT_EQ(r.h.session.entry.lastAction, "1");
  EXPECT_EQ(r.shown(9, 65, 14), "Pay Next Bill ");
  EXPECT_EQ(r.shown(7, 50, 8), " 3/ 1/87");
  EXPECT_EQ(r.shown(9, 48, 10), "     75.50");
  EXPECT_EQ(r.shown(11, 56, 2), " 2");

  const std::string rec = r.record("CHECK1.DAT", 2);
  EXPECT_EQ(rec[0], 'C');
  EXPECT_EQ(int16At(rec, 9), 101);
  EXPECT_EQ(int16At(rec, 11), 2);
  EXPECT_EQ(mbfIn(rec, 13), 75.5);
  EXPECT_EQ(rec.substr(21, 8), "POWER CO");
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), 424.5);
  // Paying uses up the current record: its kind is empty afterwards. A test that pays again must
  // call setBill first.
  EXPECT_TRUE(r.h.session.files.currentRecord.kind.empty());
}

TEST(EntryPaying, CancelSkipAndEscAreHandedBack) {
  struct Case {
    std::string keys;
    PayingOutcome outcome;
  };
  // Empty values keep what the form shows, so the first case changes nothing but the action.
  // Unlike in ordinary entry, s is accepted here as a kind. Esc gives the same outcome from the
  // kind field and from the form, and none of the four cases writes a record.
  for (const Case& c :
       {Case{"C{Enter}" + fillForm(kCheckWidths, {"", "", "", "", "", "", "", "", "", "0"}),
             PayingOutcome::Cancelled},
        Case{"s{Enter}", PayingOutcome::Skipped}, Case{"{Esc}", PayingOutcome::Escaped},
        Case{"C{Enter}{Esc}", PayingOutcome::Escaped}}) {
    SCOPED_TRACE(c.keys);
    PayingRun r;
    r.setBill(3, "POWER CO", 75.5, 2);
    ASSERT_EQ(r.pay(c.keys), RunEnd::Returned);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.file("CHECK1.DAT").size(), 46u);
  }
}

TEST(EntryPaying, PayNextBillShowsTheNextBillOnTheSameForm) {
  PayingRun r;
  r.setBill(3, "POWER CO", 75.5, 2);
  r.pay("C{Enter}" + fillForm(kCheckWidths, {"", "", "", "", "", "", "Y", "", "", "2"}));
  ASSERT_EQ(r.outcome, PayingOutcome::Saved);
  // Action 2 reads Pay Next Bill in this mode. The outcome is Saved just as for action 1, so
  // lastAction is what tells the two apart.
  EXPECT_EQ(r.h.session.entry.lastAction, "2");

  r.setBill(4, "WATER", 20, 3);
  // The kind C and the tax answer Y are left from the first bill, while date, payee, amount and
  // group come from the second. Two Enters therefore pay it as check 102, and the balance goes
  // from 424.5 to 404.5.
  r.pay("{Enter}{Enter}", true);
  EXPECT_EQ(r.outcome, PayingOutcome::Saved);
  const std::string rec = r.record("CHECK1.DAT", 3);
  EXPECT_EQ(rec[0], 'C');
  EXPECT_EQ(rec[7], 'Y');  // the tax answer stayed on the form
  EXPECT_EQ(int16At(rec, 1), 4);
  EXPECT_EQ(int16At(rec, 9), 102);
  EXPECT_EQ(int16At(rec, 11), 3);
  EXPECT_EQ(mbfIn(rec, 13), 20.0);
  EXPECT_EQ(rec.substr(21, 25), "WATER" + std::string(20, ' '));
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), 404.5);
}

// ------------------------------------------------------------------ failures while saving
struct FailingRun : EntryRun {
  // Must stay declared before session, because members are initialised in that order and session
  // is built from it. The session shares the harness's screen, keyboard and files, so the checks
  // inherited from EntryRun still see its results.
  FaultyStorage faulty{h.storage};
  Session session{
      Platform{h.screen, h.keyboard, h.speaker, h.clock, faulty, h.printers, h.launcher}};
  bool unwoundToMainMenu = false;

  // Runs the entry screen on this struct's own session and ignores the one the harness passes in.
  // An Unwind is caught here, so that the test can go on to check the files and see whether the
  // main menu was its target.
  RunEnd enterWithFaults(const std::string& keys) {
    h.type(keys);
    return h.run([this](Session&) {
      try {
        openAccountFiles(session.files);
        enterTransactions(session);
      } catch (const Unwind& u) {
        unwoundToMainMenu = u.to == Next::MainMenu;
      }
    });
  }
};

TEST(EntryFailures, RetriedRecordWriteStoresTheEntryOnce) {
  FailingRun r;
  r.faulty.failOnName("check1", code::DiskNotReady, FaultyStorage::Op::Write, 1);
  // The key after the check answers the drive-door message; the write is then tried again.
  r.enterWithFaults(checkKeys("101") + "x");
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 92u);
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 1), 1), 3);
  // One withdrawal of 100 from 500. A retry that applied the entry twice would show 300 here, or a
  // nextRecord of 4 above.
  EXPECT_EQ(mbfIn(r.record("CHECK1.DAT", 1), 21), 400.0);
  EXPECT_EQ(r.shown(6, 54, 4), " 102");
}

TEST(EntryFailures, FailedSaveToAnotherAccountLeavesTheActiveAccountSelected) {
  FailingRun r;
  r.account(3, 1000.0, 7);
  r.faulty.failOnName("check3", code::DiskFull, FaultyStorage::Op::Write);
  r.enterWithFaults(
      "C{Enter}" +
      fillForm(kCheckWidths, {"101", "01", "02", "87", "RENT", "250", "N", "1", "3", "1"}) + "x");
  EXPECT_TRUE(r.unwoundToMainMenu);
  // The save has to switch to account 3's files while it writes. Both names must be switched back
  // even when the write fails and the screen is left by an Unwind, or later work would go to the
  // wrong account.
  EXPECT_EQ(r.session.files.checkFileName, "check1.dat");
  EXPECT_EQ(r.session.files.namesFileName, "group1.dat");
  EXPECT_EQ(r.file("CHECK3.DAT").size(), 46u);
}

// A target file that cannot be opened because its directory is gone (here a link into a
// directory that does not exist) stops the save with a message; the form is not cleared as if
// the entry had been saved.
TEST(EntryFailures, TargetFileWhoseDirectoryIsGoneStopsTheSaveWithAMessage) {
  FailingRun r;
  // The link's relative target is looked up from the run's own directory, where no gone directory
  // exists. The name is therefore present, but opening it fails, even when the open is allowed to
  // create the file.
  std::filesystem::create_symlink("gone/CHECK3.DAT", r.h.path("CHECK3.DAT"));
  const std::string before = r.file("CHECK1.DAT");
  r.enterWithFaults(
      "C{Enter}" +
      fillForm(kCheckWidths, {"101", "01", "02", "87", "RENT", "250", "N", "1", "3", "1"}) + "x");
  EXPECT_EQ(r.shown(9, 30, 18), "BAD PATH/FILE NAME");
  EXPECT_TRUE(r.unwoundToMainMenu);
  EXPECT_EQ(r.file("CHECK1.DAT"), before);
}

// A real full disk with room for only the last few bytes of the register's last page: the check
// is cut short where the next page would begin. DISK FULL is shown, and the register keeps its
// length, with no front part of a record past its last one.
TEST(EntryFailures, ACheckOnAFullDiskLeavesTheRegisterAsItWas) {
  FailingRun r;
  test::SmallDisk disk(r.h.directory);
  if (!disk.unavailable.empty()) GTEST_SKIP() << disk.unavailable;
  // Counts the whole records that fit in one page, the header included. With a page of 4096 bytes
  // that is 89 records or 4094 bytes: nextRecord becomes 90, there are 88 deposits of 10 and the
  // balance is 880.
  const int records = static_cast<int>(test::SmallDisk::pageSize() / kTransactionRecordSize);
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(records + 1);
  header.lastCheckNumber = 100;
  header.balance = 10.0 * (records - 1);
  const std::vector<TransactionRecord> deposits(static_cast<size_t>(records - 1),
                                                test::recordOf(test::txn("D", 12, 1, 86, 10.0)));
  r.h.writeFile("CHECK1.DAT", test::transactionFile(header, deposits));
  r.groups(1, 5);
  r.h.writeFile(kDriveLockFileName, "1\n");  // the lock file holds its page before the disk fills
  disk.fill();
  const std::string before = r.file("CHECK1.DAT");
  // The page must have some bytes left over, or the new record would not be cut in two. With
  // 4096-byte pages 2 of its 46 bytes still fit, and these must not remain in the file after the
  // failure.
  ASSERT_LT(before.size(), test::SmallDisk::pageSize());

  r.enterWithFaults(checkKeys("101") + "{Dump}x");
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(9, 30, 9, 0), "DISK FULL");
  EXPECT_TRUE(r.unwoundToMainMenu);
  EXPECT_EQ(r.file("CHECK1.DAT"), before);
}

// The largest balance an MBF header holds reads back as a value the writer takes again.
TEST(EntryFailures, HeaderBalanceAtTheLargestMagnitudeStillTakesEntries) {
  EntryRun r;
  std::string file = r.file("CHECK1.DAT");
  // Overwrites the eight balance bytes with the largest positive MBF value: all mantissa bits set,
  // sign bit clear, exponent 0xFF. Its 56 significant bits do not fit the 53 of a double, and
  // rounding up would give 2 to the 127th, which is just too large to be written back.
  file.replace(21, 8, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F\xFF", 8));
  r.h.writeFile("CHECK1.DAT", file);
  r.enter(checkKeys("101"));
  EXPECT_EQ(r.file("CHECK1.DAT").size(), 92u);
  EXPECT_EQ(int16At(r.record("CHECK1.DAT", 1), 1), 3);
  EXPECT_EQ(r.shown(6, 54, 4), " 102");  // the form went on to the next check
}

}  // namespace
}  // namespace qb
