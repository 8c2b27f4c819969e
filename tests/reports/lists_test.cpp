// The tax deduction list and the unpaid-bills list: which records each takes, their lines on
// disk byte for byte, and the files open after the unpaid-bills list however it ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/files/records.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

const std::string kCrLf = "\r\n";
const std::string kDonePrompt =
    " Done. Home for Main Menu, Esc for submenu, PgUp for previous page";
// Printer and disk cannot page back.
const std::string kPaperDonePrompt = " Done. Home for Main Menu, Esc for submenu  ";

// ---------------------------------------------------------------- tax deduction list

const std::string kTaxTitle = "  TAX DEDUCTIBLE PURCHASES REPORT";
const std::string kTaxHeading1 =
    " RECORD  TRANSACTION  CHECK  PURCHASE          REMARKS              TRANSACTION";
const std::string kTaxHeading2 =
    " NUMBER     DATE       NO.    GROUP" + std::string(34, ' ') + "AMOUNT";

std::string taxLine(int n, const Txn& t) {
  return right(std::to_string(n), 4) + std::string(6, ' ') + date(t.month, t.day, t.year) + "   " +
         left(checkText(t), 7) + "    " + pad2(t.group) + "     " + left(t.remarks, 25) + "   " +
         money(t.amount, 11);
}

TEST(TaxList, TakesTaxFlaggedSpendingAndCreditsOfThePeriod) {
  const std::vector<Txn> txns = {
      txn("C", 1, 5, 90, 25.50, 101, 3, "DOCTOR", "Y"),        // listed
      txn("D", 1, 6, 90, 500.00, 0, 0, "SALARY", "Y"),         // deposits never
      txn("I", 1, 7, 90, 1.25, 0, 0, "INTEREST", "Y"),         // interest never
      txn("R", 1, 8, 90, 10.00, 0, 4, "REFUND", "Y"),          // credits are
      txn("P", 1, 9, 90, 12.34, 0, 2, "PHARMACY", "Y"),        // listed
      txn("W", 1, 10, 90, 40.00, 0, 5, "CASH FOR FEES", "Y"),  // listed
      txn("C", 1, 11, 90, 99.00, -7, 1, "NOT DEDUCTIBLE"),     // flag N
      txn("B", 1, 12, 90, 75.00, 0, 1, "BUDGET", "Y"),         // not spending
      txn("Z", 1, 13, 90, 5.00, 0, 1, "DELETED", "Y"),         // deleted
      txn("C", 2, 1, 91, 60.00, 102, 1, "NEXT YEAR", "Y"),     // after the period
      txn("C", 12, 31, 90, 8.00, -103, 6, "LAST DAY", "Y"),    // on the end date
      txn("D", 12, 31, 90, 3.00, 0, 0, "NOT LISTED, LAST"),
  };
  ReportRun run("3{Enter}" + toDisk("tax", "010190123190"), txns, 0, "A:");
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);

  std::string expected =
      listHeading(titleLine(kTaxTitle, 1, 1, 90, 12, 31, 90), kTaxHeading1, kTaxHeading2, kCrLf);
  for (int n : {1, 4, 5, 6, 11}) expected += taxLine(n, txns[static_cast<size_t>(n - 1)]) + kCrLf;
  EXPECT_EQ(run.h.readFile("A:TAX.QWP"), expected);
  // The last record, not listed, still ends the report with its prompt.
  EXPECT_EQ(run.h.rowText(24).substr(0, 44), kPaperDonePrompt);
}

TEST(TaxList, ScreenPageEndsWithTheDonePromptAndItsAnswers) {
  const std::vector<Txn> txns = {txn("C", 1, 5, 90, 25.50, 101, 3, "DOCTOR", "Y")};
  ReportRun run("3{Enter}{Enter}{Dump}{PgDn}{Dump}{Esc}", txns);
  ASSERT_EQ(run.run(), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::ReportsMenu);
  ASSERT_EQ(run.h.dumps.size(), 2u);
  for (const std::string& dump : run.h.dumps) {
    const auto rows = dumpRows(dump);
    EXPECT_EQ(trimmed(rows[0]), trimmed(titleLine(kTaxTitle)));
    EXPECT_EQ(trimmed(rows[5]), trimmed(taxLine(1, txns[0])));
    // Another answer than Home or Esc leaves the prompt waiting.
    EXPECT_EQ(trimmed(rows[23]), kDonePrompt);
  }
  ReportRun home("3{Enter}{Enter}{Home}", txns);
  home.run();
  EXPECT_EQ(home.result, Next::MainMenu);
}

