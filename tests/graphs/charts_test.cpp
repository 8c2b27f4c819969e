// The charts reached from the graphing menu: each on the screen, and on disk as an SVG file
// whose amounts are, to the cent, the totals of the matching report over the same records;
// a period without records, and records the reports count nowhere.
#include "graphs/charts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/investments/investment_fixture.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

// Ends at the account question, so a test goes on with the account number, then the range keys and
// Enter.
const std::string kToSpending = "4{Enter}2{Enter}";  // from the main menu

// Cuts blanks alone, at both ends. An all-blank text has to be caught first: its search gives
// npos, and substr from npos would throw.
std::string stripped(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Numbered from 1, so that a record of group 7 is expected under the label "GROUP 7". Group 0 has
// no name here.
std::vector<std::string> groupNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("GROUP " + std::to_string(i));
  return names;
}

// Records of several kinds, groups and years, the same for every run of a seed.
std::vector<Txn> generated(unsigned seed, int count, int groups) {
  // The standard fixes the sequence of mt19937 for a seed. Taking remainders keeps out the
  // distribution classes, whose results may differ from one library to another.
  std::mt19937 random(seed);
  // B and Z are drawn like the others, so the comparisons also cover records that leave the
  // balance alone.
  const char* kinds[] = {"C", "R", "D", "I", "W", "P", "B", "Z"};
  std::vector<Txn> txns;
  for (int i = 0; i < count; ++i) {
    const std::string kind = kinds[random() % 8];
    // A whole number of cents from 0.00 to 4999.99, to match amounts that are compared as text
    // with two decimals.
    const double amount = static_cast<double>(random() % 500000) / 100.0;
    // Days stop at 28, which exists in every month. Years run from 88 to 91, so a period such as
    // 1989 to 1990 has records before, inside and after it. The group runs from 0 to `groups`
    // inclusive, 0 being a group without a name.
    txns.push_back(txn(kind, 1 + static_cast<int>(random() % 12),
                       1 + static_cast<int>(random() % 28), 88 + static_cast<int>(random() % 4),
                       amount, 0, static_cast<int>(random() % (groups + 1)), "GEN"));
  }
  return txns;
}

// A program run on drive A with account 1 (HOUSE) holding `txns` and its purchase groups.
struct ChartRun {
  Harness h;
  // `files` are written after the others (and may replace them).
  ChartRun(const std::string& keys, const std::vector<Txn>& txns, int groups,
           const std::map<std::string, std::string>& files = {})
      : h(keys) {
    // The drive has to exist before the files named "A:" are written, and config.qw is what makes
    // A: the data drive of the run.
    h.makeDrive('A');
    h.writeFile("config.qw", quotedItems({"A:"}));
    h.writeFile("A:account.qw", quotedItems({"HOUSE           "}));  // padded, as stored
    h.writeFile("A:check1.dat", checkingFile(txns));
    h.writeFile("A:group1.dat", namesFileBytes(groupNames(groups), "PAT OWNER"));
    // Written last but before the run, so that an entry such as A:check1.dat takes the place of
    // the one made from `txns`.
    for (const auto& [name, bytes] : files) h.writeFile(name, bytes);
    // The whole key script is played inside the constructor. A test therefore gives all its keys
    // and files up front and afterwards looks at what is left: files, dumps and printer output.
    h.runProgram();
  }
};

// name -> amount of the totals listing of a report file.
std::map<std::string, std::string> listingTotals(const std::string& file) {
  std::map<std::string, std::string> totals;
  // A line is two characters of number or mark, a name field of 21 characters, a dollar sign and
  // an amount with two decimals. The dot does not match a line end, so a name cannot run over from
  // one line into the next.
  static const std::regex entry(R"((..) (.{21})  \$ *(-?[0-9]+\.[0-9][0-9]))");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), entry);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[2];
    // The name field is padded, while a chart label is not, so the blanks at the end must go
    // before the two can be compared. For a blank name npos + 1 wraps round to 0 and the name
    // becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    // Lines marked ** are sums such as the grand total, not entries, and would otherwise count as
    // one more group.
    if ((*it)[1] != "**") totals[name] = (*it)[3];
  }
  return totals;
}

