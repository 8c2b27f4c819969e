// The investment account report: the account form, the lines with the money held, both banks
// of totals with the profit, the totals alone, and the report written to disk byte for byte.
#include "investments/investment_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/screen.h"
#include "tests/investments/investment_fixture.h"
#include "tests/reports/report_fixture.h"

namespace qb::test {
namespace {

// The order must match the six values in each bank of Figures, because expectedTotals pairs labels
// and amounts by index.
const std::vector<std::string> kLabels = {"Sales", "Income",       "Purchases",
                                          "Fees",  "Interest/Div", "Profit"};
const std::string kHeading1 =
    " REC  TRANSA'N  TRANSA'N         REMARKS               TRANSAC'N        BALANCE";
const std::string kHeading2 =
    " NO.    DATE      TYPE                                   AMOUNT          AMOUNT";
const std::string kCrLf = "\r\n";

// A kind outside the five is returned unchanged, so a line wrongly listed for the deleted "Z"
// record would show its raw letter.
std::string typeName(const std::string& kind) {
  return kind == "S"   ? "SALE   "
         : kind == "I" ? "INCOME "
         : kind == "P" ? "PURCH  "
         : kind == "F" ? "FEES   "
         : kind == "R" ? "DIV/INT"
                       : kind;
}

// The line of the n-th transaction (record n + 1).
std::string reportLine(int n, const Txn& t, double balance) {
  // n is one less than the record number because record 1 of the file is the header: the first
  // transaction, in record 2, is listed as 1. The balance is passed in by the caller, so each test
  // works out its own running figure.
  return right(std::to_string(n), 4) + "  " + date(t.month, t.day, t.year) + "  " +
         left(typeName(t.kind), 7) + "  " + left(t.remarks, 25) + "   " + money(t.amount, 11) +
         "   " + money(balance, 12);
}

std::string title(const std::string& name) { return "     " + left(name, 20); }

// Account 1 with every type, and another account's record between them; the period takes
// February only.
const std::vector<Txn> kTxns = {
    inv("P", 1, 5, 90, 1000, 1, "BUY FUND"),         // before the period: balance only
    inv("P", 1, 6, 90, 50, 2, "OTHER ACCOUNT"),      // not this account
    inv("S", 2, 1, 90, 300, 1, "SELL PART"),         // on the start date
    inv("F", 2, 3, 90, 12.5, 1, "COMMISSION"),       // no effect on the balance
    inv("Z", 2, 4, 90, 999, 1, "DELETED"),           // neither listed nor counted
    inv("I", 2, 10, 90, 40, 1, "CASH DIVIDEND"),     // no effect on the balance
    inv("R", 2, 15, 90, 25.25, 1, "REINVESTED"),     // adds
    inv("S", 2, 28, 90, 900, 1, "SELL MORE"),        // on the end date; below 0
    inv("P", 3, 1, 90, 100, 1, "AFTER THE PERIOD"),  // after the period: totals only
};
// Two dates of six digits each, month, day and year: 02/01/90 to 02/28/90.
const std::string kFebruary = "020190022890";

// Sales, income, purchases, fees, interest/dividends, profit.
const Figures kFigures{{1200, 40, 0, 12.5, 25.25, 1227.5}, {1200, 40, 1100, 12.5, 25.25, 127.5}};

// The purchase of 1000 before the period is not listed but opens the balance, so the sale of 300
// gives 700. The fee and the income leave it there, 25.25 reinvested gives 725.25, and the sale of
// 900 gives -174.75. Number 5 is absent because that record is the deleted one, while 6 to 8 keep
// their file positions.
std::vector<std::string> expectedLines() {
  return {trimmed(reportLine(3, kTxns[2], 700)), trimmed(reportLine(4, kTxns[3], 700)),
          trimmed(reportLine(6, kTxns[5], 700)), trimmed(reportLine(7, kTxns[6], 725.25)),
          trimmed(reportLine(8, kTxns[7], -174.75))};
}

// The rows count from 0, so 5 to 21 are screen rows 6 to 22, the 17 lines of a page. Blank rows
// are dropped, which lets a short page be compared by its lines alone.
std::vector<std::string> listRows(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (size_t r = 5; r < 22; ++r) {
    if (!trimmed(rows[r]).empty()) out.push_back(trimmed(rows[r]));
  }
  return out;
}

// Blank rows are kept here, unlike in listRows, so a missing total shows up in its own place.
std::vector<std::string> totalsRows(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (size_t r = 5; r < 11; ++r) out.push_back(trimmed(rows[r]));
  return out;
}

// The 11 spaces are the margin of the totals on screen; it is compared too, since trimmed leaves
// leading blanks in place.
std::vector<std::string> expectedTotals(const Figures& f) {
  std::vector<std::string> out;
  for (size_t i = 0; i < 6; ++i)
    out.push_back(std::string(11, ' ') + totalsRow(kLabels[i], f.period[i], f.account[i]));
  return out;
}

RunEnd report(InvestmentRun& r, const std::string& keys) {
  return r.run(runInvestmentReport, keys);
}

TEST(InvestmentReport, ListsTheAccountWithTheMoneyHeldAndTotalsWithProfit) {
  InvestmentRun r(accountNames(3), kTxns);
  // The value 777 matches none of the expected balances, so a report that started from the
  // checking balance, or stored its own running balance there, would be noticed.
  r.h.session.files.balance = 777.0;  // the checking balance held in memory
  const std::string before = r.file();
  // The first three characters fill the account form: the account in two cells, then a blank for
  // the summary choice, which asks for the lines as well. The first dump catches the list and the
  // second the totals.
  ASSERT_EQ(report(r, "1  {Enter}" + rangeKeys(kFebruary, "") + "{Dump}{Enter}{Dump}{Esc}"),
            RunEnd::Returned);
  EXPECT_EQ(r.result, Next::InvestmentMenu);
  ASSERT_EQ(r.h.dumps.size(), 2u);

  const auto page = dumpRows(r.h.dumps[0]);
  EXPECT_EQ(trimmed(page[0]), trimmed(titleLine(title("ACCOUNT 1"), 2, 1, 90, 2, 28, 90)));
  EXPECT_EQ(page[2].substr(0, 79), kHeading1);
  EXPECT_EQ(trimmed(page[3]), trimmed(kHeading2));
  EXPECT_EQ(listRows(page), expectedLines());
  EXPECT_EQ(trimmed(page[23]), " Press ENTER for summary, Esc for submenu, PgUp for previous page");

  const auto totals = dumpRows(r.h.dumps[1]);
  // Profit is sales plus income less purchases and fees, with interest/dividends left out: 1200 +
  // 40 - 0 - 12.5 = 1227.5 for the period. The account bank also counts the purchases outside it,
  // 1000 + 100, and comes to 127.5.
  EXPECT_EQ(totalsRows(totals), expectedTotals(kFigures));

  // Nothing is written back: neither the checking balance in memory nor INVEST.DAT changes.
  EXPECT_EQ(r.h.session.files.balance, 777.0);
  EXPECT_EQ(r.file(), before);
}

TEST(InvestmentReport, LinesBelowZeroInTheAlertColours) {
  InvestmentRun r(accountNames(3), kTxns);
  ASSERT_EQ(report(r, "1  {Enter}" + rangeKeys(kFebruary, "")), RunEnd::KeysExhausted);
  const Colors& c = r.h.session.screen.colors;
  // The five lines start at screen row 6, so the fourth is on row 9 and the fifth on row 10.
  EXPECT_EQ(r.h.attrAt(9, 1), attributeFor(c.textColor, c.backgroundColor));    // 725.25
  EXPECT_EQ(r.h.attrAt(10, 1), attributeFor(c.alertColor, c.alertBackground));  // -174.75
  // The prompt is drawn after a line in the alert colours and must be back in the normal ones.
  EXPECT_EQ(r.h.attrAt(24, 2), attributeFor(c.textColor, c.backgroundColor));
}

TEST(InvestmentReport, AnAccountWithNothingInThePeriodShowsOnlyTheAccountFigures) {
  InvestmentRun r(accountNames(3), kTxns);
  // The range is the whole of 1991 and the transactions are all from 1990, so the period bank is
  // zero while the account bank is the same as for February.
  ASSERT_EQ(report(r, "1  {Enter}" + rangeKeys("010191123191", "") + "{Dump}{Enter}{Dump}"),
            RunEnd::KeysExhausted);
  ASSERT_EQ(r.h.dumps.size(), 2u);
  EXPECT_TRUE(listRows(dumpRows(r.h.dumps[0])).empty());
  EXPECT_EQ(totalsRows(dumpRows(r.h.dumps[1])),
            expectedTotals(Figures{{0, 0, 0, 0, 0, 0}, {1200, 40, 1100, 12.5, 25.25, 127.5}}));
}

TEST(InvestmentReport, SummaryOnlyGoesStraightToTheTotals) {
  for (const std::string flag : {"A", "a"}) {
    SCOPED_TRACE(flag);
    InvestmentRun r(accountNames(3), kTxns);
    // The letter lands in the third cell, the summary choice. No Enter follows the period keys, so
    // the single dump shows that the totals came up without the list before them.
    ASSERT_EQ(report(r, "1 " + flag + "{Enter}" + rangeKeys(kFebruary, "") + "{Dump}"),
              RunEnd::KeysExhausted);
    ASSERT_EQ(r.h.dumps.size(), 1u);
    const auto rows = dumpRows(r.h.dumps[0]);
    EXPECT_EQ(trimmed(rows[0]), trimmed(titleLine(title("ACCOUNT 1"), 2, 1, 90, 2, 28, 90)));
    EXPECT_EQ(totalsRows(rows), expectedTotals(kFigures));
  }
}

TEST(InvestmentReport, PagesOfSeventeenAndEscBackToTheInvestmentMenu) {
  std::vector<Txn> txns;
  for (int i = 1; i <= 20; ++i)
    txns.push_back(inv("P", 1, i, 90, i, 2, "BUY " + std::to_string(i)));
  InvestmentRun r(accountNames(3), txns);
  ASSERT_EQ(report(r, "2  {Enter}{Enter}{Dump}{PgDn}{Dump}{PgUp}{Dump}{Esc}"), RunEnd::Returned);
  EXPECT_EQ(r.result, Next::InvestmentMenu);
  ASSERT_EQ(r.h.dumps.size(), 3u);
  const auto first = listRows(dumpRows(r.h.dumps[0]));
  ASSERT_EQ(first.size(), 17u);
  EXPECT_EQ(first[16], trimmed(reportLine(17, txns[16], 153)));
  EXPECT_EQ(trimmed(dumpRows(r.h.dumps[0])[23]),
            " PgDn for next page, Esc for submenu, PgUp for previous page");
  const auto second = listRows(dumpRows(r.h.dumps[1]));
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[2], trimmed(reportLine(20, txns[19], 210)));
  // Going back must restore the balance the page began with as well as its lines; carrying on from
  // 210 would change the amounts in the last column.
  EXPECT_EQ(listRows(dumpRows(r.h.dumps[2])), first);
}

TEST(InvestmentReport, TheAccountForm) {
  InvestmentRun r(accountNames(30), kTxns);
  // With 30 accounts, 31 would still be accepted as one above the last, so 32 is the lowest number
  // refused at the top.
  ASSERT_EQ(report(r, "0  {Enter}{Dump}32 {Enter}{Dump}"), RunEnd::KeysExhausted);
  ASSERT_EQ(r.h.dumps.size(), 2u);
  const auto rows = dumpRows(r.h.dumps[0]);
  EXPECT_EQ(columns(rows[5], 29, 57), "[0 ] Enter the Account Number");
  EXPECT_EQ(columns(rows[7], 29, 65), "[ ]  Enter A For Account Summary Only");
  EXPECT_EQ(columns(rows[13], 29, 51), "INVESTMENT ACCOUNTS    ");
  EXPECT_EQ(columns(rows[14], 2, 26), " 25 ACCOUNT 25           ");  // 0: the next page
  // 32 is two above the last account: edited again, without a notice.
  EXPECT_FALSE(r.h.showsDataError());
  EXPECT_EQ(r.h.screen.cursorRow, 6);
  EXPECT_EQ(r.h.screen.cursorColumn, 30);

  // The number one above the last has no name yet; Esc on the form goes back to the menu.
  InvestmentRun above(accountNames(3), kTxns);
  ASSERT_EQ(report(above, "4  {Enter}" + rangeKeys("", "") + "{Dump}"), RunEnd::KeysExhausted);
  EXPECT_EQ(trimmed(dumpRows(above.h.dumps[0])[0]), trimmed(titleLine("", 1, 1, 1)));
  InvestmentRun esc(accountNames(3), kTxns);
  ASSERT_EQ(report(esc, "{Esc}"), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::InvestmentMenu);
}

TEST(InvestmentReport, AnEmptyFileGoesBackAtOnce) {
  InvestmentRun r(accountNames(3));
  // Ending with Returned shows that the screen did not stop to ask for a period, since no keys
  // were given for one.
  ASSERT_EQ(report(r, "1  {Enter}"), RunEnd::Returned);
  EXPECT_EQ(r.result, Next::InvestmentMenu);
}

TEST(InvestmentReport, DiskFileMatchesByteForByte) {
  // 60 lines of one account: a full page of 50, then 10 lines and the totals on the second.
  std::vector<Txn> txns;
  for (int i = 1; i <= 60; ++i) {
    // Every third line is a sale, so the balance moves both ways. The day stays within 1 to 28 and
    // is valid in any month. Multiples of 1.5 are exact in binary, so the sums below pick up no
    // rounding error.
    txns.push_back(inv(i % 3 == 0 ? "S" : "P", 1 + i % 12, 1 + i % 28, 90, i * 1.5, 3,
                       "LINE " + std::to_string(i)));
  }
  // This fee belongs to account 1 and must appear in neither the lines nor the totals of account
  // 3.
  txns.push_back(inv("F", 1, 1, 90, 2.75, 1, "ANOTHER ACCOUNT"));
  InvestmentRun r(accountNames(3), txns);
  ASSERT_EQ(report(r, "3  {Enter}" + toDisk("FUND")), RunEnd::KeysExhausted);

  // The heading takes five lines: title, blank, two column headings and a rule of 79 dashes. It is
  // repeated at the top of the second page.
  const std::string heading = titleLine(title("ACCOUNT 3")) + kCrLf + kCrLf + kHeading1 + kCrLf +
                              kHeading2 + kCrLf + std::string(79, '-') + kCrLf;
  std::string expected = heading;
  double balance = 0, sales = 0, purchases = 0;
  for (int i = 1; i <= 60; ++i) {
    const Txn& t = txns[static_cast<size_t>(i - 1)];
    balance += t.kind == "S" ? -t.amount : t.amount;
    (t.kind == "S" ? sales : purchases) += t.amount;
    expected += reportLine(i, t, balance) + kCrLf;
    if (i == 50) {
      // Both ends of the loop count, so it adds 11 empty lines: 5 of heading + 50 of entries + 11
      // = 66 lines before the next heading.
      for (int k = 50; k <= 60; ++k) expected += kCrLf;
      expected += heading;
    }
  }
  // Account 3 has no income and no fees, so these two sums are enough: 945 - 1800 = -855. The
  // range covers all the lines, which makes both banks equal.
  const double profit = sales - purchases;
  expected +=
      paperTotals(Figures{{sales, 0, purchases, 0, 0, profit}, {sales, 0, purchases, 0, 0, profit}},
                  kCrLf, kLabels);
  EXPECT_EQ(r.h.readFile("FUND.QWP"), expected);
}

}  // namespace
}  // namespace qb::test
