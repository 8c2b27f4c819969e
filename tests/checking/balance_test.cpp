// Checkbook balancing driven through key scripts: the three screens as drawn, how each kind
// counts, the answers and corrections written to the file, the refused values and where they
// are edited again, the ways out and what each leaves in the header.
#include "checking/balance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "foundation/kit/navigation.h"
#include "foundation/files/records.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/harness.h"
#include "tests/support/screen_run.h"

namespace qb {
namespace {

using test::fillForm;
using test::Harness;
using test::RunEnd;
using test::Txn;
using test::txn;

const std::string kNeverBalanced(8, '\0');

// Field widths of the two line forms, in editing order (the answer first).
const std::vector<int> kCheckLineWidths = {1, 2, 2, 2, 4, 25, 10};
const std::vector<int> kOtherLineWidths = {1, 2, 2, 2, 25, 10};

// The opening screen answered Y, with the statement figure typed into its ten columns.
std::string opening(const std::string& figure) {
  std::string padded = figure;
  padded.resize(10, ' ');
  return "y" + padded + "{Enter}";
}

std::string padded25(const std::string& text) {
  std::string t = text;
  t.resize(25, ' ');
  return t;
}

std::string checkingFileWith(const std::vector<Txn>& txns, double balance,
                             const std::string& lastBalanced) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(txns.size() + 2);
  header.lastCheckNumber = 7;
  header.minimumBalance = 25;
  header.balance = balance;
  header.lastBalancedDate = lastBalanced;
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(test::recordOf(t));
  return test::transactionFile(header, records);
}

// One balancing of account 1 over a checking file built in a fresh directory.
struct BalanceRun : test::ScreenRun {
  Next result = Next::Quit;
  std::string before;  // the checking file as written by the test