// label -> amount of every bar's <title> of an SVG file with one value per item.
std::map<std::string, std::string> svgTitles(const std::string& svg) {
  std::map<std::string, std::string> titles;
  // The amount must follow the colon directly. A title such as "GROUP 1: Left 220.00" does not
  // match, which is why the budget test has an expression of its own.
  static const std::regex title(R"(<title>([^<:]*): (-?[0-9]+\.[0-9][0-9])</title>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), title); it != std::sregex_iterator();
       ++it) {
    // A label met twice keeps its last amount, so this suits charts whose labels differ.
    titles[(*it)[1]] = (*it)[2];
  }
  return titles;
}

// The listed totals other than zero: the groups a chart draws.
std::map<std::string, std::string> withoutZeros(std::map<std::string, std::string> totals) {
  // The amounts are text, so both spellings of zero are named: a sum a hair below zero, or a
  // negative zero, prints as -0.00.
  std::erase_if(totals, [](const auto& t) { return t.second == "0.00" || t.second == "-0.00"; });
  return totals;
}

TEST(SpendingChart, SvgAmountsAreThoseOfTheSummaryOfPurchases) {
  // One run makes both the report and the chart from the same records and period, and the two
  // files are then compared both ways: each bar has its listed total, and each total other than
  // zero has its bar.
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<Txn> txns = generated(seed, 400, 12);
    const std::string period = "010189123190";
    // The report comes first. The three Esc lead back to the main menu, where the keys of
    // kToSpending have to start.
    ChartRun run("x1{Enter}6{Enter}4{Enter}" + toDisk("SUM", period) + "{Esc}{Esc}{Esc}" +
                     kToSpending + "1{Enter}" + toDisk("SPEND", period) + "{Enter}",
                 txns, 12);
    const std::string svg = run.h.readFile("A:SPEND.SVG");
    const auto chart = svgTitles(svg);
    // Without this check a chart with no bars would pass the first loop without comparing
    // anything.
    ASSERT_FALSE(chart.empty());
    const auto expected = listingTotals(run.h.readFile("A:SUM.QWP"));
    // The report lists a group even when its total is zero, so all 12 are expected here, while the
    // chart may have fewer.
    ASSERT_EQ(expected.size(), 12u);
    for (const auto& [name, amount] : chart) {
      ASSERT_TRUE(expected.contains(name)) << name;
      EXPECT_EQ(expected.at(name), amount) << name;
    }
    // Only groups with nothing in the period are left out.
    for (const auto& [name, amount] : withoutZeros(expected))
      EXPECT_TRUE(chart.contains(name)) << name;
    EXPECT_NE(svg.find("Spending by Purchase Group For HOUSE</text>"), std::string::npos);
    EXPECT_NE(svg.find("01/01/89 to 12/31/90"), std::string::npos);
  }
}

