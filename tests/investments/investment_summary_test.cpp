// The summary of investments: the money held per account over every record whatever the
// period, the listing on disk byte for byte and on the screen, and the way back.
#include "investments/investment_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/investments/investment_fixture.h"
#include "tests/reports/report_fixture.h"

namespace qb::test {
namespace {

const std::string kTitle = "          SUMMARY OF INVESTMENTS";
const std::vector<std::string> kNames = {"BROKERAGE", "FUND", "CERTIFICATE"};

const std::vector<Txn> kTxns = {
    inv("P", 1, 5, 90, 1000, 1, "BUY"),
    inv("S", 2, 1, 90, 250.5, 1, "SELL"),
    inv("R", 3, 1, 90, 12.25, 1, "REINVESTED"),
    inv("F", 3, 2, 90, 9.99, 1, "FEE"),        // leaves the holdings alone
    inv("I", 3, 3, 90, 40, 2, "CASH INCOME"),  // leaves the holdings alone
    inv("Z", 3, 4, 90, 500, 2, "DELETED"),
    inv("P", 6, 1, 95, 300, 2, "ANOTHER YEAR"),  // outside any period asked for: counted
    inv("S", 7, 1, 95, 400, 3, "SOLD SHORT"),    // below zero
    inv("P", 7, 2, 95, 77, 4, "NO NAME YET"),    // above the names: counted, not listed
    inv("P", 7, 3, 95, 11, 120, "DAMAGED"),      // outside the totals: counted nowhere
    inv("P", 7, 4, 95, 13, -3, "DAMAGED"),
};

RunEnd summary(InvestmentRun& r, const std::string& keys) {
  return r.run(summarizeInvestments, keys);
}

TEST(InvestmentSummary, HoldingsPerAccountOnDisk) {
  // The period asked for heads the listing and changes nothing else.
  for (const std::string dates : {"", "010190013190"}) {
    SCOPED_TRACE(dates);
    InvestmentRun r(kNames, kTxns);
    ASSERT_EQ(summary(r, toDisk("HOLD", dates)), RunEnd::KeysExhausted);
    const std::string heading =
        dates.empty() ? listingTitle(kTitle) : listingTitle(kTitle, 1, 1, 90, 1, 31, 90);
    EXPECT_EQ(r.h.readFile("HOLD.QWP"), paperListing(heading, kNames, {761.75, 300, -400}, 661.75));
    EXPECT_EQ(trimmed(r.h.rowText(24)), "    Press Home for Main Menu, Esc for Sub Menu");
    EXPECT_EQ(r.file(), investFile(kTxns));
  }
}

TEST(InvestmentSummary, OnTheScreen) {
  InvestmentRun r(kNames, kTxns);
  ASSERT_EQ(summary(r, "{Dump}{Enter}"), RunEnd::KeysExhausted);
  const auto form = dumpRows(r.h.dumps.at(0));
  EXPECT_EQ(columns(form[7], 29, 63), "PRINT ACCOUNT TRANSACTIONS BETWEEN:");
  EXPECT_EQ(trimmed(r.h.rowText(1)), trimmed(listingTitle(kTitle)));
  EXPECT_EQ(r.h.cells(3, 1, 78),
            listingEntry(" 1", "BROKERAGE", 761.75) + "  " + listingEntry(" 2", "FUND", 300));
  EXPECT_EQ(trimmed(r.h.rowText(4)), listingEntry(" 3", "CERTIFICATE", -400));
  EXPECT_EQ(trimmed(r.h.rowText(5)), listingEntry("**", "Grand Total", 661.75));
}

TEST(InvestmentSummary, AnEmptyFileListsEveryAccountWithNothing) {
  InvestmentRun r(kNames);
  ASSERT_EQ(summary(r, toDisk("EMPTY")), RunEnd::KeysExhausted);
  EXPECT_EQ(r.h.readFile("EMPTY.QWP"), paperListing(listingTitle(kTitle), kNames, {0, 0, 0}, 0));
}

TEST(InvestmentSummary, ClosingPromptLeadsBack) {
  struct Case {
    std::string answer;
    Next next;
  };
  for (const Case& c : {Case{"{Esc}", Next::InvestmentMenu}, Case{"{Home}", Next::MainMenu},
                        Case{"{Enter}", Next::MainMenu}}) {
    SCOPED_TRACE(c.answer);
    InvestmentRun r(kNames, kTxns);
    ASSERT_EQ(summary(r, "{Enter}" + c.answer), RunEnd::Returned);
    EXPECT_EQ(r.result, c.next);
  }
  // Esc on the range form leads to the main menu.
  InvestmentRun esc(kNames, kTxns);
  ASSERT_EQ(summary(esc, "{Esc}"), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::MainMenu);
}

}  // namespace
}  // namespace qb::test