  explicit BalanceRun(const std::vector<Txn>& txns, double balance = 0.0,
                      const std::string& lastBalanced = kNeverBalanced) {
    before = checkingFileWith(txns, balance, lastBalanced);
    h.writeFile("CHECK1.DAT", before);
    h.writeFile("GROUP1.DAT", test::namesFileBytes({}));
  }
  RunEnd balance(const std::string& keys) {
    h.type(keys);
    return h.run([this](Session& s) { result = balanceCheckbook(s); });
  }
  std::string file() const { return h.readFile("CHECK1.DAT"); }
  // The record of display number n (file record n + 1).
  TransactionRecord record(int n) const {
    return unpackRecord(reinterpret_cast<const uint8_t*>(file().data()) + n * 46);
  }
  std::string recordBytes(const std::string& bytes, int n) const {
    return bytes.substr(n * 46, 46);
  }
  FileHeaderRecord header() const {
    return unpackFileHeader(reinterpret_cast<const uint8_t*>(file().data()));
  }
  std::string row(int r, int k = -1) const { return shown(r, 1, 80, k); }
  // The two figures of the result screen.
  std::string checkbookFigure(int k = -1) const { return shown(11, 26, 30, k); }
  std::string statementFigure(int k = -1) const { return shown(13, 26, 30, k); }
};

std::string checkbook(const std::string& figure) { return "CHECKBOOK BALANCE= $" + figure; }
std::string statement(const std::string& figure) { return "STATEMENT BALANCE= $" + figure; }

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST(BalancingScreens, OpeningWalkAndResultAsDrawn) {
  BalanceRun r({txn("C", 12, 1, 90, 100, 101, 1, "GROCER"),
                txn("D", 1, 15, 91, 1234.5, 0, 0, "PAYDAY", " ")},
               0.0, "11-30-26");
  r.balance("{Dump}" + opening("") + "{Dump}y{Enter}{Dump}y{Enter}{Dump}");
  ASSERT_EQ(r.snapshots.size(), 4u);

  EXPECT_EQ(r.shown(6, 29, 27, 0), "CHECKBOOK BALANCING PROGRAM");
  EXPECT_EQ(r.shown(7, 29, 27, 0), "Date Account Last Balanced:");
  EXPECT_EQ(r.shown(9, 38, 8, 0), "11-30-26");
  EXPECT_EQ(r.shown(12, 22, 41, 0), "Have you entered all transactions such as");
  EXPECT_EQ(r.shown(13, 23, 39, 0), "interest and service charges? (Y/N) [ ]");
  EXPECT_EQ(r.shown(20, 19, 49, 0), "Enter the statement ending balance: $[          ]");
  EXPECT_EQ(r.shown(1, 1, 3, 0), "\xC9\xCD\xCD");  // framed
  r.expectCursor(13, 60, 0);

  // The walk: no frame, the questions, the headings and the rule, then the line.
  EXPECT_EQ(r.row(1, 1), blanks(28) + "CHECKBOOK BALANCING PROGRAM" + blanks(25));
  EXPECT_EQ(r.shown(5, 12, 59, 1), "Does the bank statement reflect this transaction? (Y/N) [ ]");
  EXPECT_EQ(r.shown(6, 12, 49, 1), "Use cursor keys to edit the transaction if needed");
  EXPECT_EQ(r.row(13, 1),
            "RECORD   TRANSA'N      CHECK           REMARKS" + blanks(24) + "AMOUNT" + blanks(4));
  EXPECT_EQ(r.row(14, 1), "NUMBER     DATE        NUMBER" + blanks(51));
  EXPECT_EQ(r.row(15, 1), std::string(80, '\xDC'));
  EXPECT_EQ(r.row(17, 1), "    1    12/ 1/90       101       " + padded25("GROCER") + blanks(6) +
                              "$    100.00" + blanks(4));
  r.expectCursor(5, 69, 1);
  EXPECT_EQ(r.row(17, 2), "    2     1/15/91      DEPOSIT    " + padded25("PAYDAY") + blanks(6) +
                              "$   1234.50" + blanks(4));

  EXPECT_EQ(r.shown(6, 27, 27, 3), "CHECKBOOK BALANCING PROGRAM");
  EXPECT_EQ(r.shown(8, 27, 27, 3), "Date Account Last Balanced:");
  EXPECT_EQ(r.shown(9, 36, 8, 3), "11-30-26");
  EXPECT_EQ(r.checkbookFigure(3), checkbook("   1134.50"));
  EXPECT_EQ(r.statementFigure(3), statement("      0.00"));
  EXPECT_EQ(r.shown(16, 26, 17, 3), "CHOOSE A FUNCTION");
  EXPECT_EQ(r.shown(18, 27, 32, 3), "1. Consider the account balanced");
  EXPECT_EQ(r.shown(19, 27, 30, 3), "2. Go to Checking Account Menu");
  EXPECT_EQ(r.shown(20, 30, 23, 3), "to recheck transactions");
  EXPECT_EQ(r.shown(22, 26, 33, 3), "[ ] Make a selection, press Enter");
  r.expectCursor(22, 27, 3);

  // An account never balanced shows its stored NULs (blank cells) on both screens.
  BalanceRun never({});
  never.balance("{Dump}" + opening("") + "{Dump}");
  ASSERT_EQ(never.snapshots.size(), 2u);
  EXPECT_EQ(never.shown(9, 38, 8, 0), kNeverBalanced);
  EXPECT_EQ(never.shown(9, 36, 8, 1), kNeverBalanced);
}

TEST(BalancingWalk, EachKindCountsWithItsSignAnsweredYOrN) {
  struct Case {
    const char* kind;
    const char* slot;  // columns 24-30 of the line
    const char* answer;
    const char* checkbook;
    const char* statement;  // from 1000.00
  };
  const Case cases[] = {
      {"C", " 101   ", "y", "    -40.00", "   1000.00"},
      {"C", " 101   ", "n", "    -40.00", "    960.00"},
      {"W", "WTHDRWL", "y", "    -40.00", "   1000.00"},
      {"W", "WTHDRWL", "n", "    -40.00", "    960.00"},
      {"D", "DEPOSIT", "y", "     40.00", "   1000.00"},
      {"D", "DEPOSIT", "n", "     40.00", "   1040.00"},
      {"R", "CREDIT ", "Y", "     40.00", "   1000.00"},
      {"R", "CREDIT ", "N", "     40.00", "   1040.00"},
      {"I", "INTERST", "y", "     40.00", "   1000.00"},
      {"I", "INTERST", "n", "     40.00", "   1040.00"},
      {"T", "TRANSFR", "y", "     40.00", "   1000.00"},
      {"T", "TRANSFR", "n", "     40.00", "   1040.00"},
      // A letter the kind table does not know: seven blanks, counted as added.
      {"X", "       ", "y", "     40.00", "   1000.00"},
      {"X", "       ", "n", "     40.00", "   1040.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.answer);
    BalanceRun r({txn(c.kind, 3, 4, 91, 40, 101, 2, "ITEM")});
    r.balance(opening("1000") + "{Dump}" + c.answer + "{Enter}{Dump}");
    ASSERT_EQ(r.snapshots.size(), 2u);
    EXPECT_EQ(r.shown(17, 24, 7, 0), c.slot);
    EXPECT_EQ(r.checkbookFigure(1), checkbook(c.checkbook));
    EXPECT_EQ(r.statementFigure(1), statement(c.statement));
    // Only the answer changed, stored in capitals.
    std::string expected = r.recordBytes(r.before, 1);
    expected[8] = static_cast<char>(c.answer[0] & 0xDF);
    EXPECT_EQ(r.recordBytes(r.file(), 1), expected);
  }
}

TEST(BalancingWalk, DeletedCashBudgetAndVerifiedRecordsAreNotShown) {
  const std::vector<Txn> txns = {
      txn("Z", 1, 1, 91, 900, 0, 1, "DELETED"),
      txn("P", 1, 2, 91, 800, 0, 1, "CASH", "N", "N"),
      txn("B", 1, 3, 91, 700, 0, 1, "BUDGET", " ", "N"),
      txn("C", 1, 4, 91, 60, 102, 1, "CLEARED", "N", "Y"),
      txn("D", 1, 5, 91, 500, 0, 0, "PAYDAY", " "),
  };
  BalanceRun r(txns);
  r.balance(opening("300") + "{Dump}n{Enter}{Dump}");
  ASSERT_EQ(r.snapshots.size(), 2u);
  EXPECT_EQ(r.shown(17, 1, 5, 0), "    5");  // the first line shown is the deposit
  // The verified check counts in the checkbook balance only; Z, P and B in neither.
  EXPECT_EQ(r.checkbookFigure(1), checkbook("    440.00"));
  EXPECT_EQ(r.statementFigure(1), statement("    800.00"));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(r.recordBytes(r.file(), n), r.recordBytes(r.before, n));

  // With nothing left unverified the opening screen leads straight to the result screen.
  BalanceRun done({txns[0], txns[1], txns[2], txns[3]});
  done.balance(opening("1 250") + "{Dump}");
  ASSERT_EQ(done.snapshots.size(), 1u);
  EXPECT_EQ(done.checkbookFigure(0), checkbook("    -60.00"));
  EXPECT_EQ(done.statementFigure(0), statement("   1250.00"));
}

TEST(BalancingOpening, TheStatementFigureIsReadAsTyped) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"", "      0.00"}, Case{"-250.5", "   -250.50"},
                        Case{"1 250", "   1250.00"}, Case{"12.345", "     12.35"}}) {
    SCOPED_TRACE(c.typed);
    BalanceRun r({});
    r.balance(opening(c.typed) + "{Dump}");
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_EQ(r.statementFigure(0), statement(c.shown));
  }
}