TEST(SpendingChart, LargestSpendingFirstOnTheScreenWithItsAmounts) {
  // Checks, cash purchases and withdrawals are spending, and a credit takes some back: group 2 is
  // 12.50 - 2.50 = 10.00. Group 3 stays at 5.25 because its budget of 100.00 is left out.
  const std::vector<Txn> txns = {
      txn("C", 1, 5, 90, 12.50, 101, 2), txn("R", 1, 6, 90, 2.50, 0, 2),
      txn("P", 1, 8, 90, 30.00, 0, 1),   txn("W", 2, 1, 90, 5.25, 0, 3),
      txn("B", 1, 7, 90, 100.00, 0, 3),  // a budget amount is not spending
  };
  ChartRun run("x" + kToSpending + "1{Enter}{Enter}{Dump}{Esc}{Dump}", txns, 3);
  ASSERT_EQ(run.h.dumps.size(), 2u);
  // The screen tests share this layout: title in row 3, bars from row 5, and a foot line in row
  // 21. Within a bar's row the label is in columns 1 to 16, the bar in 17 to 64 and the amount in
  // 66 to 79.
  const std::vector<std::string> rows = dumpRows(run.h.dumps[0]);
  EXPECT_NE(rows[3].find("Spending by Purchase Group For HOUSE"), std::string::npos);
  EXPECT_EQ(stripped(columns(rows[5], 1, 16)), "GROUP 1");
  EXPECT_EQ(stripped(columns(rows[5], 66, 79)), "-30.00");
  EXPECT_EQ(stripped(columns(rows[6], 1, 16)), "GROUP 2");
  EXPECT_EQ(stripped(columns(rows[6], 66, 79)), "-10.00");
  EXPECT_EQ(stripped(columns(rows[7], 1, 16)), "GROUP 3");
  EXPECT_EQ(stripped(columns(rows[7], 66, 79)), "-5.25");
  // 30.00 + 10.00 + 5.25, with the minus sign of spending.
  EXPECT_NE(rows[21].find("Total -45.25"), std::string::npos);
  // The longest bar is the largest spending: negative amounts run left from the zero column.
  const auto blocks = [](const std::string& row) {
    // Counts full blocks and leaves out the half blocks a bar may end in. The three amounts lie
    // far enough apart for their bars to differ in full blocks.
    return std::count(row.begin(), row.end(), '\xDB');
  };
  EXPECT_GT(blocks(rows[5]), blocks(rows[6]));
  EXPECT_GT(blocks(rows[6]), blocks(rows[7]));
  EXPECT_NE(dumpRows(run.h.dumps[1])[5].find("GRAPHING & ADDITIONAL UTILITIES"), std::string::npos);
}

TEST(SpendingChart, MoreBarsThanFitArePagedWithPgDnAndPgUp) {
  std::vector<Txn> txns;
  // Amounts grow with the group number, from 100.00 to 2000.00, so largest first means GROUP 20
  // down to GROUP 1.
  for (int g = 1; g <= 20; ++g) txns.push_back(txn("C", 1, 5, 90, 100.0 * g, 100 + g, g));
  ChartRun run("x" + kToSpending + "1{Enter}{Enter}{Dump}{PgDn}{Dump}{PgDn}{Dump}{PgUp}{Dump}{Esc}",
               txns, 20);
  ASSERT_EQ(run.h.dumps.size(), 4u);
  const auto labelAt = [&](size_t dump, size_t row) {
    return stripped(columns(dumpRows(run.h.dumps[dump])[row], 1, 16));
  };
  EXPECT_EQ(labelAt(0, 5), "GROUP 20");
  // Rows 5 to 18 hold 14 bars, GROUP 20 to GROUP 7. The other six fill rows 5 to 10 of the second
  // page, and row 11 is blank.
  EXPECT_EQ(labelAt(0, 18), "GROUP 7");
  EXPECT_NE(dumpRows(run.h.dumps[0])[21].find("Page 1 of 2"), std::string::npos);
  EXPECT_EQ(labelAt(1, 5), "GROUP 6");
  EXPECT_EQ(labelAt(1, 10), "GROUP 1");
  EXPECT_EQ(labelAt(1, 11), "");
  EXPECT_NE(dumpRows(run.h.dumps[1])[21].find("Page 2 of 2"), std::string::npos);
  EXPECT_EQ(dumpRows(run.h.dumps[2]), dumpRows(run.h.dumps[1]))
      << "PgDn on the last page stays there";
  EXPECT_EQ(dumpRows(run.h.dumps[3]), dumpRows(run.h.dumps[0]));
}

