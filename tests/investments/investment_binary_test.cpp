// The built program, in scripted mode: an investment entered from the main menu is on disk,
// and the account report of it is written to a file on the data drive.
#include <gtest/gtest.h>

#include <string>

#include "tests/investments/investment_fixture.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

TEST(InvestmentEndToEnd, EntryThenTheAccountReportOnDisk) {
  BinarySandbox box;
  box.writeFile("INVCAT.DAT", namesFileBytes({"BROKERAGE", "SAVINGS"}));
  // Title screen, main menu 2, entry: a purchase of 250.00 on 04/02/93 into account 2 (Save
  // Data), Esc to the menu; choice 5, account 2, the period as offered, to the file INV.
  const std::string keys = "x2{Enter}1{Enter}p{Enter}" + std::string("040293") + "250       " +
                           "FIRST SHARES             " + " 2" + "1" + "{Enter}{Esc}" +
                           "5{Enter}2  {Enter}" +
                           "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}INV{Enter}";
  const BinaryResult r = box.run(keys, {"--today", "01-02-2027"});
  ASSERT_EQ(r.status, 0) << r.standardError;

  const std::string file = box.readFile("INVEST.DAT");
  ASSERT_EQ(file.size(), 92u);
  EXPECT_EQ(int16In(file, 1), 3);    // nextRecord
  EXPECT_EQ(int16In(file, 9), 278);  // format marker
  EXPECT_EQ(file.substr(46), recordBytes(inv("P", 4, 2, 93, 250, 2, "FIRST SHARES")));

  const std::string crlf = "\r\n";
  const std::string report = box.readFile("INV.QWP");
  EXPECT_EQ(report.substr(0, report.find(crlf)),
            " 1/ 1/ 1" + std::string(11, ' ') + "     SAVINGS             " + std::string(20, ' ') +
                std::string(6, ' ') + "12/31/99");
  EXPECT_NE(report.find("   1   4/ 2/93  PURCH    FIRST SHARES                    $250.00"
                        "        $250.00\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("           Profit              $    -250.00        $    -250.00"),
            std::string::npos);
}

}  // namespace
}  // namespace qb::test