TEST(BalancingOpening, AnyAnswerButYLeavesWithNothingWritten) {
  for (const char* keys : {"{Esc}", "n{Enter}", "N1000{Enter}", "x{Enter}", "{Home}", "{PgDn}",
                           "{Tab}1000      {Esc}"}) {
    SCOPED_TRACE(keys);
    BalanceRun r({txn("C", 1, 4, 91, 60, 102, 1, "RENT")}, 10.0, "11-30-26");
    EXPECT_EQ(r.balance(keys), RunEnd::Returned);
    EXPECT_EQ(r.result, Next::CheckingMenu);
    EXPECT_EQ(r.file(), r.before);
  }
}

TEST(BalancingWalk, CorrectionsOnTheLineAreWrittenWithTheAnswer) {
  BalanceRun r(
      {txn("C", 12, 1, 90, 100, 101, 3, "GROCER", "Y"),
       txn("D", 12, 2, 90, 500, 0, 0, "PAYDAY", " "), txn("W", 12, 3, 90, 40, 0, 4, "ATM")},
      360.0, "11-30-26");
  // The check: a check number of 0 is refused first, then every field is corrected.
  r.balance(opening("1000") + fillForm(kCheckLineWidths, {"y", "11", "30", "89", "0"}) + "{Dump}" +
            fillForm({4, 25, 10}, {"202", "NEW PAYEE", "150"}) + "{Dump}" +
            fillForm(kOtherLineWidths, {"n", "", "5", "", "SALARY", "450.25"}) + "{Esc}");
  ASSERT_EQ(r.snapshots.size(), 2u);
  EXPECT_EQ(r.shown(23, 31, 24, 0), "Enter valid check number");
  r.expectCursor(17, 25, 0);
  EXPECT_EQ(r.shown(23, 31, 24, 1), blanks(24));  // cleared for the next line

  const TransactionRecord check = r.record(1);
  EXPECT_EQ(check.kind, "C");
  EXPECT_EQ(check.verifiedFlag, "Y");
  EXPECT_EQ(check.month, 11);
  EXPECT_EQ(check.day, 30);
  EXPECT_EQ(check.year, 89);
  EXPECT_EQ(check.checkNumber, 202);
  EXPECT_EQ(check.remarks, padded25("NEW PAYEE"));
  EXPECT_EQ(check.amount, 150.0);
  EXPECT_EQ(check.taxFlag, "Y");  // carried through
  EXPECT_EQ(check.group, 3);

  const TransactionRecord deposit = r.record(2);
  EXPECT_EQ(deposit.verifiedFlag, "N");
  EXPECT_EQ(deposit.month, 12);
  EXPECT_EQ(deposit.day, 5);
  EXPECT_EQ(deposit.remarks, padded25("SALARY"));
  EXPECT_EQ(deposit.amount, 450.25);
  EXPECT_EQ(deposit.checkNumber, 0);

  // Esc on the withdrawal: it stays as it was, and the header already holds both corrections.
  EXPECT_EQ(r.result, Next::CheckingMenu);
  EXPECT_EQ(r.recordBytes(r.file(), 3), r.recordBytes(r.before, 3));
  const FileHeaderRecord header = r.header();
  EXPECT_DOUBLE_EQ(header.balance, 360.0 - 50.0 - 49.75);
  EXPECT_EQ(header.lastBalancedDate, "11-30-26");
  EXPECT_EQ(header.nextRecord, 5);
  EXPECT_EQ(header.lastCheckNumber, 7);
  EXPECT_EQ(header.minimumBalance, 25);
}