TEST(SpendingChart, PrintedAsTheTextLinesOfTheScreen) {
  const std::vector<Txn> txns = {txn("C", 1, 5, 90, 12.50, 101, 2),
                                 txn("P", 1, 8, 90, 30.00, 0, 1)};
  // The empty period leaves the dates at their defaults, which the title prints as 01/01/01 to
  // 12/31/99. The "2" is the printer whose output is read below.
  ChartRun run("x" + kToSpending + "1{Enter}" + rangeKeys("", "P", "2") + "{Enter}", txns, 2);
  ASSERT_TRUE(run.h.printers.output.contains(2));
  const std::string printed = run.h.printers.output[2];
  // rfind from position 0 can match only at the very start, so nothing may be printed before the
  // title.
  EXPECT_EQ(printed.rfind("Spending by Purchase Group For HOUSE  01/01/01 to 12/31/99\r", 0), 0u);
  // Each bar is a line of code page 437 blocks with its label and amount, largest first.
  const size_t first = printed.find("GROUP 1   "), second = printed.find("GROUP 2   ");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  const std::string line = printed.substr(first, printed.find('\r', first) - first);
  // 65 characters of label and bar and 14 of amount make 79, the same places as columns 1 to 79 of
  // the screen.
  EXPECT_EQ(line.size(), 79u);
  EXPECT_NE(line.find('\xDB'), std::string::npos);
  EXPECT_EQ(line.substr(65), "        -30.00");
  EXPECT_NE(printed.find("Total -42.50"), std::string::npos);
}

TEST(SpendingChart, APrintedChartLongerThanAPageGoesOnOnTheNext) {
  std::vector<Txn> txns;
  // The amount equals the group number, so a label tells the rank of its bar: GROUP 60 comes first
  // and GROUP 1 last.
  for (int g = 1; g <= 60; ++g) txns.push_back(txn("C", 1, 5, 90, 1.0 * g, 100 + g, g));
  ChartRun run("x" + kToSpending + "1{Enter}" + rangeKeys("", "P", "1") + "{Enter}", txns, 60);
  const std::string printed = run.h.printers.output[1];
  std::vector<std::string> lines;
  // Lines end in a carriage return. Blank lines are kept as empty entries, so an index into
  // `lines` is the line's place on the paper.
  for (size_t at = 0, end; (end = printed.find('\r', at)) != std::string::npos; at = end + 1) {
    lines.push_back(printed.substr(at, end - at));
  }
  ASSERT_GT(lines.size(), 66u);
  EXPECT_EQ(lines[0].substr(0, 26), "Spending by Purchase Group");
  EXPECT_EQ(lines[66], lines[0]) << "the second page starts with the title again, 66 lines on";
  EXPECT_EQ(lines[65], "");
  EXPECT_EQ(stripped(lines[4].substr(0, 16)), "GROUP 60");
  // Bars start four lines below the title on the first page but two below it on the second. GROUP
  // 12 leading there means that the first page took 48 bars, GROUP 60 down to GROUP 13.
  EXPECT_EQ(stripped(lines[68].substr(0, 16)), "GROUP 12");
}

TEST(SpendingChart, AnEmptyPeriodSaysSoAndDamagedGroupsAreCountedNowhere) {
  const std::vector<Txn> txns = {txn("C", 1, 5, 90, 12.50, 101, 120),
                                 txn("C", 1, 5, 90, 1.00, 101, -3)};
  // Both records lie in the period, but groups 120 and -3 are outside the three named ones, so
  // nothing is left to draw. After Esc the graphing menu is up again, so the second chart needs
  // just choice 2 and the account.
  ChartRun run("x" + kToSpending + "1{Enter}{Enter}{Dump}{Esc}" + "2{Enter}1{Enter}" +
                   toDisk("NONE") + "{Enter}",
               txns, 3);
  ASSERT_EQ(run.h.dumps.size(), 1u);
  EXPECT_NE(run.h.dumps[0].find("No transactions in this period"), std::string::npos);
  // The file is written even when there is nothing to draw, with the message in place of the bars.
  const std::string svg = run.h.readFile("A:NONE.SVG");
  EXPECT_NE(svg.find("No transactions in this period"), std::string::npos);
  EXPECT_EQ(svg.find("<rect x"), std::string::npos) << "no bar drawn";
}

