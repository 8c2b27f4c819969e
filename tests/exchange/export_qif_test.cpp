// The QIF export over small drives built in the test: the exact text of a checking account's
// registers and of the investment register, and the four-digit years of the century rule.
#include <gtest/gtest.h>

#include "exchange/export.h"
#include "tests/exchange/drive_fixture.h"

namespace qb::test {
namespace {

// Each call reads the directory again, so one test can export the same files under several century
// rules.
class QifExport : public DriveTest {
 protected:
  ExportResult qif(std::optional<int> century = std::nullopt) {
    ExportOptions options;
    options.format = ExportFormat::Qif;
    options.century = century;
    return exportDrive(readDrive(), options);
  }
};

TEST_F(QifExport, RegistersHoldEveryLiveRecordWithItsFields) {
  put("account.qw", quotedItems({"Household"}));
  put("GROUP1.DAT", namesFileBytes({"Food/Drink", "Car: fuel"}));
  // The balance is -12.5 + 1000 - 40 + 2.5 = 950. The P record goes to a cash register of its own,
  // and the budget and the Z record go nowhere.
  put("CHECK1.DAT",
      recordsFile(
          {txn("C", 3, 15, 86, 12.5, 101, 1, "GROCER", "Y", "Y"),
           txn("D", 3, 16, 86, 1000, 0, 0, "PAY", " "), txn("W", 3, 17, 86, 40, 0, 2, "ATM"),
           txn("Z", 3, 18, 86, 99, 0, 1, "GONE"), txn("R", 3, 19, 86, 2.5, 0, 1, "REFUND"),
           txn("P", 4, 1, 86, 20, 0, 2, "LUNCH", "Y", "Y"),
           txn("B", 4, 1, 86, 200, 0, 1, "FOOD BUDGET", " ", "Y")},
          950));
  put("INVCAT.DAT", namesFileBytes({"Fund A"}));
  // The same letters mean other things here: P is a buy and R a reinvested dividend, where a
  // checking file has a cash purchase and a credit. The group field picks the name in INVCAT.DAT,
  // and account 2 has none there, hence "Account 2".
  put("INVEST.DAT",
      recordsFile({txn("P", 1, 2, 87, 1000, 0, 1, "BUY"), txn("S", 2, 2, 87, 100, 0, 1, ""),
                   txn("R", 3, 2, 87, 12, 0, 1, "DIVIDEND"), txn("I", 3, 3, 87, 7, 0, 2, "CASH"),
                   txn("F", 3, 4, 87, 5, 0, 1, "FEE"), txn("Z", 3, 5, 87, 8, 0, 1, "GONE")}));
  const ExportResult r = qif();
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  // A slash or colon in a group name becomes a dash, as QIF gives both a meaning inside a
  // category. An entry without a check number gets a word for its kind in the N line, and one with
  // empty remarks, like the sale, has no M line.
  std::string expected =
      "!Account\nNHousehold\nTBank\n^\n!Type:Bank\n"
      "D03/15/1986\nT-12.5\nN101\nPGROCER\nCX\nLFood-Drink\nMTax deductible\n^\n"
      "D03/16/1986\nT1000\nNDEPOSIT\nPPAY\n^\n"
      "D03/17/1986\nT-40\nNWTHDRWL\nPATM\nLCar- fuel\n^\n"
      "D03/19/1986\nT2.5\nNCREDIT\nPREFUND\nLFood-Drink\n^\n"
      "!Account\nNHousehold cash\nTCash\n^\n!Type:Cash\n"
      "D04/01/1986\nT-20\nNCASH\nPLUNCH\nCX\nLCar- fuel\nMTax deductible\n^\n"
      "!Account\nNInvestments\nTInvst\n^\n!Type:Invst\n"
      "D01/02/1987\nNBuy\nYFund A\nT1000\nMBUY\n^\n"
      "D02/02/1987\nNSell\nYFund A\nT100\n^\n"
      "D03/02/1987\nNReinvDiv\nYFund A\nT12\nMDIVIDEND\n^\n"
      "D03/03/1987\nNDiv\nYAccount 2\nT7\nMCASH\n^\n"
      "D03/04/1987\nNMiscExp\nYFund A\nT5\nMFEE\n^\n";
  // Every line ends with CR LF.
  for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) {
    // The insertion moves the line end to at + 1, so the loop steps by 2; a step of 1 would find
    // the same line end again without end.
    expected.insert(at, "\r");
  }
  EXPECT_EQ(r.text, expected);
}

TEST_F(QifExport, DatesHaveTheFourDigitYearsOfTheCenturyRule) {
  // February 30 is there to show that a day past the month's end is brought back to the 28th under
  // each rule.
  put("CHECK1.DAT",
      recordsFile({txn("D", 1, 5, 26, 1, 0, 0, "A", " "), txn("D", 12, 31, 86, 1, 0, 0, "B", " "),
                   txn("D", 2, 30, 87, 1, 0, 0, "C", " ")},
                  3));
  struct Case {
    std::optional<int> century;
    const char* dates[3];
  };
  // Without a century, 26 falls in the 2000s and 86 in the 1900s. A given century is added to both
  // alike, so 2000 turns 86 into 2086.
  const Case cases[] = {{std::nullopt, {"D01/05/2026", "D12/31/1986", "D02/28/1987"}},
                        {1900, {"D01/05/1926", "D12/31/1986", "D02/28/1987"}},
                        {2000, {"D01/05/2026", "D12/31/2086", "D02/28/2087"}}};
  for (const Case& c : cases) {
    const std::string text = qif(c.century).text;
    for (const char* date : c.dates) {
      // The line end is part of the search, so the date must close its line. In the failure
      // message a century of 0 stands for none given.
      EXPECT_NE(text.find(std::string(date) + "\r\n"), std::string::npos)
          << date << " in " << c.century.value_or(0) << "\n"
          << text;
    }
  }
}

TEST_F(QifExport, AHeaderBalanceTheRecordsDoNotGiveIsWarnedOf) {
  put("CHECK1.DAT", recordsFile({txn("D", 1, 5, 86, 10, 0, 0, "A", " ")}, 25));
  const ExportResult r = qif();
  ASSERT_EQ(r.warnings.size(), 1u);
  // The warning names the file in lower case, however it is written on the drive, and gives the
  // header's figure before the computed one.
  EXPECT_EQ(r.warnings[0], "check1.dat: the header balance 25 is not what the records give, 10");
}

}  // namespace
}  // namespace qb::test
