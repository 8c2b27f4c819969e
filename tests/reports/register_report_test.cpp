// What the check register computes: the running balance over the whole file, both banks of
// totals, the deposits-only form, the warning colours and the balance written to the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/mbf.h"
#include "foundation/files/records.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

std::string trimmed(const std::string& row) {
  const size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}

std::vector<std::string> totals(const Harness& h) {
  std::vector<std::string> out;
  for (int r = 6; r <= 11; ++r) out.push_back(trimmed(h.rowText(r)).substr(11));
  return out;
}

std::vector<std::string> expectedTotals(const Figures& f) {
  std::vector<std::string> out;
  for (size_t i = 0; i < 6; ++i)
    out.push_back(totalsRow(kTotalsLabels[i], f.period[i], f.account[i]));
  return out;
}

double headerBalance(const ReportRun& run) {
  const std::string file = run.checkFile();
  return mbfAt(reinterpret_cast<const uint8_t*>(file.data()), hdr::balance);
}

// A register with every kind, the period taking February only.
const std::vector<Txn> kMixed = {
    txn("D", 1, 5, 90, 1000, 0, 0, "SALARY", " "),
    txn("C", 1, 20, 90, 200, 101, 3, "RENT", "Y"),
    txn("C", 2, 1, 90, 50.25, 102, 4, "GROCER", "N", "Y"),  // on the start date
    txn("W", 2, 10, 90, 40, 0, 2, "ATM"),
    txn("P", 2, 11, 90, 12.5, 0, 4, "LUNCH", "N", "Y"),
    txn("B", 2, 12, 90, 300, 0, 4, "FOOD BUDGET", " ", "Y"),
    txn("Z", 2, 13, 90, 999, 103, 1, "DELETED"),
    txn("I", 2, 15, 90, 3.1, 0, 0, "INTEREST", " "),
    txn("R", 2, 28, 90, 20, 0, 4, "REFUND"),  // on the end date
    txn("T", 2, 20, 90, 5, 0, 0, "MOVED", " "),
    txn("U", 2, 21, 90, 7, 1, 4, "NOT A REGISTER KIND"),  // shown by its letter, counted nowhere
    txn("D", 3, 1, 90, 500, 0, 0, "SALARY", " "),         // after the end date
};

