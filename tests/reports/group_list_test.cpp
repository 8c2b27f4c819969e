// The one-group lists: the group choice screen, the detail of one group and its budget form on
// disk byte for byte, and the opening budget line across pages on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

const std::string kCrLf = "\r\n";
const std::string kHeading1 =
    " REC  TRANSA'N  CHECK   T        REMARKS              TRANSAC'N      TOTAL $";
// The 31 blanks bring AMOUNT under TRANSAC'N of the first heading line.
const std::string kHeading2 = " NO.    DATE     NO.    X" + std::string(31, ' ') + "AMOUNT";
const std::string kPagePrompt = " PgDn for next page, Esc for submenu, PgUp for previous page";
const std::string kDonePrompt =
    " Done. Home for Main Menu, Esc for submenu, PgUp for previous page";

const std::vector<std::string> kGroups = {"FOOD", "MEDICAL", "CAR"};
// The blanks after FOOD fill the name's field, as left(name, 20) does in the titles of the
// purchase lists.
const std::string kFoodBudget = "BUDGET DETAILS FOR: FOOD                ";

// A one-group report run over `txns` with the purchase groups `groups`.
struct GroupRun : ReportRun {
  GroupRun(const std::string& keys, const std::vector<Txn>& txns,
           const std::vector<std::string>& groups = kGroups)
      : ReportRun(keys, txns, 0, "A:") {
    // The base class sets up h first, so the group file can be written here, and it is in place
    // before a test calls run(). A group's number is its place in the list, from 1: FOOD is 1,
    // MEDICAL 2.
    h.writeFile("A:group1.dat", namesFileBytes(groups, "PAT OWNER"));
  }
};

// The list line of transaction n (record n + 1) with the total after it.
std::string groupLine(int n, const Txn& t, double total) {
  // The amount is printed as stored, without a sign for the direction: a purchase of 30.00 shows
  // 30.00 while the total beside it falls by 30.00.
  return right(std::to_string(n), 4) + "  " + date(t.month, t.day, t.year) + "  " +
         left(checkText(t), 7) + " " + flagText(t.tax) + " " + left(t.remarks, 25) + " " +
         money(t.amount, 11) + " " + money(total, 12);
}

// Report 5 or 8 for the transactions numbered `listed` (from 1), in that order, on disk.
std::string expectedList(const std::string& titleLineText, const std::vector<Txn>& txns,
                         const std::vector<int>& listed) {
  std::string out = listHeading(titleLineText, kHeading1, kHeading2, kCrLf);
  double total = 0;
  for (int n : listed) {
    const Txn& t = txns[static_cast<size_t>(n - 1)];
    // Budgets and refunds raise the total and the other kinds lower it. For the purchases 12.50,
    // refund 2.50, 30.00 and 40.00 of the MEDICAL test it runs -12.50, -10.00, -40.00, -80.00.
    total += t.kind == "B" || t.kind == "R" ? t.amount : -t.amount;
    out += groupLine(n, t, total) + kCrLf;
  }
  return out;
}

