// The investment change and delete programs: identifying a record by its number or by a
// search, the change written with every field it checked, and the delete question; checked
// on the screen, the tones and the bytes of INVEST.DAT.
#include "investments/investment_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/kit/screen.h"
#include "tests/investments/investment_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/form_keys.h"

namespace qb::test {
namespace {

// The identify form: type, record number, month, day, year, amount.
std::string identify(const std::vector<std::string>& values) {
  // A list may stop early, as {"R", "5"} does: the fields after the last value stay as the form
  // shows them.
  return fillForm({1, 4, 2, 2, 2, 10}, values);
}
// The change form: type, month, day, year, amount, remarks, account.
std::string change(const std::vector<std::string>& values) {
  return fillForm({1, 2, 2, 2, 10, 25, 2}, values);
}

// Three purchases share the amount 100, at numbers 1, 3 and 6, so the direction of a search or an
// added date decides which is found. The number typed on the form is the index here plus 1. The
// record in the file is one further on, because the header is record 1: number 4 is kTxns[3] and
// r.record(5).
const std::vector<Txn> kTxns = {
    inv("P", 1, 5, 90, 100, 1, "FIRST BUY"),    inv("S", 2, 1, 90, 40, 1, "SALE ONE"),
    inv("P", 3, 1, 90, 100, 2, "SECOND BUY"),   inv("Z", 4, 1, 90, 75, 2, "GONE"),
    inv("R", 5, 1, 90, 12.34, 1, "REINVESTED"), inv("P", 6, 1, 91, 100, 3, "THIRD BUY"),
};

const std::string kChangeTitle = "INVESTMENT ACCOUNT TRANSACTION CHANGE PROGRAM";

RunEnd changeRun(InvestmentRun& r, const std::string& keys) {
  return r.run(changeInvestments, keys);
}
RunEnd deleteRun(InvestmentRun& r, const std::string& keys) {
  return r.run(deleteInvestments, keys);
}

// The record screen as it shows the record found: type, remarks, date, amount, account.
struct Shown {
  // The values keep their padding, so a comparison also checks how each field is aligned: the
  // amount 12.34 is held as ten characters with five leading blanks.
  std::string kind, remarks, date, amount, account;
  bool operator==(const Shown&) const = default;
};
Shown shownRecord(const Harness& h) {
  return {h.cells(6, 35, 35), h.cells(6, 53, 77), h.cells(7, 29, 36), h.cells(8, 26, 35),
          h.cells(7, 76, 77)};
}
// The screen shows the remarks in a field of 25 columns, so the expected text is padded to that
// width: "SALE ONE" gains 17 blanks.
std::string remarks(const std::string& text) {
  std::string out = text;
  out.resize(25, ' ');
  return out;
}

TEST(InvestmentIdentify, DrawsTheFormBelowTheTitle) {
  InvestmentRun r(accountNames(3), kTxns);
  // With no keys to read, the program draws its first screen and stops at the first field, which
  // leaves the untouched form to check.
  ASSERT_EQ(changeRun(r, ""), RunEnd::KeysExhausted);
  const Harness& h = r.h;
  EXPECT_EQ(h.cells(4, 20, 64), kChangeTitle);
  EXPECT_EQ(h.cells(7, 20, 66), "(F)ee        (P)urchase     (R)ollover Dividend");
  EXPECT_EQ(h.cells(8, 20, 40), "(S)ale       (I)ncome");
  EXPECT_EQ(h.cells(9, 20, 45), "[ ] Enter record type here");
  EXPECT_EQ(h.cells(12, 20, 63), "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?");
  EXPECT_EQ(h.cells(14, 24, 60), "By Record Number from report   [    ]");
  EXPECT_EQ(h.cells(15, 24, 62), "By Date                        MM/DD/YY");
  EXPECT_EQ(h.cells(16, 24, 66), "By Dollar Amount             $ [          ]");
  EXPECT_EQ(h.cells(23, 20, 69), "Use Record Number = [B   ] for backwards searches.");
  EXPECT_EQ(h.screen.cursorRow, 9);
  EXPECT_EQ(h.screen.cursorColumn, 21);
}

TEST(InvestmentIdentify, WaysOfIdentifying) {
  struct Case {
    const char* what;
    std::vector<std::string> form;
    // A negative value stands for a type the form does not take, where no search result is
    // expected.
    int record;  // the transaction shown (from 1), 0 for RECORD NOT FOUND
  };
  // The search cases rest on the order of kTxns. With P and 100, a forward search stops at number
  // 1 and a backward one at number 6, while 03/01/90 picks number 3. In the case without a year,
  // number 1 is found although it is dated 01/05, which shows that the typed month and day were
  // not compared. Number 7 is one past the six transactions, so the amount 40 finds number 2
  // instead.
  const Case cases[] = {
      {"by number, whatever the type typed", {"S", "3"}, 3},
      {"a deleted record by its number", {"P", "4"}, 4},
      {"lower-case type", {"r", "", "", "", "", "12.34"}, 5},
      {"number 0 falls back to the search", {"P", "0", "", "", "", "100"}, 1},
      {"number past the last falls back to the search", {"S", "7", "", "", "", "40"}, 2},
      {"forwards: the first of the type and amount", {"P", "", "", "", "", "100"}, 1},
      {"B: the last of the type and amount", {"P", "B", "", "", "", "100"}, 6},
      {"b in lower case", {"P", "b", "", "", "", "100"}, 6},
      {"the date with its year", {"P", "", "03", "01", "90"}, 3},
      {"a date without a year is no criterion", {"P", "", "03", "01", "", ""}, 1},
      {"the type alone is not searched", {"P"}, 0},
      {"a deleted record is never found by a search", {"Z", "", "", "", "", "75"}, -1},
      {"no match", {"S", "", "", "", "", "41"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvestmentRun r(accountNames(3), kTxns);
    const RunEnd end = changeRun(r, identify(c.form));
    ASSERT_EQ(end, RunEnd::KeysExhausted);
    if (c.record > 0) {
      const Txn& t = kTxns[static_cast<size_t>(c.record - 1)];
      EXPECT_EQ(shownRecord(r.h).kind, t.kind);
      EXPECT_EQ(shownRecord(r.h).remarks, remarks(t.remarks));
      // The 2000 tone is the first of the two that go with RECORD NOT FOUND, so none may sound
      // when a record is shown.
      EXPECT_EQ(std::count(r.h.speaker.tones.begin(), r.h.speaker.tones.end(), Tone{2000, 15}), 0);
      EXPECT_EQ(r.h.cells(4, 20, 64), kChangeTitle);
      EXPECT_EQ(r.h.screen.cursorRow, 6);
      EXPECT_EQ(r.h.screen.cursorColumn, 35);
    } else if (c.record == 0) {
      // RECORD NOT FOUND with its tones, then the program again from its start.
      const std::vector<Tone>& tones = r.h.speaker.tones;
      // The next check steps back two places from the end, which would be undefined with fewer
      // than two tones, so the test must stop here in that case.
      ASSERT_GE(tones.size(), 2u);
      // Just the last two tones are compared, so others sounded earlier in the run do not matter.
      EXPECT_EQ(std::vector<Tone>(tones.end() - 2, tones.end()),
                (std::vector<Tone>{{2000, 15}, {1000, 2}}));
      EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");
    } else {
      // Z is no type of the identify form: the form is edited again without a notice.
      EXPECT_FALSE(r.h.showsDataError());
      EXPECT_EQ(r.h.screen.cursorRow, 9);
    }
  }
}

// The search is read outside any step: an amount too large for its field is a failure of the
// program's run, not of the identify. A record that cannot be read is a record not found.
TEST(InvestmentIdentify, Failures) {
  InvestmentRun big(accountNames(3), kTxns);
  try {
    changeRun(big, identify({"P", "", "", "", "", "9E999"}));
    ADD_FAILURE() << "the amount was read";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::Overflow);
  }

  InvestmentRun r(accountNames(3), kTxns);
  FaultyStorage faulty(r.h.storage);
  Session s(r.h.platformOver(faulty));
  r.h.type(identify({"P", "3"}));
  ASSERT_EQ(r.h.run([&](Session&) {
    openInvestmentFiles(s.files);
    faulty.clearCalls();
    faulty.failOnName("invest", code::FileNotFound, FaultyStorage::Op::Read, 1);
    changeInvestments(s);
  }),
            RunEnd::KeysExhausted);
  EXPECT_EQ(faulty.count(FaultyStorage::Op::Read, "invest"), 1);
  const std::vector<Tone>& tones = r.h.speaker.tones;
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(std::vector<Tone>(tones.end() - 2, tones.end()),
            (std::vector<Tone>{{2000, 15}, {1000, 2}}));
  EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");
}

TEST(InvestmentIdentify, RecordScreenAndEsc) {
  InvestmentRun r(accountNames(3), kTxns);
  ASSERT_EQ(changeRun(r, identify({"R", "5"})), RunEnd::KeysExhausted);
  const Harness& h = r.h;
  EXPECT_EQ(h.cells(6, 3, 52), "Record Type (Blank=Help?)      [R]       For:    [");
  EXPECT_EQ(h.cells(6, 78, 78), "]");
  EXPECT_EQ(h.cells(7, 3, 23), "Record Date  MM/DD/YY");
  EXPECT_EQ(h.cells(7, 44, 78), "Investment Account (0=Help?)   [ 1]");
  EXPECT_EQ(h.cells(8, 3, 36), "Amount              $ [     12.34]");
  EXPECT_EQ(shownRecord(h), (Shown{"R", remarks("REINVESTED"), " 5/ 1/90", "     12.34", " 1"}));

  InvestmentRun esc(accountNames(3), kTxns);
  ASSERT_EQ(changeRun(esc, "{Esc}"), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::InvestmentMenu);
  InvestmentRun del(accountNames(3), kTxns);
  ASSERT_EQ(deleteRun(del, "{Esc}"), RunEnd::Returned);
  EXPECT_EQ(del.result, Next::InvestmentMenu);
}

TEST(InvestmentChange, StoresEveryFieldItChecked) {
  // A purchase of 100.00 in account 1 becomes a sale of 150.00 in account 2 on another date
  // with other remarks; the fields without meaning for investments keep what was read.
  std::vector<Txn> txns = kTxns;
  // The change form has no field for these three, so they get values that differ from the
  // defaults; a change that rebuilt the record from the form alone would lose them.
  txns[0].tax = "Y";
  txns[0].verified = "Q";
  txns[0].checkNumber = 77;
  InvestmentRun r(accountNames(3), txns);
  // Read before the change, since the header must come through it byte for byte.
  const std::string header = r.record(1);
  ASSERT_EQ(
      changeRun(r, identify({"P", "1"}) + change({"s", "07", "04", "92", "150", "NEW NOTE", "2"})),
      RunEnd::KeysExhausted);
  Txn expected = inv("S", 7, 4, 92, 150, 2, "NEW NOTE");
  expected.tax = "Y";
  expected.verified = "Q";
  expected.checkNumber = 77;
  EXPECT_EQ(r.record(2), recordBytes(expected));
  EXPECT_EQ(r.record(1), header);
  // Record 2 is the changed one, txns[0]. Records 3 to 7 are txns[1] to txns[5], hence the n - 2.
  for (int n = 3; n <= 7; ++n)
    EXPECT_EQ(r.record(n), recordBytes(txns[static_cast<size_t>(n - 2)]));
  // The program starts again.
  EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");
}

TEST(InvestmentChange, ADeletedRecordReachedByNumberTakesALiveTypeAgain) {
  InvestmentRun r(accountNames(3), kTxns);
  // The number reaches the record although P was typed and the stored type is Z. The change form
  // then gets a new type and nothing else, so the date, amount, account and remarks must come back
  // as they were.
  ASSERT_EQ(changeRun(r, identify({"P", "4"}) + change({"p"})), RunEnd::KeysExhausted);
  EXPECT_EQ(r.record(5), recordBytes(inv("P", 4, 1, 90, 75, 2, "GONE")));
}

TEST(InvestmentChange, RefusalsAndHelps) {
  struct Case {
    const char* what;
    std::vector<std::string> form;
    int row, column;
  };
  // Each form holds one wrong value, and the empty strings before it keep what the record held, so
  // the cursor position tells which check refused it. With three accounts the last is 3: 5 is
  // refused here, while 4 is accepted further down.
  const Case cases[] = {
      {"type not one of the five", {"Z"}, 6, 35},
      {"month 13", {"", "13"}, 7, 29},
      {"year 0", {"", "", "", "0"}, 7, 35},
      {"amount 0", {"", "", "", "", "0"}, 8, 26},
      {"account two above the last", {"", "", "", "", "", "", "5"}, 7, 76},
      {"account below 0", {"", "", "", "", "", "", "-1"}, 7, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvestmentRun r(accountNames(3), kTxns);
    ASSERT_EQ(changeRun(r, identify({"P", "1"}) + change(c.form)), RunEnd::KeysExhausted);
    EXPECT_TRUE(r.h.showsDataError());
    EXPECT_EQ(r.h.screen.cursorRow, c.row);
    EXPECT_EQ(r.h.screen.cursorColumn, c.column);
    // The whole file is compared, so a refusal may not leave a partly changed record or a changed
    // header.
    EXPECT_EQ(r.file(), investFile(kTxns));
  }

  // A blank type shows the type help in the order F, I, R, P, S.
  InvestmentRun help(accountNames(3), kTxns);
  ASSERT_EQ(changeRun(help, identify({"P", "1"}) + change({" "})), RunEnd::KeysExhausted);
  EXPECT_EQ(help.h.cells(14, 35, 51), "TRANSACTION TYPES");
  const char* lines[] = {"F FEES", "I INCOME", "R INTEREST/DIVIDEND", "P PURCHASE", "S SALE"};
  for (int i = 0; i < 5; ++i) {
    // The lines start at column 35, so the last column is 34 plus the length: "F FEES" has 6
    // characters and ends at column 40. They fill rows 16 to 20.
    const std::string line = lines[i];
    EXPECT_EQ(help.h.cells(16 + i, 35, 34 + static_cast<int>(line.size())), line);
  }
  EXPECT_EQ(help.h.screen.cursorRow, 6);
  EXPECT_EQ(help.h.screen.cursorColumn, 35);

  // Account 0 shows the account list (its first page on this screen); one above the last is
  // accepted.
  InvestmentRun list(accountNames(30), kTxns);
  // Six empty values pass over the fields before the account. Thirty accounts do not fit on one
  // page, so the check on row 15 can tell the first page, which starts at 1, from the second,
  // which starts at 25.
  ASSERT_EQ(changeRun(list, identify({"P", "1"}) + change({"", "", "", "", "", "", "0"})),
            RunEnd::KeysExhausted);
  EXPECT_EQ(list.h.cells(14, 29, 51), "INVESTMENT ACCOUNTS    ");
  EXPECT_EQ(list.h.cells(15, 2, 26), "  1 ACCOUNT 1            ");
  EXPECT_EQ(list.h.screen.cursorRow, 7);
  EXPECT_EQ(list.h.screen.cursorColumn, 76);
  InvestmentRun above(accountNames(3), kTxns);
  ASSERT_EQ(changeRun(above, identify({"P", "1"}) + change({"", "", "", "", "", "", "4"})),
            RunEnd::KeysExhausted);
  // Bytes 11 and 12 of a record hold the account number, low byte first.
  EXPECT_EQ(int16In(above.record(2), 11), 4);
}

// A field left as the record screen shows it keeps the stored value: only what was typed
// changes, here the remarks.
TEST(InvestmentChange, FieldsLeftAsShownKeepTheStoredValues) {
  struct Case {
    const char* what;
    double amount;
    const char* shown;
  };
  const Case cases[] = {
      {"an amount of more than two decimals, shown rounded", 12.345, "     12.35"},
      {"an amount too wide for its field", 12345678.5, "%12345678."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Txn stored = inv("P", 1, 5, 90, c.amount, 2, "FIRST BUY");
    InvestmentRun r(accountNames(3), {stored});
    ASSERT_EQ(changeRun(r, identify({"P", "1"}) + "{Dump}" + change({"", "", "", "", "", "NEW"})),
              RunEnd::KeysExhausted);
    ASSERT_EQ(r.h.dumps.size(), 1u);
    EXPECT_EQ(columns(dumpRows(r.h.dumps[0])[7], 26, 35), c.shown);
    EXPECT_FALSE(r.h.showsDataError());
    Txn expected = stored;
    expected.remarks = "NEW";
    EXPECT_EQ(r.record(2), recordBytes(expected));
    EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");  // the program starts again
  }
}

TEST(InvestmentChange, EscOnTheFormDropsTheEdits) {
  InvestmentRun r(accountNames(3), kTxns);
  // Type S and the digits 0707 are typed over the record before Esc, so there are edits that could
  // wrongly reach the file.
  ASSERT_EQ(changeRun(r, identify({"P", "1"}) + "S0707{Esc}"), RunEnd::KeysExhausted);
  EXPECT_EQ(r.file(), investFile(kTxns));
  EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");
}

TEST(InvestmentDelete, AsksAndMarksTheRecordDeleted) {
  struct Case {
    const char* answer;
    bool deleted;
  };
  // Y in either case deletes; n and a blank both stand for a refusal.
  for (const Case& c : {Case{"Y", true}, Case{"y", true}, Case{"n", false}, Case{" ", false}}) {
    SCOPED_TRACE(c.answer);
    InvestmentRun r(accountNames(3), kTxns);
    // The search for a sale of 40 finds number 2. The dump comes before the answer because the
    // program redraws its first form afterwards, and the question would no longer be on the
    // screen.
    ASSERT_EQ(deleteRun(r, identify({"S", "", "", "", "", "40"}) + "{Dump}" + c.answer + "{Enter}"),
              RunEnd::KeysExhausted);
    const auto rows = dumpRows(r.h.dumps.at(0));
    EXPECT_EQ(columns(rows[3], 20, 66), " INVESTMENT ACCOUNT TRANSACTION DELETE PROGRAM ");
    EXPECT_EQ(columns(rows[10], 15, 70),
              "This record will be deleted.  Are you sure (Y or N)? [ ]");
    const Colors& colors = r.h.session.screen.colors;
    // Column 21 is the first letter of the title, after the blank at column 20. The delete title
    // is drawn in the alert colours.
    EXPECT_EQ(r.h.attrAt(4, 21), attributeFor(colors.alertColor, colors.alertBackground));

    std::string expected = investFile(kTxns);
    // Number 2 starts at byte 92, after the header and number 1. A delete changes the type byte
    // alone, so the rest of the record stays readable.
    if (c.deleted) expected[46 * 2] = 'Z';
    EXPECT_EQ(r.file(), expected);
    // The delete program starts again in every case.
    EXPECT_EQ(r.h.cells(9, 20, 45), "[ ] Enter record type here");
  }
}

}  // namespace
}  // namespace qb::test
