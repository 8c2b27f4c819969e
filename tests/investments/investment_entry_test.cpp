// The investment entry screen driven through key scripts, checked on the screen and on the
// bytes of INVEST.DAT.
#include "investments/investment_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "foundation/kit/screen.h"
#include "tests/investments/investment_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/form_keys.h"

namespace qb::test {
namespace {

// Field widths of the data form, in editing order: month, day, year, amount, for, account,
// action.
const std::vector<int> kWidths = {2, 2, 2, 10, 25, 2, 1};

// Keys that fill the data form and press Enter; "" keeps what the form shows.
std::string fill(const std::vector<std::string>& values) { return fillForm(kWidths, values); }

// One entry: the type, then the form.
std::string entry(const std::string& type, const std::string& account, const std::string& action,
                  const std::string& amount = "125.5") {
  // The date and the remarks are the same in each entry, so a test can expect the stored record as
  // inv(type, 3, 14, 91, amount, account, "BROKER CHECK"). The Enter after the type moves on to
  // the data form, and fill then takes one value for each width in kWidths.
  return type + "{Enter}" + fill({"03", "14", "91", amount, "BROKER CHECK", account, action});
}

RunEnd enter(InvestmentRun& r, const std::string& keys) { return r.run(enterInvestments, keys); }

TEST(InvestmentEntry, DrawsTheFormWithTheAccountList) {
  InvestmentRun r;
  ASSERT_EQ(enter(r, ""), RunEnd::KeysExhausted);
  const Harness& h = r.h;
  EXPECT_EQ(h.cells(4, 25, 60), "INVESTMENT TRANSACTION ENTRY PROGRAM");
  EXPECT_EQ(h.cells(6, 1, 79),
            " Entry Type        [ ]   \xDE Date                 [MM/DD/YY] \xDE Action Desired "
            "[1]");
  EXPECT_EQ(h.cells(7, 1, 75),
            std::string(25, ' ') + "\xDE Amount            $[          ] \xDE 0  Cancel Data");
  EXPECT_EQ(h.cells(8, 1, 73),
            " Broker Fee              \xDE For [" + std::string(25, ' ') + "] \xDE 1  Save Data");
  EXPECT_EQ(h.cells(9, 1, 78),
            " Cash Income             \xDE Investment Account Number  [  ] \xDE 2  Save/Duplicate");
  // The first pair spells out its type and the other braces take theirs from it; with no element
  // naming std::pair the loop would not compile. Each row is 25 label cells, a bar, 33 blanks and
  // a bar, 60 cells in all.
  for (auto [row, label] : {std::pair{10, " Purchase or Deposit     "},
                            {11, " Reinvested Interest/Div "},
                            {12, " Sale or Withdrawal      "}}) {
    EXPECT_EQ(h.cells(row, 1, 60), std::string(label) + "\xDE" + std::string(33, ' ') + "\xDE");
  }
  EXPECT_EQ(h.cells(13, 1, 79), std::string(79, '\xDF'));
  EXPECT_EQ(h.cells(14, 29, 51), "INVESTMENT ACCOUNTS    ");
  EXPECT_EQ(h.cells(15, 2, 26), "  1 ACCOUNT 1            ");

  const Colors& c = h.session.screen.colors;
  const uint8_t highlight = attributeFor(c.highlightColor, c.backgroundColor);
  for (auto [row, column] : {std::pair{8, 9}, {9, 7}, {10, 2}, {11, 2}, {12, 2}}) {
    EXPECT_EQ(h.attrAt(row, column), highlight) << row << "," << column;
  }
  // The blank just before the F keeps the text colour, so the highlight does not spread to the
  // left of the letter.
  EXPECT_EQ(h.attrAt(8, 8), attributeFor(c.textColor, c.backgroundColor));
  // Column 21 is the cell between the brackets at 20 and 22: the type is asked for before the
  // form.
  EXPECT_EQ(h.screen.cursorRow, 6);
  EXPECT_EQ(h.screen.cursorColumn, 21);
}

TEST(InvestmentEntry, EachTypeTypedInEitherCaseIsStoredUpperCase) {
  InvestmentRun r;
  std::string keys;
  const std::string typed = "fFpPrRsSiI";
  // Action 1 blanks the form after a save, so each entry has to type all its fields again. Ten
  // entries fill records 2 to 11 and leave nextRecord at 12.
  for (char t : typed) keys += entry(std::string(1, t), "2", "1");
  ASSERT_EQ(enter(r, keys), RunEnd::KeysExhausted);
  ASSERT_EQ(r.nextRecord(), 12);
  EXPECT_EQ(int16In(r.record(1), 9), 278);  // the format marker
  for (size_t i = 0; i < typed.size(); ++i) {
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital and leaves a capital as
    // it is: 'f' 0x66 becomes 'F' 0x46.
    const std::string upper(1, static_cast<char>(typed[i] & 0xDF));
    EXPECT_EQ(r.record(static_cast<int>(i) + 2),
              recordBytes(inv(upper, 3, 14, 91, 125.5, 2, "BROKER CHECK")))
        << typed[i];
  }
}

TEST(InvestmentEntry, StoresTheRecordBytesAndOnlyTheCountInTheHeader) {
  InvestmentRun r;
  // A header whose other bytes hold values: only the count and the marker are written.
  std::string file = investFile({inv("P", 1, 2, 90, 10, 1, "OLD")});
  // The count is in bytes 1 and 2 and the marker in bytes 9 and 10. Bytes 0, 3 and 29 to 45 lie
  // outside both, so they show whether the save rewrites more of the header than it should. The 17
  // new bytes replace 17 old ones, which keeps the records at their offsets.
  file[0] = 'H';
  file[3] = 7;
  file.replace(29, 17, std::string(17, 'x'));
  r.h.writeFile("INVEST.DAT", file);
  ASSERT_EQ(enter(r, entry("s", "3", "1", "1234.56")), RunEnd::KeysExhausted);

  // The layout is written out by hand: type, then month, day and year as low byte first pairs
  // (0x5B is 91), NN, a zero pair, the account pair, eight amount bytes and 25 of remarks, 13 + 8
  // + 25 = 46. The explicit 13 is needed because the literal holds zero bytes that would end it
  // early. The amount bytes alone are taken from recordBytes.
  const std::string expected = std::string("S\x03\x00\x0E\x00\x5B\x00NN\x00\x00\x03\x00", 13) +
                               recordBytes(inv("S", 3, 14, 91, 1234.56, 3)).substr(13, 8) +
                               "BROKER CHECK" + std::string(13, ' ');
  EXPECT_EQ(r.record(3), expected);
  // The expected header starts from the altered one, so the filler bytes must survive. The count
  // goes from 3 to 4, and 0x16, 0x01 is the marker 278 with its low byte first.
  std::string header = file.substr(0, 46);
  header[1] = 4;  // nextRecord 4
  header[9] = 0x16;
  header[10] = 0x01;
  EXPECT_EQ(r.record(1), header);
  EXPECT_EQ(r.record(2), file.substr(46, 46));
}

TEST(InvestmentEntry, SaveDataBlanksTheFormAndSaveDuplicateKeepsIt) {
  InvestmentRun r;
  ASSERT_EQ(enter(r, entry("P", "1", "1")), RunEnd::KeysExhausted);
  EXPECT_EQ(r.h.cells(6, 20, 22), "[ ]");
  EXPECT_EQ(r.h.cells(6, 49, 58), "[MM/DD/YY]");
  EXPECT_EQ(r.h.cells(6, 78, 78), "1");
  EXPECT_EQ(r.h.cells(7, 47, 58), "[          ]");
  EXPECT_EQ(r.h.cells(14, 29, 51), "INVESTMENT ACCOUNTS    ");  // the list stays

  // Save/Duplicate, then Enter on the type and on the form: a second, identical record.
  InvestmentRun d;
  ASSERT_EQ(enter(d, entry("R", "2", "2", "9.99") + "{Enter}{Enter}"), RunEnd::KeysExhausted);
  ASSERT_EQ(d.nextRecord(), 4);
  EXPECT_EQ(d.record(2), recordBytes(inv("R", 3, 14, 91, 9.99, 2, "BROKER CHECK")));
  EXPECT_EQ(d.record(3), d.record(2));
  EXPECT_EQ(d.h.cells(6, 21, 21), "R");
  // The action stays 2 along with the other fields, so the two bare Enters above were enough to
  // save again.
  EXPECT_EQ(d.h.cells(6, 78, 78), "2");
}

TEST(InvestmentEntry, LeavingStoresNothing) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"Esc on the type", "{Esc}"},
      {"Esc on the form", "P{Enter}0314{Esc}"},
      {"action 0", entry("P", "1", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvestmentRun r;
    ASSERT_EQ(enter(r, c.keys), RunEnd::Returned);
    EXPECT_EQ(r.result, Next::InvestmentMenu);
    // 46 bytes is the header alone. In the action 0 case a complete form with valid values was
    // thrown away.
    EXPECT_EQ(r.file().size(), 46u);
    EXPECT_EQ(r.nextRecord(), 2);
  }
}

TEST(InvestmentEntry, ATypeOutsideTheFiveIsAskedForAgainWithoutNotice) {
  // Lower-case c stands for the first letter of Cash Income, whose key is I, so a label's first
  // letter is not enough to select it.
  for (const std::string typed : {"X", "Z", "c", " "}) {
    SCOPED_TRACE(typed);
    InvestmentRun r;
    ASSERT_EQ(enter(r, typed + "{Enter}"), RunEnd::KeysExhausted);
    EXPECT_FALSE(r.h.showsDataError());
    EXPECT_EQ(r.h.screen.cursorRow, 6);
    EXPECT_EQ(r.h.screen.cursorColumn, 21);
  }
}

// Every refusal: the DATA ERROR notice, the cursor at the refused field, nothing stored.
TEST(InvestmentEntry, RefusedFieldsAreEditedAgain) {
  struct Case {
    const char* what;
    std::string keys;
    int row, column;
  };
  const auto form = [](std::vector<std::string> v) { return "P{Enter}" + fill(v); };
  // Each case spoils one field, or the date as a whole, and leaves the rest acceptable, so the
  // cursor position shows which check refused the form. The columns follow from the drawn
  // brackets: the date opens at 49, which puts month, day and year at 50, 53 and 56.
  const Case cases[] = {
      {"action 7", form({"03", "14", "91", "5", "X", "1", "7"}), 6, 78},
      {"the blank form's MM/DD/YY", form({"", "", "", "5", "X", "1", "1"}), 6, 50},
      {"day 32", form({"03", "32", "91", "5", "X", "1", "1"}), 6, 53},
      {"year 0", form({"03", "14", "0", "5", "X", "1", "1"}), 6, 56},
      {"amount 0", form({"03", "14", "91", "0", "X", "1", "1"}), 7, 48},
      {"amount below 0", form({"03", "14", "91", "-5", "X", "1", "1"}), 7, 48},
      {"account two above the last", form({"03", "14", "91", "5", "X", "5", "1"}), 9, 56},
      {"account below 0", form({"03", "14", "91", "5", "X", "-1", "1"}), 9, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvestmentRun r;  // three accounts: 4 is one above the last
    // The keys run out because the screen is still waiting for a correction; a return would mean
    // that the refusal had ended the entry.
    ASSERT_EQ(enter(r, c.keys), RunEnd::KeysExhausted);
    EXPECT_TRUE(r.h.showsDataError());
    EXPECT_EQ(r.h.screen.cursorRow, c.row);
    EXPECT_EQ(r.h.screen.cursorColumn, c.column);
    EXPECT_EQ(r.nextRecord(), 2);
  }
}

TEST(InvestmentEntry, AccountBounds) {
  // One above the last account is accepted (the next account added will carry it).
  InvestmentRun above;
  ASSERT_EQ(enter(above, entry("P", "4", "1")), RunEnd::KeysExhausted);
  EXPECT_EQ(above.nextRecord(), 3);
  EXPECT_EQ(int16In(above.record(2), 11), 4);

  // With no account defined only 1 is accepted: 2 is refused, 1 typed over it is taken.
  InvestmentRun none(std::vector<std::string>{});
  ASSERT_EQ(enter(none, entry("P", "2", "1")), RunEnd::KeysExhausted);
  EXPECT_TRUE(none.h.showsDataError());
  EXPECT_EQ(none.nextRecord(), 2);
  InvestmentRun one(std::vector<std::string>{});
  // After the refusal the cursor is already in the two-cell account field, so "1 " overwrites the
  // 2 and its blank. The other fields are kept, and one Enter submits the form again.
  ASSERT_EQ(enter(one, entry("P", "2", "1") + "1 {Enter}"), RunEnd::KeysExhausted);
  EXPECT_EQ(one.nextRecord(), 3);
  EXPECT_EQ(int16In(one.record(2), 11), 1);
  EXPECT_EQ(one.h.cells(14, 23, 63), "Enter Groups/Accounts from Utilities Menu");
}

TEST(InvestmentEntry, AccountZeroPagesTheListAndRefusesTheField) {
  InvestmentRun r(accountNames(30));
  ASSERT_EQ(enter(r, entry("P", "0", "1")), RunEnd::KeysExhausted);
  EXPECT_TRUE(r.h.showsDataError());
  EXPECT_EQ(r.h.screen.cursorRow, 9);
  EXPECT_EQ(r.h.screen.cursorColumn, 56);
  // The first page holds accounts 1 to 24, so the second starts at 25 in the same cell where
  // account 1 was.
  EXPECT_EQ(r.h.cells(15, 2, 26), " 25 ACCOUNT 25           ");  // the second page
  EXPECT_EQ(r.nextRecord(), 2);

  // The account typed over the 0 is then taken.
  InvestmentRun again(accountNames(30));
  ASSERT_EQ(enter(again, entry("P", "0", "1") + "2 {Enter}"), RunEnd::KeysExhausted);
  EXPECT_EQ(again.nextRecord(), 3);
  EXPECT_EQ(int16In(again.record(2), 11), 2);
}

// The entry over a storage that fails on INVEST.DAT's writes.
struct FailingEntry {
  // The order of these members matters: they are initialised from top to bottom, faulty wraps the
  // storage inside r, and session is built over faulty. Moving one above what it uses would read
  // an object not yet constructed.
  InvestmentRun r;
  FaultyStorage faulty{r.h.storage};
  Session session{r.h.platformOver(faulty)};
  std::optional<Next> unwoundTo;

  RunEnd enter(const std::string& keys) {
    r.h.type(keys);
    // The session passed in is ignored on purpose: the screen runs on the member session, whose
    // storage calls go through faulty. The harness still supplies the keys, and r.file() reads the
    // result.
    return r.h.run([this](Session&) {
      try {
        enterInvestments(session);
      } catch (const Unwind& u) {
        unwoundTo = u.to;
      }
    });
  }
};

TEST(InvestmentEntryFailures, ARecordThatCannotBeWrittenIsNotCounted) {
  FailingEntry f;
  f.faulty.failOnName("invest", code::DiskFull, FaultyStorage::Op::Write);
  f.enter(entry("P", "1", "1") + "x");
  EXPECT_EQ(f.unwoundTo, Next::MainMenu);
  // The file is still equal to a fresh empty one, so neither a record nor a raised count was left
  // behind by the failed save.
  EXPECT_EQ(f.r.file(), investFile({}));
}

TEST(InvestmentEntryFailures, ARetriedWriteStoresTheRecordOnce) {
  FailingEntry f;
  // The final 1 limits the fault to a single write, so the repeated attempt succeeds.
  f.faulty.failOnName("invest", code::DiskNotReady, FaultyStorage::Op::Write, 1);
  // The key after the entry answers the drive-door message; the write is then tried again.
  f.enter(entry("P", "1", "1") + "x");
  // 92 bytes is the header and one record, 2 x 46; a retry that added a second copy would give
  // 138.
  EXPECT_EQ(f.r.file().size(), 92u);
  EXPECT_EQ(f.r.nextRecord(), 3);
  EXPECT_EQ(f.r.record(2), recordBytes(inv("P", 3, 14, 91, 125.5, 1, "BROKER CHECK")));
}

}  // namespace
}  // namespace qb::test