TEST(BalancingWalk, RefusedValuesAreEditedAgainAtTheirField) {
  struct Case {
    const char* kind;
    std::string keys;
    int column;  // of the cursor; row 5 is the answer, row 17 the line
    bool checkNumberMessage;
  };
  const std::vector<Case> cases = {
      {"C", "x{Enter}", 69, false},
      {"C", "{Home}", 69, false},
      {"C", "{PgUp}", 69, false},
      {"C", "{PgDn}", 69, false},
      {"C", fillForm(kCheckLineWidths, {"y", "13"}), 10, false},
      {"C", fillForm(kCheckLineWidths, {"y", "", "32"}), 13, false},
      {"C", fillForm(kCheckLineWidths, {"y", "", "", "0"}), 16, false},
      {"C", fillForm(kCheckLineWidths, {"y", "", "", "", " "}), 25, true},
      {"C", fillForm(kCheckLineWidths, {"y", "", "", "", "-3"}), 25, true},
      {"C", fillForm(kCheckLineWidths, {"y", "", "", "", "", "", "0"}), 67, false},
      {"C", fillForm(kCheckLineWidths, {"y", "", "", "", "", "", "-5"}), 67, false},
      {"D", fillForm(kOtherLineWidths, {"n", "", "0"}), 13, false},
      {"D", fillForm(kOtherLineWidths, {"n", "", "", "", "", " "}), 67, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.keys);
    BalanceRun r({txn(c.kind, 12, 1, 90, 100, 101, 1, "GROCER")}, 0.0, "11-30-26");
    EXPECT_EQ(r.balance(opening("1000") + c.keys), RunEnd::KeysExhausted);
    EXPECT_TRUE(r.dataError());
    r.expectCursor(c.column == 69 ? 5 : 17, c.column);
    EXPECT_EQ(r.shown(23, 31, 24), c.checkNumberMessage ? "Enter valid check number" : blanks(24));
    EXPECT_EQ(r.file(), r.before);  // nothing written until the line passes
  }
}