// ---------------------------------------------------------------- unpaid bills

const std::string kBillsTitle = "    UNPAID BILLS FOR ALL ACCOUNTS";
const std::string kBillsHeading1 =
    " REC    DUE   RECURRING  PUR  ACCOUNT         REMARKS                AMOUNT";
const std::string kBillsHeading2 = " NO.    DATE      ?      GRP  NUMBER";

// A bill: its recurrence in the tax flag, its paying account in the check number.
Txn bill(int month, int day, int year, double amount, int account, int group,
         const std::string& remarks, const std::string& recurrence, const std::string& kind = "U") {
  return txn(kind, month, day, year, amount, account, group, remarks, recurrence);
}

std::string billLine(int n, const Txn& b) {
  return right(std::to_string(n), 4) + "  " + date(b.month, b.day, b.year) + "    " + b.tax +
         std::string(6, ' ') + pad2(b.group) + "     " + pad2(b.checkNumber) + "    " +
         left(b.remarks, 25) + " " + money(b.amount, 11) + " ";
}

std::string unpaidFile(const std::vector<Txn>& bills) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(bills.size() + 2);
  std::vector<TransactionRecord> records;
  for (const Txn& b : bills) records.push_back(recordOf(b));
  return transactionFile(header, records);
}

// A run over account 2 as the active account, with `bills` in unpaid.dat.
struct BillsRun : ReportRun {
  BillsRun(const std::string& keys, const std::vector<Txn>& bills) : ReportRun(keys, {}, 0, "A:") {
    selectAccountFiles(h.session.files, 2);
    h.writeFile("A:check2.dat", checkingFile({txn("D", 1, 1, 90, 10)}));
    h.writeFile("A:unpaid.dat", unpaidFile(bills));
  }
  bool accountFilesOpen() const {
    return h.session.files.openTransactionFileName == "check2.dat" &&
           h.session.files.openNamesFileName == "group2.dat" && h.session.files.nextRecord == 3;
  }
};

TEST(UnpaidBillsList, ListsTheBillsOfEveryAccountDueInThePeriod) {
  const std::vector<Txn> bills = {
      bill(1, 20, 90, 45.00, 1, 4, "CAR INSURANCE", "Y"),
      bill(2, 1, 90, 800.00, 2, 5, "RENT", "M"),
      bill(2, 2, 90, 5.00, 1, 1, "PAID ALREADY", "N", "Z"),
      bill(3, 1, 91, 10.00, 1, 1, "AFTER THE PERIOD", "N"),
      bill(6, 30, 90, 1234.56, 10, 12, "TAXES", "N"),
      bill(12, 1, 89, 3.00, 3, 1, "BEFORE, LAST", "Y"),
  };
  BillsRun run("9{Enter}" + toDisk("bills", "010190123190"), bills);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  std::string expected = listHeading(titleLine(kBillsTitle, 1, 1, 90, 12, 31, 90), kBillsHeading1,
                                     kBillsHeading2, kCrLf);
  for (int n : {1, 2, 5}) expected += billLine(n, bills[static_cast<size_t>(n - 1)]) + kCrLf;
  EXPECT_EQ(run.h.readFile("A:BILLS.QWP"), expected);
  EXPECT_EQ(run.h.rowText(24).substr(0, 44), kPaperDonePrompt);
}

TEST(UnpaidBillsList, TheActiveAccountsFilesAreOpenAgainHoweverTheListEnds) {
  const std::vector<Txn> bills = {bill(1, 20, 90, 45.00, 1, 4, "CAR INSURANCE", "Y")};
  struct Case {
    std::string keys;
    std::vector<Txn> bills;
    std::optional<Next> result;
    std::optional<Next> unwoundTo;
  };
  const std::vector<Case> cases = {
      {"9{Enter}{Enter}{Esc}", bills, Next::ReportsMenu, std::nullopt},
      {"9{Enter}{Enter}{Home}", bills, Next::MainMenu, std::nullopt},
      {"9{Enter}{Esc}", bills, Next::MainMenu, std::nullopt},  // Esc on the range form
      // A file without bills ends the list at once, for the checking-account menu.
      {"9{Enter}{Enter}", {}, std::nullopt, Next::CheckingMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    BillsRun run(c.keys, c.bills);
    ASSERT_EQ(run.run(), RunEnd::Returned);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.unwoundTo, c.unwoundTo);
    EXPECT_TRUE(run.accountFilesOpen());
  }
}

}  // namespace
}  // namespace qb::test
