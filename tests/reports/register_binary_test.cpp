// The built program, in scripted mode, writing the check register to a report file on the
// data drive: the file compared byte for byte with the pages composed here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

TEST(RegisterReportEndToEnd, ReportOneToADiskFileOnTheDataDrive) {
  // A deposit before the period, one transaction of each other kind, a deleted record, 45
  // deposits, and a deleted record last: 51 lines over two pages, the second page ended by
  // the deleted record.
  std::vector<Txn> txns = {
      txn("D", 1, 1, 90, 100.00, 0, 0, "OPENING", " "),
      txn("C", 1, 5, 90, 25.50, 101, 3, "RENT", "Y"),
      txn("P", 1, 6, 90, 12.34, 0, 2, "LUNCH", "N", "Y"),
      txn("B", 1, 7, 90, 99.00, 0, 4, "FOOD", " ", "Y"),
      txn("Z", 1, 8, 90, 5.00, 0, 1, "GONE"),
      txn("W", 1, 9, 90, 40.00, 0, 5, "ATM"),
      txn("I", 1, 10, 90, 1.25, 0, 0, "INTEREST", " "),
      txn("R", 1, 11, 90, 10.00, 0, 6, "REFUND"),
  };
  for (int i = 1; i <= 45; ++i)
    txns.push_back(txn("D", 2, 1 + i % 28, 90, double(i), 0, 0, "PAY " + std::to_string(i), " "));
  txns.push_back(txn("Z", 3, 1, 90, 7.00, 0, 1, "GONE TOO"));

  BinarySandbox box;
  box.writeFile("config.qw", "\"A:\",\"1\"\r\n\x1A");
  box.writeFile("A/account.qw", "\"HOUSE\"\r\n\x1A");
  box.writeFile("A/CHECK1.DAT", checkingFile(txns));
  // Title, main menu 1, checking menu 6, report 1; the period 1/2/90 to 12/31/90 to disk as
  // "jan"; the keys end at the final prompt.
  const BinaryResult r =
      box.run("x1{Enter}6{Enter}1{Enter}010290123190D{Enter}jan{Enter}", {"--today", "01-02-1991"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_EQ(utf8ToCp437(r.dumps.back().rows[23]).value_or("").substr(0, 44),
            " Done. Home for Main Menu, Esc for submenu  ");

  const std::string eol = "\r\n";
  const auto heading = [&] {
    return titleLine(kRegisterTitle, 1, 2, 90, 12, 31, 90) + eol + eol + kHeading1 + eol +
           kHeading2 + eol + std::string(79, '-') + eol;
  };
  std::string expected = heading();
  double balance = 0;
  int lines = 0;
  for (size_t i = 0; i < txns.size(); ++i) {
    const Txn& t = txns[i];
    if (t.kind == "C" || t.kind == "W") balance -= t.amount;
    if (t.kind == "D" || t.kind == "I" || t.kind == "R") balance += t.amount;
    if (i == 0 || t.kind == "Z") continue;
    expected += registerLine(static_cast<int>(i) + 1, t, balance) + eol;
    if (++lines == 50) {
      for (int n = 50; n <= 60; ++n) expected += eol;
      expected += heading();
    }
  }
  // Deposits and credits 10 + 1..45 in the period, the opening deposit besides in the account.
  expected += paperTotals(Figures{{1045.00, 1.25, 40.00, 25.50, 12.34, 980.75},
                                  {1145.00, 1.25, 40.00, 25.50, 12.34, 1080.75}},
                          eol);
  EXPECT_EQ(box.readFile("A/JAN.QWP"), expected);
}

}  // namespace
}  // namespace qb::test