TEST(BalancingWalk, FieldsLeftAsShownKeepTheStoredValues) {
  // A five-digit check number shows cut to its four columns, and an amount too wide for the
  // template after a "%": neither may be read back into the record.
  BalanceRun r({txn("C", 12, 6, 90, 12345678.5, 12345, 1, "BIG CHECK"),
                txn("C", 12, 7, 90, 23456789.25, 23456, 1, "BIGGER")});
  r.balance(opening("") + "{Dump}y{Enter}" + fillForm(kCheckLineWidths, {"n", "", "", "", "9876"}) +
            "{Esc}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.shown(17, 25, 4, 0), "1234");
  EXPECT_EQ(r.shown(17, 66, 13, 0), "$%12345678.50");

  std::string expected = r.recordBytes(r.before, 1);
  expected[8] = 'Y';
  EXPECT_EQ(r.recordBytes(r.file(), 1), expected);
  // A field typed in takes what was typed; the amount left alone keeps its value.
  const TransactionRecord second = r.record(2);
  EXPECT_EQ(second.checkNumber, 9876);
  EXPECT_EQ(second.amount, 23456789.25);
  EXPECT_EQ(second.verifiedFlag, "N");
}

TEST(BalancingWalk, EscKeepsTheAnswersGivenAndAHeaderThatMatchesTheRecords) {
  // The header balance agrees with the records: -100 + 500 - 40.
  BalanceRun r(
      {txn("C", 12, 1, 90, 100, 101, 1, "GROCER"), txn("D", 12, 2, 90, 500, 0, 0, "PAYDAY", " "),
       txn("W", 12, 3, 90, 40, 0, 1, "ATM")},
      360.0, "11-30-26");
  r.balance(opening("1000") + fillForm(kCheckLineWidths, {"y", "", "", "", "", "", "150"}) +
            "n{Enter}{Esc}");
  EXPECT_EQ(r.result, Next::CheckingMenu);
  EXPECT_EQ(r.record(1).verifiedFlag, "Y");
  EXPECT_EQ(r.record(1).amount, 150.0);
  EXPECT_EQ(r.record(2).verifiedFlag, "N");
  EXPECT_EQ(r.recordBytes(r.file(), 3), r.recordBytes(r.before, 3));
  const FileHeaderRecord header = r.header();
  EXPECT_DOUBLE_EQ(header.balance, -150.0 + 500.0 - 40.0);
  EXPECT_EQ(header.lastBalancedDate, "11-30-26");

  // Esc on the first line writes nothing at all.
  BalanceRun first({txn("C", 12, 1, 90, 100, 101, 1, "GROCER")}, -100.0);
  first.balance(opening("1000") + "y{Esc}");
  EXPECT_EQ(first.result, Next::CheckingMenu);
  EXPECT_EQ(first.file(), first.before);
}

TEST(BalancingResult, EveryWayOutStoresTheCheckbookBalanceAndOnlyChoiceOneTheDate) {
  struct Case {
    const char* keys;
    const char* date;
  };
  for (const Case& c : {Case{"1{Enter}", "12-22-26"}, Case{"2{Enter}", "11-30-26"},
                        Case{"{Esc}", "11-30-26"}, Case{"x{Enter}", "11-30-26"}}) {
    SCOPED_TRACE(c.keys);
    // A header balance gone stale (999) is set to what the records add up to.
    BalanceRun r({txn("C", 12, 1, 90, 100, 101, 1, "GROCER", "N", "Y"),
                  txn("D", 12, 2, 90, 500, 0, 0, "PAYDAY", " ")},
                 999.0, "11-30-26");
    EXPECT_EQ(r.balance(opening("0") + "y{Enter}" + c.keys), RunEnd::Returned);
    EXPECT_EQ(r.result, Next::CheckingMenu);
    const FileHeaderRecord header = r.header();
    EXPECT_EQ(header.balance, 400.0);
    EXPECT_EQ(header.lastBalancedDate, c.date);
    EXPECT_EQ(header.nextRecord, 4);
    EXPECT_EQ(header.lastCheckNumber, 7);
    EXPECT_EQ(header.minimumBalance, 25);
  }
}

TEST(BalancingResult, BooksThatAgreeWithTheBankShowTheTwoFiguresEqual) {
  // Cleared earlier: the deposit and the check. Still outstanding at the bank: the withdrawal,
  // so the statement ends at 500 - 100.
  BalanceRun r({txn("D", 12, 1, 90, 500, 0, 0, "PAYDAY", " ", "Y"),
                txn("C", 12, 2, 90, 100, 101, 1, "GROCER", "N", "Y"),
                txn("W", 12, 3, 90, 40, 0, 1, "ATM")});
  r.balance(opening("400") + "N{Enter}{Dump}");
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.checkbookFigure(0), checkbook("    360.00"));
  EXPECT_EQ(r.statementFigure(0), statement("    360.00"));
}