TEST(GroupChoice, AsksUntilANamedGroupIsGiven) {
  std::vector<std::string> many;
  for (int i = 1; i <= 30; ++i) many.push_back("GROUP " + std::to_string(i));
  // Thirty groups are more than one screen of names holds, which makes 0 meaningful: the second
  // screen starts at group 25. 31 lies just past the last group and -1 below the first.
  GroupRun run("5{Enter}{Dump}0{Enter}{Dump}31{Enter}{Dump}-1{Enter}{Dump}", {}, many);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  ASSERT_EQ(run.h.dumps.size(), 4u);
  const auto first = dumpRows(run.h.dumps[0]);
  EXPECT_EQ(trimmed(first[4]), std::string(28, ' ') + "DETAILED PURCHASES FOR ONE GROUP");
  EXPECT_EQ(trimmed(first[7]), std::string(28, ' ') + "[  ] SELECT A GROUP, PRESS ENTER");
  EXPECT_EQ(columns(first[13], 29, 43), "PURCHASE GROUPS");
  EXPECT_EQ(columns(first[14], 2, 13), "  1 GROUP 1 ");
  EXPECT_EQ(columns(first[22], 3, 26), "ENTER [0 ] TO PRINT MORE");
  // 0 shows the next names.
  EXPECT_EQ(columns(dumpRows(run.h.dumps[1])[14], 2, 14), " 25 GROUP 25 ");
  // A number that names no group is asked for again, without a notice.
  for (size_t i : {2u, 3u}) {
    const auto rows = dumpRows(run.h.dumps[i]);
    EXPECT_EQ(columns(rows[4], 29, 60), "DETAILED PURCHASES FOR ONE GROUP");
    EXPECT_EQ(columns(rows[24], 29, 56), std::string(28, ' '));
  }
  // After a refused number the cursor waits inside the brackets of the entry field again, which
  // open at column 29 of row 8.
  EXPECT_EQ(run.h.screen.cursorRow, 8);
  EXPECT_EQ(run.h.screen.cursorColumn, 30);

  GroupRun esc("8{Enter}{Dump}{Esc}", {});
  ASSERT_EQ(esc.run(), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::ReportsMenu);
  EXPECT_EQ(columns(dumpRows(esc.h.dumps[0])[4], 29, 69),
            "BUDGET - DETAILED PURCHASES FOR ONE GROUP");
}

TEST(GroupChoice, TheNumberIsReadAsAWholeNumber) {
  // ".5" is group 1, not half of a name record; "2." is group 2.
  for (const auto& [typed, name] : {std::pair{".5", "FOOD"}, std::pair{"2.", "MEDICAL"}}) {
    SCOPED_TRACE(typed);
    GroupRun run(std::string("5{Enter}") + typed + "{Enter}{Enter}",
                 {txn("C", 1, 1, 90, 5, 101, 1)});
    // The way the run ends is left unchecked here, since only the group name in the title row
    // shows which number was understood.
    run.run();
    EXPECT_EQ(trimmed(run.h.rowText(1)),
              trimmed(titleLine(std::string("LIST OF PURCHASES FOR: ") + left(name, 20))));
  }
}

TEST(GroupList, DetailOfOneGroupOnDisk) {
  // Only 2, 3, 5 and 10 belong in the list. Left out are the budgets 1 and 4, the deposit 6, the
  // interest 7, transaction 8 of another group, 9 of kind Z, and 11, dated after the period.
  const std::vector<Txn> txns = {
      txn("B", 12, 1, 89, 200.00, 0, 2, "BUDGET BEFORE", " ", "Y"),
      txn("C", 1, 5, 90, 12.50, 101, 2, "DOCTOR", "Y"),  // 2
      txn("R", 1, 6, 90, 2.50, 0, 2, "REFUND"),          // 3
      txn("B", 1, 7, 90, 50.00, 0, 2, "BUDGET IN PERIOD", " ", "Y"),
      txn("P", 1, 8, 90, 30.00, 0, 2, "PHARMACY", "N", "Y"),  // 5
      txn("D", 1, 9, 90, 500.00, 0, 2, "DEPOSIT"),
      txn("I", 1, 9, 90, 1.00, 0, 2, "INTEREST"),
      txn("C", 1, 10, 90, 99.00, 102, 1, "OTHER GROUP"),
      txn("Z", 1, 11, 90, 7.00, 0, 2, "DELETED"),
      txn("W", 1, 12, 90, 40.00, 0, 2, "ATM"),  // 10
      txn("C", 2, 1, 91, 60.00, 103, 2, "AFTER THE PERIOD"),
  };
  GroupRun run("5{Enter}2{Enter}" + toDisk("one", "010190123190"), txns);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  // Budget amounts are neither listed nor counted; the total starts at zero.
  EXPECT_EQ(
      run.h.readFile("A:ONE.QWP"),
      expectedList(titleLine("LIST OF PURCHASES FOR: " + left("MEDICAL", 20), 1, 1, 90, 12, 31, 90),
                   txns, {2, 3, 5, 10}));
}