TEST(SpendingChart, AccountZeroShowsTheListAndEscGoesBackToTheMenu) {
  ChartRun run("x" + kToSpending + "0{Enter}{Dump}{Esc}{Dump}", {}, 1);
  ASSERT_EQ(run.h.dumps.size(), 2u);
  EXPECT_NE(run.h.dumps[0].find("ACCOUNT # 1: HOUSE"), std::string::npos);
  EXPECT_NE(dumpRows(run.h.dumps[1])[5].find("GRAPHING & ADDITIONAL UTILITIES"), std::string::npos);
}

// ---- the balance chart
const std::string kToBalance = "4{Enter}1{Enter}";

// What a record does to the balance: deposits, interest and credits add, checks and
// withdrawals subtract, the rest (cash purchases, budgets, deleted records) nothing.
double signedLive(const Txn& t) {
  // Kept apart from the program's own sums, so that it can check them. It differs from spending by
  // group: a cash purchase (P) is spending there but leaves the account's balance as it is.
  if (t.kind == "D" || t.kind == "I" || t.kind == "R") return t.amount;
  if (t.kind == "C" || t.kind == "W") return -t.amount;
  return 0.0;
}
// Gives the date as YYMMDD, 3/31/89 becoming 890331, so that comparing numbers compares dates. The
// year has two digits, which is enough for the dates of one century.
double dateNumber(const Txn& t) { return t.year * 10000 + t.month * 100 + t.day; }

std::string cents(double v) {
  char text[40];
  // The same two decimals as in the SVG file, so that sums of doubles are compared to the cent and
  // not bit by bit.
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// label, amount of every point of an SVG point chart, in order.
std::vector<std::pair<std::string, std::string>> svgPoints(const std::string& svg) {
  // A list and not a map, because the tests need the first and the last point in the order of the
  // file. A title counts only directly after its circle, so one such as "Minimum balance: 150.00"
  // placed elsewhere is passed over.
  std::vector<std::pair<std::string, std::string>> points;
  static const std::regex point(R"(<circle[^>]*><title>([^<:]*): (-?[0-9]+\.[0-9][0-9])</title>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), point); it != std::sregex_iterator();
       ++it) {
    points.emplace_back((*it)[1], (*it)[2]);
  }
  return points;
}

TEST(BalanceChart, TheLastPointIsTheSumOfTheLiveRecordsUpToTheLastDate) {
  for (unsigned seed : {4u, 5u}) {
    SCOPED_TRACE(seed);
    const std::vector<Txn> txns = generated(seed, 300, 5);
    ChartRun run("x" + kToBalance + "1{Enter}" + toDisk("BAL", "031589063091") + "{Enter}", txns,
                 5);
    const auto points = svgPoints(run.h.readFile("A:BAL.SVG"));
    // Ten months of 1989, twelve of 1990 and six of 1991 make 28. The period starts on March 15,
    // but its first point stands for the end of that month.
    ASSERT_EQ(points.size(), 28u) << "the ends of March 1989 to June 1991";
    EXPECT_EQ(points.front().first, "03/89");
    EXPECT_EQ(points.back().first, "06/91");
    double upToEnd = 0.0, upToFirst = 0.0;
    for (const Txn& t : txns) {
      // There is no lower limit: records from before the period, those of 1988 among them, are
      // part of the balance at each point.
      if (dateNumber(t) <= 910630) upToEnd += signedLive(t);
      if (dateNumber(t) <= 890331) upToFirst += signedLive(t);
    }
    EXPECT_EQ(points.back().second, cents(upToEnd));
    EXPECT_EQ(points.front().second, cents(upToFirst));
  }
}

TEST(BalanceChart, OverTheWholeFileItEndsAtTheHeaderBalance) {
  const std::vector<Txn> txns = generated(6, 200, 5);
  double balance = 0.0;
  for (const Txn& t : txns) balance += signedLive(t);
  // The file in the last argument replaces the one ChartRun makes from the empty list, because
  // this header must carry a minimum balance of 150 and the true balance.
  ChartRun run("x" + kToBalance + "1{Enter}" + toDisk("ALL") + "{Enter}", {}, 5,
               {{"A:check1.dat", checkingFile(txns, 150, balance)}});
  const std::string svg = run.h.readFile("A:ALL.SVG");
  const auto points = svgPoints(svg);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.back().second, cents(balance));
  EXPECT_NE(svg.find("<title>Minimum balance: 150.00</title>"), std::string::npos);
}