TEST(BalancingFailures, AnAnswerThatCannotBeWrittenLeavesTheFileAsItWas) {
  Harness h;
  h.writeFile("CHECK1.DAT", checkingFileWith({txn("C", 12, 1, 90, 100, 101, 1, "GROCER")}, -100.0,
                                             kNeverBalanced));
  h.writeFile("GROUP1.DAT", test::namesFileBytes({}));
  const std::string before = h.readFile("CHECK1.DAT");
  FaultyStorage faulty{h.storage};
  faulty.failOnName("check1", code::DiskFull, FaultyStorage::Op::Write);
  Session session{h.platformOver(faulty)};
  bool unwoundToMainMenu = false;
  // The key after the corrected line answers the DISK FULL message.
  h.type(opening("0") + fillForm(kCheckLineWidths, {"y", "", "", "", "", "", "150"}) + "{Dump}x");
  h.run([&](Session&) {
    try {
      balanceCheckbook(session);
    } catch (const Unwind& u) {
      unwoundToMainMenu = u.to == Next::MainMenu;
    }
  });
  EXPECT_TRUE(unwoundToMainMenu);
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_NE(h.dumps[0].find("DISK FULL"), std::string::npos);
  EXPECT_EQ(h.readFile("CHECK1.DAT"), before);
}

}  // namespace
}  // namespace qb