TEST(RegisterReport, BalanceRunsFromTheFirstRecordAndBanksSplitByPeriod) {
  ReportRun run("1{Enter}" + rangeKeys("020190022890", "") + "{Dump}{Enter}", kMixed);
  run.h.writeFile("check1.dat", checkingFile(kMixed, 0, 12345.0));
  run.run();
  ASSERT_EQ(run.h.dumps.size(), 1u);
  const auto page = dumpRows(run.h.dumps[0]);
  // Records before the start date are counted into the balance but not listed; P and B
  // repeat the balance; T moves it; Z is neither listed nor counted.
  std::vector<std::string> expected = {
      trimmed(registerLine(3, kMixed[2], 749.75)),  trimmed(registerLine(4, kMixed[3], 709.75)),
      trimmed(registerLine(5, kMixed[4], 709.75)),  trimmed(registerLine(6, kMixed[5], 709.75)),
      trimmed(registerLine(8, kMixed[7], 712.85)),  trimmed(registerLine(9, kMixed[8], 732.85)),
      trimmed(registerLine(10, kMixed[9], 737.85)), trimmed(registerLine(11, kMixed[10], 737.85)),
  };
  std::vector<std::string> shown;
  for (int r = 6; r <= 22; ++r) {
    if (!trimmed(page[static_cast<size_t>(r - 1)]).empty())
      shown.push_back(trimmed(page[static_cast<size_t>(r - 1)]));
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(shown[0].substr(14, 7), " 102   ");
  EXPECT_EQ(shown[3].substr(14, 7), "BUDGET ");
  EXPECT_EQ(shown[7].substr(14, 7), "U      ");

  // Period: credits 20, interest 3.10, withdrawal 40, check 50.25, cash 12.50; B and T in no
  // total. Account: everything but B, T and Z, whatever the date.
  EXPECT_EQ(totals(run.h),
            expectedTotals(Figures{{20, 3.1, 40, 50.25, 12.5, 20 + 3.1 - 40 - 50.25},
                                   {1520, 3.1, 40, 250.25, 12.5, 1520 + 3.1 - 40 - 250.25}}));
  EXPECT_DOUBLE_EQ(headerBalance(run), 1520 + 3.1 - 40 - 250.25);
}

TEST(RegisterReport, DepositsOnlyListsDepositsWithTheWholeRegistersBalance) {
  const std::vector<Txn> txns = {
      txn("D", 1, 2, 90, 100, 0, 0, "A", " "), txn("C", 1, 3, 90, 30, 101, 1, "B"),
      txn("W", 1, 4, 90, 10, 0, 1, "C"), txn("R", 1, 5, 90, 50, 0, 1, "D"),
      txn("I", 1, 6, 90, 1, 0, 0, "E", " ")};
  ReportRun run("6{Enter}{Enter}{Dump}{Enter}", txns);
  run.run();
  ASSERT_EQ(run.h.dumps.size(), 1u);
  // The last record is not listed but still ends the page.
  const std::string dump = run.h.dumps[0];
  EXPECT_NE(dump.find(trimmed(registerLine(1, txns[0], 100))), std::string::npos);
  EXPECT_NE(dump.find(trimmed(registerLine(4, txns[3], 110))), std::string::npos);
  EXPECT_EQ(dump.find("WTHDRWL"), std::string::npos);
  EXPECT_EQ(dump.find("INTERST"), std::string::npos);
  EXPECT_EQ(totals(run.h),
            expectedTotals(Figures{{150, 0, 0, 0, 0, 150}, {150, 1, 10, 30, 0, 111}}));
}

TEST(RegisterReport, LinesBelowTheMinimumInWarningColours) {
  const std::vector<Txn> txns = {
      txn("D", 1, 2, 90, 500, 0, 0, "PAY", " "), txn("C", 1, 3, 90, 450, 101, 1, "CAR"),
      txn("C", 1, 4, 90, 1284.56, 102, 1, "MORE"), txn("D", 1, 5, 90, 2000, 0, 0, "PAY", " ")};
  ReportRun run("1{Enter}{Enter}", txns, /*minimum=*/100);
  run.h.session.screen.colors.alertColor = 14;
  run.h.session.screen.colors.alertBackground = 4;
  run.run();
  const uint8_t normal = 0x07, alert = 0x4E;
  for (int column : {1, 40, 79}) {
    EXPECT_EQ(run.h.attrAt(6, column), normal);
    EXPECT_EQ(run.h.attrAt(7, column), alert);  // 50.00 below 100
    EXPECT_EQ(run.h.attrAt(8, column), alert);
    EXPECT_EQ(run.h.attrAt(9, column), normal);
  }
  // A negative balance: the minus sign before the dollar sign.
  EXPECT_EQ(run.h.rowText(8).substr(67, 12), "   -$1234.56");
  EXPECT_EQ(run.h.attrAt(24, 2), normal);
}

TEST(RegisterReport, TotalsPageRewritesTheHeaderBalanceEachTime) {
  ReportRun run("2{Enter}{Enter}",
                {txn("D", 1, 2, 90, 80, 0, 0, "", " "), txn("C", 1, 3, 90, 30, 9, 1)});
  run.h.writeFile("check1.dat", checkingFile({txn("D", 1, 2, 90, 80, 0, 0, "", " "),
                                              txn("C", 1, 3, 90, 30, 9, 1)},
                                             25, 999.0));
  run.run();
  EXPECT_DOUBLE_EQ(headerBalance(run), 50.0);
  EXPECT_DOUBLE_EQ(run.h.session.files.balance, 50.0);
  // The header's other values stay as they were.
  const FileHeaderRecord header =
      unpackFileHeader(reinterpret_cast<const uint8_t*>(run.checkFile().data()));
  EXPECT_EQ(header.minimumBalance, 25);
  EXPECT_EQ(header.lastCheckNumber, 7);
  EXPECT_EQ(header.nextRecord, 4);

  // Shown again after the stored balance has been changed behind its back: written again.
  run.h.session.files.balance = -1.0;
  run.h.type("{Enter}");
  run.run();
  EXPECT_DOUBLE_EQ(headerBalance(run), 50.0);
}

}  // namespace
}  // namespace qb::test