TEST(BalanceChart, DailyUnderTwoMonthsAndANegativeBalanceLeftOfTheZeroColumn) {
  // The balance is 0.00, then 100.00 from January 3, then 100.00 - 250.00 = -150.00 from January
  // 10. The deposit of February 20 lies past the period.
  const std::vector<Txn> txns = {txn("D", 1, 3, 90, 100.00), txn("C", 1, 10, 90, 250.00, 101, 1),
                                 txn("Z", 1, 11, 90, 999.00), txn("D", 2, 20, 90, 500.00)};
  ChartRun run("x" + kToBalance + "1{Enter}" + rangeKeys("010190011290", "S") + "{Dump}{Esc}", txns,
               1);
  ASSERT_EQ(run.h.dumps.size(), 1u);
  const std::vector<std::string> rows = dumpRows(run.h.dumps[0]);
  EXPECT_EQ(stripped(columns(rows[5], 1, 16)), "01/01/90");
  EXPECT_EQ(stripped(columns(rows[5], 66, 79)), "0.00");
  EXPECT_EQ(stripped(columns(rows[7], 1, 16)), "01/03/90");
  EXPECT_EQ(stripped(columns(rows[7], 66, 79)), "100.00");
  // Days follow one another without gaps from January 1 in row 5, so January 10 is in row 14 and
  // January 12, the last, in row 16.
  EXPECT_EQ(stripped(columns(rows[14], 1, 16)), "01/10/90");
  EXPECT_EQ(stripped(columns(rows[14], 66, 79)), "-150.00");
  EXPECT_EQ(stripped(columns(rows[16], 66, 79)), "-150.00") << "the deleted record counts nowhere";
  EXPECT_NE(rows[21].find("Page 1 of 1"), std::string::npos) << "12 days on one page";
  EXPECT_NE(rows[4].find("Minimum balance 0.00"), std::string::npos);
  // The positive bar starts where the negative one ends.
  const std::string blocks = "\xDB\xDD\xDE";
  // The half blocks are searched for as well, since a bar may begin or end in one. A missing bar
  // also fails the comparison, as npos never equals the other side.
  const size_t positiveStart = columns(rows[7], 17, 64).find_first_of(blocks);
  const size_t negativeEnd = columns(rows[14], 17, 64).find_last_of(blocks);
  EXPECT_EQ(positiveStart, negativeEnd + 1);
}