TEST(GroupList, BudgetFormOpensWithTheLatestBudgetBeforeThePeriod) {
  const std::vector<Txn> txns = {
      txn("B", 11, 1, 89, 100.00, 0, 1, "NOVEMBER", " ", "Y"),
      txn("B", 12, 1, 89, 150.00, 0, 1, "DECEMBER", " ", "Y"),
      txn("C", 12, 5, 89, 20.00, 101, 1, "BEFORE THE PERIOD"),
      txn("B", 1, 1, 90, 200.00, 0, 1, "ON THE START DATE", " ", "Y"),  // 4: the opening
      txn("C", 1, 3, 90, 12.00, 102, 2, "OTHER GROUP"),
      txn("P", 1, 5, 90, 30.00, 0, 1, "GROCER"),           // 6
      txn("B", 1, 7, 90, 50.00, 0, 1, "EXTRA", " ", "Y"),  // 7
      txn("R", 1, 8, 90, 5.00, 0, 1, "RETURN"),            // 8
      txn("C", 1, 9, 90, 99.00, 103, 1, "MARKET", "Y"),    // 9
  };
  // A budget dated on the first day of the period counts as the opening one, so 4 replaces the two
  // earlier budgets instead of adding to them. The total then runs 200.00, 170.00, 220.00, 225.00,
  // 126.00.
  GroupRun run("8{Enter}1{Enter}" + toDisk("budget", "010190123190"), txns);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  EXPECT_EQ(run.h.readFile("A:BUDGET.QWP"),
            expectedList(titleLine(kFoodBudget, 1, 1, 90, 12, 31, 90), txns, {4, 6, 7, 8, 9}));

  // Nothing of the group in the period: no line at all, not even the opening budget.
  GroupRun none("8{Enter}1{Enter}" + toDisk("none", "020190123190"),
                {txns[0], txns[1], txns[3], txns[4]});
  // Group 1 has three budgets before February 1 here and nothing from that day on. The one other
  // transaction is of group 2, so the file holds the heading alone.
  ASSERT_EQ(none.run(), RunEnd::KeysExhausted);
  EXPECT_EQ(none.h.readFile("A:NONE.QWP"),
            expectedList(titleLine(kFoodBudget, 2, 1, 90, 12, 31, 90), {}, {}));
}

// The screen rows 6-22 of a dump, trimmed.
std::vector<std::string> listRows(const std::string& dump) {
  const auto rows = dumpRows(dump);
  std::vector<std::string> out;
  // These 17 rows are one page of the list. Rows without a line come out as empty strings, which
  // lets a short page be compared whole.
  for (int r = 6; r <= 22; ++r) out.push_back(trimmed(rows[static_cast<size_t>(r - 1)]));
  return out;
}

