// The checking reports menu: its page, the report each row starts, and the way back.
#include <gtest/gtest.h>

#include <string>

#include "tests/reports/report_fixture.h"

namespace qb::test {
namespace {

TEST(ReportsMenu, ShowsTheReportsAndStartsTheChosenOne) {
  ReportRun menu("");
  menu.run();
  EXPECT_EQ(trimmed(menu.h.rowText(6)), std::string(28, ' ') + "CHECKING ACCOUNT REPORTS MENU");
  EXPECT_EQ(trimmed(menu.h.rowText(10)),
            std::string(28, ' ') + "1. Check Register + Account Summary");
  EXPECT_EQ(trimmed(menu.h.rowText(18)), std::string(28, ' ') + "9. Unpaid Bills");

  // Every row leads to its report: the one-group lists ask for the group first, the others
  // for the period.
  struct Case {
    const char* choice;
    int row;
    std::string text;
  };
  for (const Case& c : {Case{"1", 8, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"},
                        Case{"3", 8, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"},
                        Case{"4", 8, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"},
                        Case{"5", 5, "DETAILED PURCHASES FOR ONE GROUP"},
                        Case{"7", 8, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"},
                        Case{"8", 5, "BUDGET - DETAILED PURCHASES FOR ONE GROUP"},
                        Case{"9", 8, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"}}) {
    SCOPED_TRACE(c.choice);
    ReportRun run(std::string(c.choice) + "{Enter}");
    EXPECT_EQ(run.run(), RunEnd::KeysExhausted);
    EXPECT_EQ(trimmed(run.h.rowText(c.row)), std::string(28, ' ') + c.text);
  }
  ReportRun esc("{Esc}");
  esc.run();
  EXPECT_EQ(esc.result, Next::CheckingMenu);
  ReportRun bad("0{Enter}");
  EXPECT_EQ(bad.run(), RunEnd::KeysExhausted);
  EXPECT_EQ(bad.h.rowBytes(25).substr(28, 28), test::kDataErrorNotice);
}

}  // namespace
}  // namespace qb::test