TEST(Charts, EveryChartOnTheScreenInOneRunAndBackToTheMainMenu) {
  const std::vector<Txn> txns = generated(10, 200, 6);
  std::vector<Txn> investments;
  for (int i = 0; i < 30; ++i)
    investments.push_back(inv("P", 1 + i % 12, 1, 90, 10.0 * (i + 1), 1 + i % 3));
  std::string keys = "x";
  // Each round starts and ends at the main menu: the first Esc leaves the chart and the second the
  // graphing menu. The "1{Enter}" after the choice is the account.
  for (const char* chart : {"1", "2", "3", "4"})
    keys += "4{Enter}" + std::string(chart) + "{Enter}1{Enter}{Enter}{Dump}{Esc}{Esc}";
  // The holdings chart asks for no account, so its keys stay out of the loop. The last dump shows
  // the main menu and makes the sixth.
  keys += "4{Enter}5{Enter}{Enter}{Dump}{Esc}{Esc}{Dump}";
  ChartRun run(keys, txns, 6,
               {{"A:INVCAT.DAT", namesFileBytes(accountNames(3))},
                {"A:INVEST.DAT", investFile(investments)}});
  ASSERT_EQ(run.h.dumps.size(), 6u);
  // In the order of the menu choices 1 to 5, which is also the order of the dumps.
  const char* titles[] = {"Balance For HOUSE", "Spending by Purchase Group For HOUSE",
                          "Income and Spending by Month For HOUSE",
                          "Budget and Spending by Group For HOUSE", "Investment Holdings"};
  for (size_t c = 0; c < 5; ++c) {
    const std::vector<std::string> rows = dumpRows(run.h.dumps[c]);
    EXPECT_NE(rows[3].find(titles[c]), std::string::npos) << c;
    // The blocks of the bars (full, half and shaded) on the chart's rows.
    const bool bars = std::any_of(rows.begin() + 5, rows.begin() + 19, [](const std::string& row) {
      return row.find_first_of("\xDB\xDD\xDE\xB1") != std::string::npos;
    });
    EXPECT_TRUE(bars) << c;
    EXPECT_EQ(run.h.dumps[c].find("No transactions"), std::string::npos) << c;
  }
  EXPECT_EQ(columns(dumpRows(run.h.dumps[5])[5], 29, 45), "        MAIN MENU");
  EXPECT_FALSE(run.h.fileExists("CHAIN.qw"));
  EXPECT_EQ(run.h.session.files.dataDrive, "A:");
}

// ---- budget, income and holdings

TEST(BudgetChart, WhatIsLeftIsTheBudgetSummaryTotal) {
  for (unsigned seed : {7u, 8u}) {
    SCOPED_TRACE(seed);
    const std::vector<Txn> txns = generated(seed, 400, 10);
    const std::string period = "070189063091";
    // As in the spending test, the report is made first and three Esc lead back to the main menu,
    // so both files come from one run over one period.
    ChartRun run("x1{Enter}6{Enter}7{Enter}" + toDisk("BUD", period) + "{Esc}{Esc}{Esc}" +
                     "4{Enter}4{Enter}1{Enter}" + toDisk("BUDGET", period) + "{Enter}",
                 txns, 10);
    const std::string svg = run.h.readFile("A:BUDGET.SVG");
    const auto expected = listingTotals(run.h.readFile("A:BUD.QWP"));
    ASSERT_EQ(expected.size(), 10u);
    static const std::regex left(R"(<title>([^<:]*): Left (-?[0-9]+\.[0-9][0-9])</title>)");
    int groups = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), left); it != std::sregex_iterator();
         ++it, ++groups) {
      ASSERT_TRUE(expected.contains((*it)[1])) << (*it)[1];
      EXPECT_EQ(expected.at((*it)[1]), (*it)[2]) << (*it)[1];
    }
    // The loop looks only at the groups that were drawn. The count finds a group that is missing
    // although something is left of its budget or it is overspent.
    EXPECT_EQ(groups, static_cast<int>(withoutZeros(expected).size()));
  }
}

TEST(BudgetChart, ABudgetBesideItsSpendingOnTheScreen) {
  // The 200.00 of December 1989 comes before the period and is carried into it: 200.00 + 50.00 =
  // 250.00, and less the 30.00 spent 220.00 is left.
  const std::vector<Txn> txns = {txn("B", 12, 1, 89, 200.00, 0, 1), txn("B", 1, 2, 90, 50.00, 0, 1),
                                 txn("P", 1, 8, 90, 30.00, 0, 1)};
  ChartRun run("x4{Enter}4{Enter}1{Enter}" + rangeKeys("010190123190", "S") + "{Dump}{Esc}", txns,
               1);
  ASSERT_EQ(run.h.dumps.size(), 1u);
  const std::vector<std::string> rows = dumpRows(run.h.dumps[0]);
  EXPECT_EQ(stripped(columns(rows[5], 1, 16)), "GROUP 1");
  EXPECT_EQ(stripped(columns(rows[5], 66, 79)), "250.00") << "the opening budget and the period's";
  EXPECT_EQ(stripped(columns(rows[6], 1, 16)), "Left 220.00");
  EXPECT_EQ(stripped(columns(rows[6], 66, 79)), "-30.00");
  EXPECT_NE(columns(rows[6], 17, 64).find('\xB1'), std::string::npos) << "the second value shaded";
}