TEST(GroupList, PagingBackRebuildsTheFirstPageWithItsOpeningLine) {
  std::vector<Txn> txns = {txn("B", 12, 1, 89, 500.00, 0, 1, "OPENING", " ", "Y")};
  for (int i = 1; i <= 30; ++i) {
    // Every third purchase goes to group 2, so the listed record numbers have gaps and a page
    // cannot be found again by counting records.
    txns.push_back(
        txn("P", 1, i, 90, double(i), 0, i % 3 == 0 ? 2 : 1, "BUY " + std::to_string(i)));
  }
  // The last PgUp is pressed on the first page already and must leave it as it is.
  GroupRun run("8{Enter}1{Enter}010190123190{Enter}{Dump}{PgDn}{Dump}{PgUp}{Dump}{PgUp}{Dump}",
               txns);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  ASSERT_EQ(run.h.dumps.size(), 4u);
  std::vector<int> listed = {1};
  // Purchase i is transaction i + 1, because the opening budget takes number 1.
  for (int i = 1; i <= 30; ++i)
    if (i % 3 != 0) listed.push_back(i + 1);  // 20 purchases after the opening line
  std::vector<std::string> expected;
  double total = 0;
  for (int n : listed) {
    const Txn& t = txns[static_cast<size_t>(n - 1)];
    // The total carries over from page to page: the first page ends at 308.00 after purchase 23,
    // and the second starts with purchase 25 at 283.00. Paging back must therefore bring back the
    // total as well as the lines.
    total += t.kind == "B" ? t.amount : -t.amount;
    expected.push_back(trimmed(groupLine(n, t, total)));
  }
  // There are 21 lines, so the second page has 4 of them and 13 empty rows. The padding also makes
  // sure that nothing of the first page is left on the screen below the last line.
  expected.resize(17 + 17);  // the second page padded with empty rows
  const std::vector<std::string> page1(expected.begin(), expected.begin() + 17);
  const std::vector<std::string> page2(expected.begin() + 17, expected.end());

  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto rows = dumpRows(run.h.dumps[i]);
    EXPECT_EQ(trimmed(rows[0]), trimmed(titleLine(kFoodBudget, 1, 1, 90, 12, 31, 90)));
    EXPECT_EQ(trimmed(rows[2]), trimmed(kHeading1));
    EXPECT_EQ(listRows(run.h.dumps[i]), i == 1 ? page2 : page1);
    EXPECT_EQ(trimmed(rows[23]), i == 1 ? kDonePrompt : kPagePrompt);
  }
}

TEST(GroupList, OpeningLineThatEndsAPageKeepsThePromptsAnswer) {
  // In a file out of date order the opening budget can come up as the 17th line of a page.
  std::vector<Txn> txns;
  for (int i = 1; i <= 16; ++i) txns.push_back(txn("P", 1, i, 90, double(i), 0, 1, "BUY"));
  // Dated before the period but placed after 16 purchases, this budget takes the last row of the
  // first page, so the page prompt comes up right after an opening line.
  txns.push_back(txn("B", 12, 1, 89, 300.00, 0, 1, "LATE OPENING", " ", "Y"));  // 17
  txns.push_back(txn("C", 2, 1, 90, 10.00, 101, 1, "AFTER IT"));                // 18
  txns.push_back(txn("C", 2, 2, 90, 20.00, 102, 1, "LAST"));                    // 19
  const std::string keys = "8{Enter}1{Enter}010190123190{Enter}";

  // Esc at that prompt must still lead to the reports menu, and the run below checks PgDn and PgUp
  // at the same place.
  GroupRun esc(keys + "{Esc}", txns);
  ASSERT_EQ(esc.run(), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::ReportsMenu);

  GroupRun next(keys + "{Dump}{PgDn}{Dump}{PgUp}{Dump}", txns);
  ASSERT_EQ(next.run(), RunEnd::KeysExhausted);
  ASSERT_EQ(next.h.dumps.size(), 3u);
  double total = 0;
  // The 16 purchases add up to 136, so the total is -136.00 before the budget and 164.00 after it.
  // The next page goes on from there with 154.00 and 134.00.
  for (int i = 1; i <= 16; ++i) total -= i;
  EXPECT_EQ(listRows(next.h.dumps[0])[16], trimmed(groupLine(17, txns[16], total + 300)));
  const auto second = listRows(next.h.dumps[1]);
  EXPECT_EQ(second[0], trimmed(groupLine(18, txns[17], total + 290)));
  EXPECT_EQ(second[1], trimmed(groupLine(19, txns[18], total + 270)));
  EXPECT_EQ(second[2], "");
  // Paging back must give the same 17 rows again, the late opening line and its total included.
  EXPECT_EQ(listRows(next.h.dumps[2]), listRows(next.h.dumps[0]));
}

}  // namespace
}  // namespace qb::test
