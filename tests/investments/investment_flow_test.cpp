// The investment register across the menus: the entries of one account deleted in bulk are
// dropped by the investment sort of the utilities, and the account keeps its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/investments/investment_fixture.h"

namespace qb::test {
namespace {

TEST(InvestmentFlow, BulkDeletedEntriesAreDroppedByTheSort) {
  const std::vector<Txn> txns = {
      inv("P", 3, 1, 91, 10, 2, "TWO"),
      inv("P", 1, 1, 91, 20, 1, "ONE"),
      inv("S", 2, 1, 91, 5, 2, "TWO"),
      inv("R", 4, 1, 91, 1.5, 3, "THREE"),
  };
  Harness h(
      // Investments, bulk delete of account 2, confirmed; back to the main menu; utilities,
      // sort of the investment file; back to the main menu; investments, the summary on screen.
      "x2{Enter}6{Enter}2 {Enter}y{Enter}{Esc}3{Enter}2{Enter}{Esc}2{Enter}4{Enter}{Enter}");
  h.writeFile("INVCAT.DAT", namesFileBytes({"ONE", "TWO", "THREE"}));
  h.writeFile("INVEST.DAT", investFile(txns));
  h.runProgram();

  const std::string file = h.readFile("INVEST.DAT");
  ASSERT_GE(file.size(), 46u * 3);
  EXPECT_EQ(int16In(file, 1), 4);
  EXPECT_EQ(file.substr(46, 46), recordBytes(txns[1]));
  EXPECT_EQ(file.substr(92, 46), recordBytes(txns[3]));
  EXPECT_EQ(h.readFile("INVCAT.DAT"), namesFileBytes({"ONE", "TWO", "THREE"}));
  // The summary lists the account with nothing left in it.
  EXPECT_NE(h.rowText(3).find(" 2 TWO"), std::string::npos);
  EXPECT_NE(h.rowText(3).find("$       0.00"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