TEST(IncomeChart, InAndOutOfEachMonthWithTheDifference) {
  const std::vector<Txn> txns = {
      txn("D", 1, 3, 90, 1000.00),      txn("C", 1, 10, 90, 250.00, 101, 1),
      txn("P", 1, 11, 90, 99.00, 0, 1),  // cash never leaves the account
      txn("W", 3, 2, 90, 40.00, 0, 1),  txn("I", 3, 31, 90, 1.25),
      txn("D", 5, 1, 90, 7.00)};
  ChartRun run("x4{Enter}3{Enter}1{Enter}" + rangeKeys("010190043090", "S") + "{Dump}{Esc}", txns,
               1);
  ASSERT_EQ(run.h.dumps.size(), 1u);
  const std::vector<std::string> rows = dumpRows(run.h.dumps[0]);
  // Each month takes two rows, money in and then money out, and the second label gives the
  // difference: 1000.00 - 250.00 = 750.00 and 1.25 - 40.00 = -38.75. "Difference 0.00" has 15
  // characters and fits the 16 columns of the label. With 750.00 it would have 17, so the short
  // form is expected there.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"01/90", "1000.00"},        {"= 750.00", "250.00"}, {"02/90", "0.00"},
      {"Difference 0.00", "0.00"}, {"03/90", "1.25"},      {"= -38.75", "40.00"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stripped(columns(rows[5 + i], 1, 16)), expected[i].first) << i;
    EXPECT_EQ(stripped(columns(rows[5 + i], 66, 79)), expected[i].second) << i;
  }
  EXPECT_EQ(stripped(rows[11]), "") << "May is outside the period";
}

TEST(HoldingsChart, EachAccountIsTheSummaryOfInvestmentsTotal) {
  std::mt19937 random(9);
  const char* kinds[] = {"P", "R", "S", "F", "I", "Z"};
  std::vector<Txn> txns;
  for (int i = 0; i < 300; ++i) {
    // Accounts 1 to 8 are the ones named in INVCAT.DAT. What each kind does to a holding is not
    // worked out here; the report made in the same run gives the expected totals.
    txns.push_back(inv(kinds[random() % 6], 1 + static_cast<int>(random() % 12), 1,
                       85 + static_cast<int>(random() % 6),
                       static_cast<double>(random() % 900000) / 100.0,
                       1 + static_cast<int>(random() % 8)));
  }
  txns.push_back(inv("P", 1, 1, 90, 5.00, 140));  // a damaged account number: counted nowhere
  ChartRun run(
      "x2{Enter}4{Enter}" + toDisk("INV") + "{Esc}{Esc}4{Enter}5{Enter}" + toDisk("HOLD") +
          "{Enter}",
      {}, 1,
      {{"A:INVCAT.DAT", namesFileBytes(accountNames(8))}, {"A:INVEST.DAT", investFile(txns)}});
  const std::string report = run.h.readFile("A:INV.QWP");
  const auto expected = listingTotals(report);
  ASSERT_EQ(expected.size(), 8u);
  const std::string svg = run.h.readFile("A:HOLD.SVG");
  const auto chart = svgTitles(svg);
  // Comparing whole maps checks both directions at once: no account missing, none too many, and
  // equal amounts.
  EXPECT_EQ(chart, withoutZeros(expected));
  static const std::regex grand(R"(\*\* Grand Total +\$ *(-?[0-9]+\.[0-9][0-9]))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, grand));
  // The chart's total must be the report's grand total, so the record of account 140 may not slip
  // into the sum of one and not the other.
  EXPECT_NE(svg.find("Total " + m[1].str()), std::string::npos);
}

}  // namespace
}  // namespace qb::test
