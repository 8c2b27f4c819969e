// The change and delete programs driven through key scripts: what they write into the record,
// how the header balance follows, and what they refuse.
#include "checking/change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checking/entry.h"
#include "foundation/kit/screen.h"
#include "tests/checking/entry_keys.h"
#include "tests/checking/register_fixture.h"
#include "tests/support/binary.h"

namespace qb {
namespace {

using test::changeKeys;
using test::lookupKeys;
using test::RegisterRun;
using test::RunEnd;
using test::txn;

// Balance 360.00: -100 + 500 - 40; the cash purchase, the budget and the deleted check move
// nothing.
const std::vector<test::Txn> kRegister = {
    txn("C", 1, 5, 90, 100.00, 101, 1, "RENT"),
    txn("D", 1, 6, 90, 500.00, 0, 0, "PAY", " "),
    txn("P", 2, 7, 90, 30.00, 0, 3, "LUNCH", "N", "Y"),
    txn("Z", 2, 8, 90, 50.00, 104, 1, "OLD CHECK"),
    txn("B", 3, 1, 90, 200.00, 0, 2, "FOOD BUDGET", " ", "Y"),
    txn("W", 3, 6, 90, 40.00, 0, 2, "ATM"),
};
constexpr double kBalance = 360.0;
// The bill's number field holds the account that pays it, here 1, and its tax field the
// recurrence, here monthly.
const std::vector<test::Txn> kBills = {txn("U", 4, 1, 90, 75.00, 1, 4, "WATER", "M")};

// The lookup of record number n of the account file (kind U: of the bills file).
std::string record(int n, const std::string& kind = "C") {
  // Numbers count the transactions from 1, while the header takes the first record on disk. Lookup
  // number 1 is therefore disk record 2, which is why the tests read back `number + 1`.
  return lookupKeys({kind, std::to_string(n)});
}

// The question stands only for the lookup screen, so seeing it after a change or an answer shows
// that the program went round again instead of stopping on the record.
bool showsLookupForm(const RegisterRun& r) {
  return r.shown(12, 20, 44) == "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?";
}

// ------------------------------------------------------------------ change

TEST(Change, BalanceMovesFromTheStoredRecordToTheChangedOne) {
  // The expected move is the signed amount of the new record less that of the stored one. A check
  // of 100 raised to 120 gives -120 - (-100) = -20, and a deposit of 500 turned into a withdrawal
  // gives -500 - 500 = -1000.
  struct Case {
    const char* what;
    int number;
    // Answers in field order. An empty string leaves the field as the record screen shows it, and
    // so do the fields past the end of a short list.
    std::vector<std::string> form;
    char kind;
    double amount;
    double balanceMove;
  };
  // The kinds P, Z and B count as 0, so changing to or from them moves the balance by the other
  // side alone: a check of 100 becoming a purchase gives +100, a budget of 200 becoming a credit
  // +200. The deposit is stored with group 0, so the withdrawal made from it also types group 1.
  const Case cases[] = {
      {"check of 100 to 120", 1, {"", "", "", "", "120"}, 'C', 120.0, -20.0},
      {"check to a deposit", 1, {"D"}, 'D', 100.0, 200.0},
      {"check in lower case to a withdrawal", 1, {"w"}, 'W', 100.0, 0.0},
      {"deposit to a smaller deposit, group 0 kept", 2, {"", "", "", "", "450"}, 'D', 450.0, -50.0},
      {"deposit to a withdrawal", 2, {"W", "", "", "", "", "", "", "", "1"}, 'W', 500.0, -1000.0},
      {"check deleted by its kind", 1, {"Z"}, 'Z', 100.0, 100.0},
      {"deleted check back to a check", 4, {"C"}, 'C', 50.0, -50.0},
      {"cash purchase of another amount", 3, {"", "", "", "", "99"}, 'P', 99.0, 0.0},
      {"check to a cash purchase", 1, {"P"}, 'P', 100.0, 100.0},
      {"budget to a credit", 5, {"R"}, 'R', 200.0, 200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    const std::string before = r.file("CHECK1.DAT");
    // The program goes back to its lookup after saving and waits for another key, so a good run
    // ends with the script used up and not with a return.
    ASSERT_EQ(r.change(record(c.number) + changeKeys(c.form)), RunEnd::KeysExhausted);
    const TransactionRecord changed = r.record("CHECK1.DAT", c.number + 1);
    EXPECT_EQ(changed.kind, std::string(1, c.kind));
    EXPECT_EQ(changed.amount, c.amount);
    EXPECT_EQ(r.balance(), kBalance + c.balanceMove);
    const FileHeaderRecord h = r.header("CHECK1.DAT");
    // Six transactions fill records 2 to 7, so the next free one stays 8. A change rewrites its
    // record in place and must neither append one nor touch the last check number.
    EXPECT_EQ(h.nextRecord, 8);
    EXPECT_EQ(h.lastCheckNumber, 7);
    // Only the header and the changed record differ.
    const std::string after = r.file("CHECK1.DAT");
    ASSERT_EQ(after.size(), before.size());
    // Record n starts at byte (n - 1) * 46: record 2 at 46, record 7 at 276. The header is left
    // out because its balance may differ.
    for (int n = 2; n <= 7; ++n) {
      if (n == c.number + 1) continue;
      EXPECT_EQ(after.substr((n - 1) * 46, 46), before.substr((n - 1) * 46, 46)) << n;
    }
    EXPECT_TRUE(showsLookupForm(r));  // the program starts again
  }
}

TEST(Change, StoresEveryFieldAsTheKindAllows) {
  // Tax, verified flag and number are stored by the rules of the new kind, not simply as typed, so
  // each row pairs the typed form with the three values expected on disk.
  struct Case {
    const char* what;
    int number;
    std::vector<std::string> form;  // kind, month, day, year, amount, to, number, tax, group, ver
    std::string tax, verified;
    int checkNumber;
  };
  // Any tax or verified answer but Y, in either case, ends as N for a check. The withdrawal takes
  // -12 as its number, although a check is refused a negative one. A number left alone survives
  // the change to a deposit, interest or a deleted record, but becomes 0 for a purchase or a
  // budget, even where 55 was typed.
  const Case cases[] = {
      {"check with tax and verified answered y",
       1,
       {"C", "12", "31", "99", "1.5", "LANDLORD", "9", "y", "5", "y"},
       "Y",
       "Y",
       9},
      {"check with other answers", 1, {"", "", "", "", "", "", "", "x", "", "x"}, "N", "N", 101},
      {"M is no tax answer for a check", 1, {"", "", "", "", "", "", "", "M"}, "N", "N", 101},
      {"a number of its own for a withdrawal", 6, {"", "", "", "", "", "", "-12"}, "N", "N", -12},
      // Cash purchases and budgets are verified from the start and carry no number.
      {"check to a cash purchase", 1, {"P", "", "", "", "", "", "55", "Y", "", "N"}, "Y", "Y", 0},
      {"check to a budget", 1, {"B", "", "", "", "", "", "", "Y", "", "N"}, "N", "Y", 0},
      // Budgets, deposits, interest and deleted records store no tax answer.
      {"check to a deposit", 1, {"D", "", "", "", "", "", "", "Y"}, "N", "N", 101},
      {"check to interest", 1, {"I", "", "", "", "", "", "", "Y"}, "N", "N", 101},
      {"check to deleted", 1, {"Z", "", "", "", "", "", "", "Y"}, "N", "N", 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    r.change(record(c.number) + changeKeys(c.form));
    const TransactionRecord t = r.record("CHECK1.DAT", c.number + 1);
    EXPECT_EQ(t.taxFlag, c.tax);
    EXPECT_EQ(t.verifiedFlag, c.verified);
    EXPECT_EQ(t.checkNumber, c.checkNumber);
  }
  // Every field of the first case as stored.
  RegisterRun r(kRegister, kBills);
  r.change(record(1) + changeKeys(cases[0].form));
  const TransactionRecord t = r.record("CHECK1.DAT", 2);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.year, 99);
  EXPECT_EQ(t.amount, 1.5);
  // Remarks fill 25 characters on disk, so the 8 letters are followed by 17 blanks.
  EXPECT_EQ(t.remarks, "LANDLORD" + std::string(17, ' '));
  EXPECT_EQ(t.group, 5);
  // The stored check of 100 is taken back and the new one of 1.50 charged: 360 + 100 - 1.50 =
  // 458.50.
  EXPECT_EQ(r.balance(), kBalance + 100.0 - 1.5);
}

// Each refusal: the DATA ERROR notice, the cursor on the field refused, nothing written.
// Where a form holds several bad values, the first in the order of the tests is refused.
TEST(Change, RefusesBadValuesInTheirOrder) {
  struct Case {
    const char* what;
    std::string lookup;
    std::vector<std::string> form;
    // Where the cursor must wait, which tells the refused field: kind at 6,37, number at 6,71,
    // month, day and year at 7,31, 7,34 and 7,37, amount at 8,28 and group at 8,73.
    int row, column;
  };
  const std::string check = record(1), bill = record(1, "U");
  // The last five rows hold two bad values each and pin the order of the tests: kind, date,
  // amount, number, group. In "amount before check number" both are 0 and the cursor must stop on
  // the amount. For a bill the number is the paying account, so 11 is refused here, where account
  // 1 is active.
  const Case cases[] = {
      {"an account record to a bill", check, {"U"}, 6, 37},
      {"an account record to skip", check, {"S"}, 6, 37},
      {"an account record to a transfer", check, {"T"}, 6, 37},
      {"a kind that is no kind", check, {"+"}, 6, 37},
      {"a bill to a check", bill, {"C"}, 6, 37},
      {"a bill deleted by its kind", bill, {"Z"}, 6, 37},
      {"month 13", check, {"", "13"}, 7, 31},
      {"day 0", check, {"", "", "00"}, 7, 34},
      {"year 0", check, {"", "", "", "00"}, 7, 37},
      {"amount 0", check, {"", "", "", "", "0"}, 8, 28},
      {"amount -5", check, {"", "", "", "", "-5"}, 8, 28},
      {"check number 0", check, {"", "", "", "", "", "", "0"}, 6, 71},
      {"check number -5", check, {"", "", "", "", "", "", "-5"}, 6, 71},
      {"a bill paid from account 11", bill, {"", "", "", "", "", "", "11"}, 6, 71},
      {"a bill paid from account -1", bill, {"", "", "", "", "", "", "-1"}, 6, 71},
      {"group -1", check, {"", "", "", "", "", "", "", "", "-1"}, 8, 73},
      {"group two above the last", check, {"", "", "", "", "", "", "", "", "7"}, 8, 73},
      {"group 0 for a check", check, {"", "", "", "", "", "", "", "", "0"}, 8, 73},
      {"group 0 for a bill", bill, {"", "", "", "", "", "", "", "", "0"}, 8, 73},
      // The order.
      {"kind before date", check, {"U", "13"}, 6, 37},
      {"month before day", check, {"", "13", "00"}, 7, 31},
      {"date before amount", check, {"", "", "", "00", "0"}, 7, 37},
      {"amount before check number", check, {"", "", "", "", "0", "", "0"}, 8, 28},
      {"check number before group", check, {"", "", "", "", "", "", "0", "", "-1"}, 6, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    // Both files are compared whatever the lookup chose, since a refused bill must leave the
    // register alone just as a refused check must leave the bills.
    const std::string account = r.file("CHECK1.DAT"), bills = r.file("UNPAID.DAT");
    r.change(c.lookup + changeKeys(c.form));
    EXPECT_TRUE(r.dataError());
    r.expectCursor(c.row, c.column);
    EXPECT_EQ(r.file("CHECK1.DAT"), account);
    EXPECT_EQ(r.file("UNPAID.DAT"), bills);
  }
}

TEST(Change, HelpsForGroupZeroAndABillsAccountZero) {
  // Group 0 is refused like any bad group, but it also lists the groups below the form, so the
  // user can pick a number.
  RegisterRun r(kRegister, kBills);
  r.change(record(1) + changeKeys({"", "", "", "", "", "", "", "", "0"}));
  EXPECT_EQ(r.shown(14, 29, 23), "PURCHASE GROUPS        ");
  EXPECT_EQ(r.shown(15, 2, 12), "  1 GROUP 1 ");

  RegisterRun b(kRegister, kBills);
  // The index is the account number itself: entry 2 appears as account 2, while account 1 has no
  // name here and is listed with a blank.
  b.h.session.shell.accountNames[2] = "SAVINGS";
  b.change(record(1, "U") + changeKeys({"", "", "", "", "", "", "0"}));
  EXPECT_EQ(b.shown(16, 2, 14), "ACCOUNT # 1:  ");
  EXPECT_EQ(b.shown(17, 2, 20), "ACCOUNT # 2: SAVINGS");
  EXPECT_TRUE(b.dataError());
}

// The balance undoes the record as it was read, however often the form was corrected.
TEST(Change, CorrectionsMoveTheBalanceOnce) {
  // Each row is refused or interrupted at least once before it is saved. If every attempt took the
  // old check back again, the balance would gain 100 each time.
  struct Case {
    const char* what;
    std::string keys;
    double balanceMove;
  };
  // The follow-up keys go to the refused field, padded to its width so that nothing of the old
  // text remains, and Enter submits the whole form again. In the third row the amount 0 is refused
  // first, then, with 70 typed, the group -1, and after group 2 the withdrawal is saved: +100 - 70
  // = 30.
  const Case cases[] = {
      {"a bad amount, then another, then the right one",
       changeKeys({"", "", "", "", "0"}) + "-1        {Enter}" + "120       {Enter}", -20.0},
      {"a new kind with a bad group, corrected",
       changeKeys({"D", "", "", "", "", "", "", "", "-1"}) + "0 {Enter}", 200.0},
      {"a new kind with a bad amount, then a bad group",
       changeKeys({"W", "", "", "", "0", "", "", "", "-1"}) + "70        {Enter}" + "2 {Enter}",
       30.0},
      {"after the type help", changeKeys({" "}) + changeKeys({"D"}), 200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    r.change(record(1) + c.keys);
    EXPECT_FALSE(r.dataError());
    EXPECT_TRUE(showsLookupForm(r));
    EXPECT_EQ(r.balance(), kBalance + c.balanceMove);
  }
}

TEST(Change, BlankKindShowsTheTypeHelpWithoutNotice) {
  RegisterRun r(kRegister, kBills);
  // All seven colours differ, so an attribute on the screen tells which pair of them was used.
  r.h.session.screen.colors = Colors{7, 1, 0, 3, 14, 4, 6};
  r.change(record(1) + changeKeys({" "}));
  EXPECT_FALSE(r.dataError());
  r.expectCursor(6, 37);
  const auto expectText = [&](int row, int column, const std::string& text) {
    EXPECT_EQ(r.shown(row, column, static_cast<int>(text.size())), text) << row;
  };
  expectText(14, 35, "TRANSACTION TYPES");
  expectText(16, 35, "BUDGET   INTEREST");
  expectText(17, 35, "CHECK    WITHDRAWAL");
  expectText(18, 35, "CREDIT   UNPAID BILL");
  expectText(19, 35, "DEPOSIT  CASH PURCHASE");
  expectText(20, 35, "DELETE [Z]");
  expectText(21, 29, "No record may be changed to or from a [U]");
  EXPECT_EQ(r.shown(15, 2, 77), std::string(77, ' '));  // the rows below the form were cleared
  // These are the letters to type for each kind, in the marking colour. They are not always the
  // first of the word: R in CREDIT stands at column 36, Z in DELETE [Z] at 43 and P in CASH
  // PURCHASE at 49.
  for (auto [row, column] : {std::pair{16, 35},
                             {17, 35},
                             {18, 36},
                             {19, 35},
                             {20, 43},
                             {16, 44},
                             {17, 44},
                             {18, 44},
                             {19, 49}}) {
    EXPECT_EQ(r.h.attrAt(row, column), attributeFor(14, 1)) << row << "," << column;
  }
  // The U of BUDGET, next to a marked letter, keeps the plain colours, so the marking covers one
  // cell.
  EXPECT_EQ(r.h.attrAt(16, 36), attributeFor(7, 1));
  EXPECT_EQ(r.file("CHECK1.DAT"), test::registerFile(test::recordsOf(kRegister)));
}

TEST(Change, ABillStaysABillAndMovesNoBalance) {
  RegisterRun r(kRegister, kBills);
  const std::string account = r.file("CHECK1.DAT");
  // The kind is accepted in lower case both in the lookup and on the form, and is stored as a
  // capital.
  r.change(record(1, "u") + changeKeys({"u", "05", "01", "90", "80", "GAS", "2", "y", "4"}));
  const TransactionRecord bill = r.record("UNPAID.DAT", 2);
  EXPECT_EQ(bill.kind, "U");
  EXPECT_EQ(bill.month, 5);
  EXPECT_EQ(bill.amount, 80.0);
  EXPECT_EQ(bill.remarks, "GAS" + std::string(22, ' '));
  EXPECT_EQ(bill.checkNumber, 2);  // the account it is paid from
  EXPECT_EQ(bill.taxFlag, "Y");    // its recurrence
  EXPECT_EQ(r.header("UNPAID.DAT").nextRecord, 3);
  EXPECT_EQ(r.file("CHECK1.DAT"), account);
  // The bill lives in another file, yet the session must end on the account's register with its
  // balance in memory, or the next lookup would work with the wrong file.
  EXPECT_EQ(r.h.session.files.openTransactionFileName, "check1.dat");
  EXPECT_EQ(r.h.session.files.balance, kBalance);

  // M is a valid answer for a bill, in either case, while on a check the same letter is stored as
  // N. An unknown answer makes the bill a one-time one.
  for (auto [typed, stored] : {std::pair{"m", "M"}, {"N", "N"}, {"x", "N"}}) {
    RegisterRun m(kRegister, kBills);
    m.change(record(1, "U") + changeKeys({"", "", "", "", "", "", "", typed}));
    EXPECT_EQ(m.record("UNPAID.DAT", 2).taxFlag, stored) << typed;
  }
}

// A field left as the record screen shows it keeps the stored value: only what was typed
// changes, here the payee.
TEST(Change, FieldsLeftAsShownKeepTheStoredValues) {
  struct Case {
    const char* what;
    test::Txn stored;
    // The screen text is not always the stored value: 12.345 shows as 12.35, and a number too wide
    // starts with % and is cut, so 12345 shows as %123. Reading such a field back would alter the
    // record.
    const char* shownAmount;
    const char* shownNumber;
  };
  const Case cases[] = {
      {"an amount of more than two decimals, shown rounded",
       txn("C", 1, 5, 90, 12.345, 101, 1, "RENT"), "     12.35", " 101"},
      {"a check number too wide for its four columns", txn("C", 1, 5, 90, 100.0, 12345, 1, "RENT"),
       "    100.00", "%123"},
      {"an amount too wide for its field", txn("C", 1, 5, 90, 12345678.5, 101, 1, "RENT"),
       "%12345678.", " 101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r({c.stored});
    const std::string before = r.file("CHECK1.DAT");
    // The first dump is the empty lookup and the second the record as shown before typing, so the
    // two checks of the shown text read dump 1.
    r.change("{Dump}" + record(1) + "{Dump}" + changeKeys({"", "", "", "", "", "LANDLORD"}));
    ASSERT_EQ(r.h.dumps.size(), 2u);
    EXPECT_EQ(r.shown(8, 28, 10, 1), c.shownAmount);
    EXPECT_EQ(r.shown(6, 71, 4, 1), c.shownNumber);
    EXPECT_FALSE(r.dataError());
    EXPECT_TRUE(showsLookupForm(r));

    test::Txn expected = c.stored;
    expected.remarks = "LANDLORD";
    // The expected record is packed from the stored values with only the payee replaced and
    // compared over all 46 bytes, so an amount rounded to cents would fail here.
    const auto bytes = packRecord(test::recordOf(expected));
    EXPECT_EQ(r.file("CHECK1.DAT").substr(46, 46), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(r.file("CHECK1.DAT").substr(0, 46), before.substr(0, 46));  // the balance as it was
  }
}

// Accounts 11-16 take entries while active (isEntryAccount), so their checks and bills can be
// entered with the account shown and changed with the account they were entered with.
TEST(Change, AnActiveAccountAboveTenEntersAndChangesItsChecksAndBills) {
  RegisterRun r(kRegister, kBills);
  r.account(12, {});
  r.groups(12, 3);
  // These names make account 12 the active one. Its number is what the entry forms below store
  // when their account field is left empty.
  r.h.session.files.checkFileName = "check12.dat";
  r.h.session.files.namesFileName = "group12.dat";
  r.h.type(
      "C{Enter}" +
      test::fillForm(test::kCheckWidths,
                     {"8", "12", "15", "86", "GROCER", "100", "N", "1", "", "1"}) +
      "U{Enter}" +
      test::fillForm(test::kGeneralWidths, {"12", "20", "86", "WATER", "30", "M", "2", "", "1"}));
  r.h.run([](Session& s) {
    openAccountFiles(s.files);
    enterTransactions(s);
  });
  EXPECT_FALSE(r.dataError());
  EXPECT_EQ(r.record("CHECK12.DAT", 2).amount, 100.0);
  EXPECT_EQ(r.header("CHECK12.DAT").balance, -100.0);
  // The new bill is appended after WATER, which is record 2, so it is record 3 on disk and number
  // 2 in the lookup.
  const TransactionRecord bill = r.record("UNPAID.DAT", 3);
  EXPECT_EQ(bill.kind, "U");
  EXPECT_EQ(bill.checkNumber, 12);  // the account it is paid from

  // Each changed with its account left as shown.
  r.change(record(1) + changeKeys({"", "", "", "", "120"}) + record(2, "U") +
           changeKeys({"", "", "", "", "35"}));
  EXPECT_FALSE(r.dataError());
  EXPECT_TRUE(showsLookupForm(r));
  EXPECT_EQ(r.record("CHECK12.DAT", 2).amount, 120.0);
  // The check of 100 is taken back, from -100 to 0, and then charged as 120.
  EXPECT_EQ(r.header("CHECK12.DAT").balance, -120.0);
  const TransactionRecord changed = r.record("UNPAID.DAT", 3);
  EXPECT_EQ(changed.amount, 35.0);
  EXPECT_EQ(changed.checkNumber, 12);
  EXPECT_EQ(changed.taxFlag, "M");
  EXPECT_EQ(r.file("CHECK1.DAT"), test::registerFile(test::recordsOf(kRegister)));
}

TEST(Change, EscAbandonsTheRecordForANewLookup) {
  RegisterRun r(kRegister, kBills);
  const std::string before = r.file("CHECK1.DAT");
  // Esc leaves the record but not the program: the new kind D is dropped and the script ends at
  // the next lookup.
  ASSERT_EQ(r.change(record(1) + "D  {Esc}"), RunEnd::KeysExhausted);
  EXPECT_EQ(r.file("CHECK1.DAT"), before);
  EXPECT_TRUE(showsLookupForm(r));
  EXPECT_EQ(r.shown(4, 20, 43), "CHECKING ACCOUNT TRANSACTION CHANGE PROGRAM");
}

// ------------------------------------------------------------------ delete

TEST(Delete, OnlyYDeletes) {
  // Each answer, deleting or not, leads back to the lookup. Enter alone keeps the record, so the
  // question does not default to yes.
  for (auto [answer, deletes] : {std::pair{"Y{Enter}", true},
                                 {"y{Enter}", true},
                                 {"N{Enter}", false},
                                 {"{Enter}", false},
                                 {"{Esc}", false},
                                 {"1{Enter}", false},
                                 {"{Home}", false}}) {
    SCOPED_TRACE(answer);
    RegisterRun r(kRegister, kBills);
    const std::string before = r.file("CHECK1.DAT");
    ASSERT_EQ(r.remove(record(2) + answer), RunEnd::KeysExhausted);
    if (deletes) {
      const TransactionRecord t = r.record("CHECK1.DAT", 3);
      EXPECT_EQ(t.kind, "Z");
      EXPECT_EQ(t.day, 6);
      EXPECT_EQ(t.amount, 500.0);
      EXPECT_EQ(t.remarks, "PAY" + std::string(22, ' '));
      // 360 - 500 = -140: taking back the deposit may leave the account overdrawn, and the delete
      // is not refused for it.
      EXPECT_EQ(r.balance(), kBalance - 500.0);
    } else {
      EXPECT_EQ(r.file("CHECK1.DAT"), before);
    }
    EXPECT_TRUE(showsLookupForm(r));
    EXPECT_EQ(r.shown(4, 20, 45), " CHECKING ACCOUNT TRANSACTION DELETE PROGRAM ");
  }
}

TEST(Delete, TheBalanceLosesWhatTheRecordMoved) {
  struct Case {
    const char* what;
    int number;
    double balanceMove;
  };
  // Deleting takes back the signed amount, so a check gives 100 back and a deposit takes 500 away.
  // Record 4 is already deleted and counts as 0, so deleting it a second time cannot move the
  // balance again.
  const Case cases[] = {
      {"a check", 1, 100.0},        {"a deposit", 2, -500.0},   {"a cash purchase", 3, 0.0},
      {"a deleted record", 4, 0.0}, {"a budget entry", 5, 0.0}, {"a withdrawal", 6, 40.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    r.remove(record(c.number) + "Y{Enter}");
    EXPECT_EQ(r.record("CHECK1.DAT", c.number + 1).kind, "Z");
    EXPECT_EQ(r.balance(), kBalance + c.balanceMove);
    // The record stays in its place with kind Z, so the count does not fall and later records keep
    // their numbers.
    EXPECT_EQ(r.header("CHECK1.DAT").nextRecord, 8);
  }
}

TEST(Delete, ADeletedBillKeepsItsDueDate) {
  RegisterRun r(kRegister, kBills);
  const std::string account = r.file("CHECK1.DAT");
  r.remove(record(1, "U") + "Y{Enter}");
  const TransactionRecord bill = r.record("UNPAID.DAT", 2);
  EXPECT_EQ(bill.kind, "Z");
  EXPECT_EQ(bill.month, 4);
  EXPECT_EQ(bill.day, 1);
  // Paying a one-time bill also sets kind Z but moves its year to 99. A bill deleted by hand must
  // keep the year it had.
  EXPECT_EQ(bill.year, 90);
  EXPECT_EQ(r.header("UNPAID.DAT").nextRecord, 3);
  EXPECT_EQ(r.file("CHECK1.DAT"), account);
}

TEST(Delete, TitleIsInTheAlertColoursBeforeAndAfterTheRecordIsShown) {
  RegisterRun r(kRegister, kBills);
  r.h.session.screen.colors = Colors{7, 1, 0, 3, 14, 4, 6};
  r.remove("{Dump}" + record(1));
  const uint8_t alert = attributeFor(4, 6);
  // This reads the dump taken at the lookup, while the attribute checks further down read the live
  // screen with the record on it.
  EXPECT_EQ(r.shown(4, 20, 45, 0), " CHECKING ACCOUNT TRANSACTION DELETE PROGRAM ");
  // On the lookup screen, from the dump's attribute rows.
  const std::string row4 = test::parseDumps(r.h.dumps[0]).at(0).attrs.at(3);
  // The dump writes two hex digits for each column, so column 20 begins at offset 19 * 2 = 38.
  EXPECT_EQ(std::stoi(row4.substr(19 * 2, 2), nullptr, 16), alert);
  EXPECT_EQ(r.h.attrAt(4, 20), alert);
  // The title is 45 characters wide including its outer blanks, so from column 20 it ends at 64,
  // and both ends must keep the alert colours.
  EXPECT_EQ(r.h.attrAt(4, 64), alert);
  EXPECT_EQ(r.h.attrAt(11, 15), attributeFor(7, 1));
  EXPECT_EQ(r.shown(6, 37, 1), "C");
  // The script ends with the record shown and the question open, so the cursor waits in the answer
  // field.
  r.expectCursor(11, 69);
}

}  // namespace
}  // namespace qb
