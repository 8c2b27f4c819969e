// The summary of purchases and the budget summary: what each group's total takes, the totals
// listing on disk byte for byte and on the screen in its pages, the closing prompt, and files
// whose group numbers or names count lie outside what the totals hold.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "foundation/values/templates.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

const std::string kCrLf = "\r\n";
const std::string kPurchaseTitle = "Summary of Purchases For HOUSE";
const std::string kBudgetTitle = "   Budget Summary For HOUSE";
const std::string kClosingPrompt = "    Press Home for Main Menu, Esc for Sub Menu";

std::vector<std::string> namesUpTo(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("GROUP " + std::to_string(i));
  return names;
}

// A summary run over `txns` with the purchase groups `groups`.
struct SummaryRun : ReportRun {
  SummaryRun(const std::string& keys, const std::vector<Txn>& txns,
             const std::vector<std::string>& groups)
      : ReportRun(keys, txns, 0, "A:") {
    h.writeFile("A:group1.dat", namesFileBytes(groups, "PAT OWNER"));
  }
};

TEST(GroupSummary, PurchasesOfThePeriodPerGroup) {
  const std::vector<Txn> txns = {
      txn("C", 1, 5, 90, 12.50, 101, 2, "DOCTOR"),
      txn("R", 1, 6, 90, 2.50, 0, 2, "REFUND"),
      txn("B", 1, 7, 90, 100.00, 0, 1, "BUDGET"),  // not a purchase
      txn("P", 1, 8, 90, 30.00, 0, 1, "GROCER"),
      txn("W", 1, 9, 90, 40.00, 0, 3, "ATM"),
      txn("D", 1, 9, 90, 500.00, 0, 1, "DEPOSIT"),  // neither kind counts
      txn("I", 1, 9, 90, 1.00, 0, 1, "INTEREST"),
      txn("Z", 1, 10, 90, 7.00, 0, 1, "DELETED"),
      txn("C", 1, 11, 90, 5.00, 102, 0, "NO GROUP"),  // slot 0: never listed
      txn("C", 1, 12, 90, 9.00, 103, 5, "NO NAME"),   // above the names: not listed
      txn("C", 2, 1, 91, 60.00, 104, 1, "AFTER THE PERIOD"),
      txn("C", 12, 31, 89, 70.00, 105, 1, "BEFORE THE PERIOD"),
  };
  const std::vector<std::string> names = {"FOOD", "MEDICAL", "CASH"};
  SummaryRun run("4{Enter}" + toDisk("sum", "010190123190"), txns, names);
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  // The check of 12.50 and the credit of 2.50 make -10.00; the grand total is the sum of the
  // totals listed.
  EXPECT_EQ(run.h.readFile("A:SUM.QWP"),
            paperListing(listingTitle(kPurchaseTitle, 1, 1, 90, 12, 31, 90), names,
                         {-30.00, -10.00, -40.00}, -80.00));
  EXPECT_EQ(trimmed(run.h.rowText(24)), kClosingPrompt);

  SummaryRun screen("4{Enter}010190123190{Enter}", txns, names);
  screen.run();
  EXPECT_EQ(trimmed(screen.h.rowText(1)),
            trimmed(listingTitle(kPurchaseTitle, 1, 1, 90, 12, 31, 90)));
  EXPECT_EQ(screen.h.rowText(2), std::string(78, '-') + "  ");
  EXPECT_EQ(screen.h.cells(3, 41, 78), listingEntry(" 2", "MEDICAL", -10.00));
  EXPECT_EQ(screen.h.cells(3, 67, 78), "$     -10.00");
  EXPECT_EQ(trimmed(screen.h.rowText(5)), listingEntry("**", "Grand Total", -80.00));
}

TEST(GroupSummary, BudgetLeftOpensWithTheLatestBudgetBeforeThePeriod) {
  struct Case {
    std::string what;
    std::vector<Txn> txns;
    double left;
  };
  const std::vector<Case> cases = {
      {"opening budget, a period budget and a purchase",
       {txn("B", 12, 1, 89, 200.00, 0, 1), txn("B", 1, 10, 90, 50.00, 0, 1),
        txn("P", 1, 12, 90, 30.00, 0, 1)},
       220.00},
      {"a budget on the start date replaces the one before",
       {txn("B", 12, 1, 89, 200.00, 0, 1), txn("B", 1, 1, 90, 80.00, 0, 1),
        txn("P", 1, 12, 90, 30.00, 0, 1)},
       50.00},
      {"the later of two budgets in file order",
       {txn("B", 12, 1, 89, 200.00, 0, 1), txn("B", 11, 1, 89, 120.00, 0, 1),
        txn("C", 1, 12, 90, 20.00, 101, 1), txn("R", 1, 13, 90, 5.00, 0, 1)},
       105.00},
      {"spending before the period is not counted",
       {txn("C", 12, 20, 89, 20.00, 101, 1), txn("B", 12, 21, 89, 60.00, 0, 1)},
       60.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SummaryRun run("7{Enter}" + toDisk("budget", "010190123190"), c.txns, {"FOOD", "CAR"});
    ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
    EXPECT_EQ(run.h.readFile("A:BUDGET.QWP"),
              paperListing(listingTitle(kBudgetTitle, 1, 1, 90, 12, 31, 90), {"FOOD", "CAR"},
                           {c.left, 0.0}, c.left));
  }
  // In the summary of purchases budget amounts count for nothing.
  SummaryRun purchases("4{Enter}" + toDisk("sum", "010190123190"), cases[0].txns, {"FOOD", "CAR"});
  purchases.run();
  EXPECT_EQ(purchases.h.readFile("A:SUM.QWP"),
            paperListing(listingTitle(kPurchaseTitle, 1, 1, 90, 12, 31, 90), {"FOOD", "CAR"},
                         {-30.0, 0.0}, -30.0));
}

TEST(TotalsListing, OddAndEvenNameCountsOnDisk) {
  // Odd: the last line holds one entry, the grand total follows; even: an empty line between.
  for (int count : {1, 4, 5, 99}) {
    SCOPED_TRACE(count);
    const auto names = namesUpTo(count);
    std::vector<Txn> txns;
    std::vector<double> totals;
    double grand = 0;
    for (int g = 1; g <= count; ++g) {
      txns.push_back(txn("R", 1, 1, 90, g * 1.25, 0, g));
      totals.push_back(g * 1.25);
      grand += g * 1.25;
    }
    SummaryRun run("4{Enter}" + toDisk("names"), txns, names);
    ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
    const std::string file = run.h.readFile("A:NAMES.QWP");
    EXPECT_EQ(file, paperListing(listingTitle(kPurchaseTitle), names, totals, grand));
    EXPECT_NE(file.find(count % 2 ? "  \r\n** Grand Total" : "\r\n\r\n** Grand Total"),
              std::string::npos);
  }
}

TEST(TotalsListing, WithoutNamesOnlyTheTitleIsWritten) {
  // A names file created empty has no count at all.
  SummaryRun run("4{Enter}" + toDisk("empty"), {txn("C", 1, 1, 90, 5, 101, 1)}, {});
  run.h.writeFile("A:group1.dat", "");
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  EXPECT_EQ(run.h.readFile("A:EMPTY.QWP"),
            listingTitle(kPurchaseTitle) + kCrLf + std::string(78, '-') + kCrLf);
  EXPECT_EQ(trimmed(run.h.rowText(24)), kClosingPrompt);
}

TEST(TotalsListing, NinetyNineNamesPageByThemselvesOnTheScreen) {
  std::vector<Txn> txns;
  for (int g = 1; g <= 99; ++g) txns.push_back(txn("C", 1, 1, 90, double(g), 100 + g, g));
  // Esc at "PRESS ENTER FOR NEXT PAGE" goes on like any other answer.
  SummaryRun run("4{Enter}{Enter}{Dump}{Esc}{Dump}{Enter}{Dump}", txns, namesUpTo(99));
  ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
  ASSERT_EQ(run.h.dumps.size(), 3u);
  struct Page {
    int first, last;  // name numbers
    std::string prompt;
  };
  const Page pages[] = {{1, 38, "PRESS ENTER FOR NEXT PAGE"},
                        {39, 78, "PRESS ENTER FOR NEXT PAGE"},
                        {79, 99, trimmed(kClosingPrompt)}};
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const auto rows = dumpRows(run.h.dumps[p]);
    const Page& page = pages[p];
    // Rows 3-24 are blanked for a new page: the title and the rule stay.
    EXPECT_EQ(trimmed(rows[0]), trimmed(listingTitle(kPurchaseTitle)));
    for (int n = page.first; n <= page.last; ++n) {
      const int row = 3 + (n - page.first) / 2;
      const size_t column = n % 2 == 1 ? 0 : 40;
      EXPECT_EQ(rows[static_cast<size_t>(row - 1)].substr(column, 38),
                listingEntry(pad2(n), "GROUP " + std::to_string(n), -n));
    }
    const int nextRow = 3 + (page.last - page.first + 1 + 1) / 2;
    if (p < 2) {
      EXPECT_EQ(trimmed(rows[static_cast<size_t>(nextRow - 1)]), "");
    }
    EXPECT_EQ(trimmed(rows[23]), page.prompt);
  }
  // 99 names: the last line holds name 99 alone, the grand total on the next.
  EXPECT_EQ(trimmed(dumpRows(run.h.dumps[2])[13]),
            listingEntry("**", "Grand Total", -99 * 100 / 2.0));
}

TEST(TotalsListing, ClosingPromptLeadsOn) {
  struct Case {
    std::string keys;
    Next next;
  };
  for (const Case& c : {Case{"{Home}", Next::MainMenu}, Case{"{Esc}", Next::ReportsMenu},
                        Case{"{Enter}", Next::MainMenu}, Case{"x{Enter}", Next::MainMenu},
                        Case{"{PgUp}", Next::MainMenu}}) {
    SCOPED_TRACE(c.keys);
    for (const char* report : {"4", "7"}) {
      SummaryRun run(std::string(report) + "{Enter}{Enter}" + c.keys,
                     {txn("C", 1, 1, 90, 5, 101, 1)}, {"FOOD"});
      ASSERT_EQ(run.run(), RunEnd::Returned);
      EXPECT_EQ(run.result, c.next);
    }
  }
  // Esc on the range form leaves for the main menu.
  SummaryRun esc("4{Enter}{Esc}", {}, {"FOOD"});
  ASSERT_EQ(esc.run(), RunEnd::Returned);
  EXPECT_EQ(esc.result, Next::MainMenu);
}

// Printers that note what the screen shows on row 24 when the listing reaches them.
class WatchingPrinters : public Printers {
 public:
  explicit WatchingPrinters(const Harness& h) : h_(h) {}
  void write(int, const std::string& bytes) override {
    printed += bytes;
    rowWhilePrinting = h_.rowText(24);
  }
  std::string printed;
  std::string rowWhilePrinting;

 private:
  const Harness& h_;
};

TEST(TotalsListing, PrinterAndDiskShowWritingUntilTheClosingPrompt) {
  SummaryRun run("4{Enter}" + rangeKeys("", "P", "1"), {txn("C", 1, 1, 90, 5, 101, 1)},
                 {"FOOD", "CAR"});
  WatchingPrinters printers(run.h);
  Session s(Platform{run.h.screen, run.h.keyboard, run.h.speaker, run.h.clock, run.h.storage,
                     printers, run.h.launcher});
  s.shell.accountName = "HOUSE";
  s.files.dataDrive = "A:";
  ASSERT_EQ(run.run(s), RunEnd::KeysExhausted);
  EXPECT_EQ(trimmed(printers.rowWhilePrinting), "    Writing");
  EXPECT_EQ(trimmed(run.h.rowText(24)), kClosingPrompt);
  // The printer gets lone carriage returns (its port adds the line feeds).
  std::string expected = paperListing(listingTitle(kPurchaseTitle), {"FOOD", "CAR"}, {-5, 0}, -5);
  for (size_t at; (at = expected.find(kCrLf)) != std::string::npos;) expected.replace(at, 2, "\r");
  EXPECT_EQ(printers.printed, expected);
}

TEST(GroupSummary, GroupsAndNamesCountsBeyondTheTotalsAreCountedNowhere) {
  // A damaged file: groups 300 and -4, and a names file whose count says 300 while it holds
  // 5 names. Names 1-99 are listed (those past the file's end read as NULs) and the grand
  // total is the sum of the totals listed.
  const std::vector<Txn> txns = {
      txn("C", 1, 1, 90, 10.00, 101, 1),  txn("C", 1, 2, 90, 1000.00, 102, 300),
      txn("R", 1, 3, 90, 2000.00, 0, -4), txn("C", 1, 4, 90, 3.00, 103, 99),
      txn("B", 12, 1, 89, 50.00, 0, 300), txn("B", 12, 2, 89, 60.00, 0, -4),
      txn("B", 12, 3, 89, 70.00, 0, 2),   txn("C", 1, 5, 90, 4000.00, 104, 100),
  };
  std::string names = namesFileBytes(namesUpTo(5));
  names[0] = static_cast<char>(300 & 0xFF);
  names[1] = static_cast<char>(300 >> 8);
  for (const char* report : {"4", "7"}) {
    SCOPED_TRACE(report);
    SummaryRun run(std::string(report) + "{Enter}" + toDisk("odd", "010190123190"), txns, {});
    run.h.writeFile("A:group1.dat", names);
    ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
    const std::string file = run.h.readFile("A:ODD.QWP");
    const bool budget = std::string(report) == "7";
    std::vector<std::string> listed = namesUpTo(5);
    std::vector<double> totals(99, 0.0);
    totals[0] = -10.00;
    totals[1] = budget ? 70.00 : 0.0;
    totals[98] = -3.00;
    for (int n = 6; n <= 99; ++n) listed.push_back(std::string(20, '\0'));
    const std::string title = budget ? kBudgetTitle : kPurchaseTitle;
    EXPECT_EQ(file, paperListing(listingTitle(title, 1, 1, 90, 12, 31, 90), listed, totals,
                                 budget ? 57.00 : -13.00));
  }
}

// The summaries' rules written out plainly over the records as the test made them: the
// reference the scan (which decodes each record's fields in place, in runs of records) is
// held to. A group's total takes, in file order, the credits (and in the budget summary the
// budgets) of the period less its checks, withdrawals and cash purchases; a budget on or
// before the start date opens the group's budget instead; groups outside 0-99 count nowhere.
std::string referenceListing(const std::vector<Txn>& txns, bool budget, int sm, int sd, int sy,
                             int em, int ed, int ey, const std::vector<std::string>& names) {
  auto key = [](int m, int d, int y) {
    return static_cast<float>(y) * 10000.0f + static_cast<float>(m * 100) + static_cast<float>(d);
  };
  const float start = key(sm, sd, sy), end = key(em, ed, ey);
  std::array<double, 100> totals{}, opening{};
  for (const Txn& t : txns) {
    const char kind = t.kind.empty() ? ' ' : t.kind[0];
    if (t.group < 0 || t.group > 99) continue;
    const size_t g = static_cast<size_t>(t.group);
    const float at = key(t.month, t.day, t.year);
    if (budget && kind == 'B' && at <= start) {
      opening[g] = t.amount;
      continue;
    }
    if (at < start || at > end) continue;
    if (kind == 'R' || (budget && kind == 'B')) totals[g] += t.amount;
    if (kind == 'C' || kind == 'W' || kind == 'P') totals[g] += -t.amount;
  }
  const std::string title = budget ? kBudgetTitle : kPurchaseTitle;
  std::string out =
      listingTitle(title, sm, sd, sy, em, ed, ey) + kCrLf + std::string(78, '-') + kCrLf;
  auto entry = [](const std::string& number, const std::string& name, double total) {
    return formatTemplate("\\\\ \\                   \\  $########.##", {number, name, total});
  };
  double grand = 0.0;
  for (size_t n = 1; n <= names.size(); ++n) {
    totals[n] += opening[n];
    grand += totals[n];
    out += entry(pad2(static_cast<int>(n)), names[n - 1], totals[n]) + (n % 2 ? "  " : kCrLf);
  }
  return out + kCrLf + entry("**", "Grand Total", grand) + kCrLf;
}

TEST(GroupSummary, EveryRecordOfALargeOddFileCountsAsThePlainRulesSay) {
  // More records than one read of the scan takes, of every kind and of kinds no table knows,
  // deleted ones and transfers, groups out of range, dates of every century and none, amounts
  // large, tiny, negative and zero.
  std::mt19937 random(4242);
  auto pick = [&](auto const& values) { return values[random() % std::size(values)]; };
  const std::string kinds[] = {
      "C", "R", "D", "I", "W", "P", "B", "U", "T", "S", "Z", "X", "c", " ", std::string(1, '\0')};
  const std::string counted[] = {"C", "R", "W", "P", "B"};
  const int groups[] = {-32768, -1, 0, 1, 2, 5, 36, 37, 38, 99, 100, 32767};
  const int years[] = {-1, 0, 1, 50, 89, 89, 90, 90, 91, 99, 100, 1990, 32767};
  const double amounts[] = {0.0, 1e30, -1e30, 1e-30, -1e-30, 123456789.75, -0.01, 2.5e-38};
  const std::vector<std::string> names = namesUpTo(37);
  std::vector<Txn> txns;
  for (int i = 0; i < 9000; ++i) {
    // Mostly counted records of the listed groups in the usual years, so that nearly every
    // record moves a total.
    const std::string kind = random() % 4 ? pick(counted) : pick(kinds);
    const int year = random() % 4 ? int(89 + random() % 3) : pick(years);
    Txn t = txn(kind, int(random() % 14), int(random() % 33), year, 0.0, 0,
                random() % 8 ? int(1 + random() % 37) : pick(groups));
    t.amount = random() % 10 ? (int(random() % 2000001) - 1000000) / 100.0 : pick(amounts);
    txns.push_back(t);
  }
  struct Period {
    std::string keys;
    int sm, sd, sy, em, ed, ey;
  };
  const Period periods[] = {{"", 1, 1, 1, 12, 31, 99}, {"061589031091", 6, 15, 89, 3, 10, 91}};
  for (const bool budget : {false, true}) {
    for (const Period& p : periods) {
      SCOPED_TRACE((budget ? "budget " : "purchases ") + p.keys);
      SummaryRun run(std::string(budget ? "7" : "4") + "{Enter}" + toDisk("odd", p.keys), txns,
                     names);
      ASSERT_EQ(run.run(), RunEnd::KeysExhausted);
      EXPECT_EQ(run.h.readFile("A:ODD.QWP"),
                referenceListing(txns, budget, p.sm, p.sd, p.sy, p.em, p.ed, p.ey, names));
    }
  }
}

TEST(GroupSummary, AFailedReadInTheScanIsRetriedOrCountsTheRecordBefore) {
  // Credits of 1 to 4200 dollars: records 2 to 4201, more than one read of the scan.
  std::vector<Txn> txns;
  for (int i = 1; i <= 4200; ++i) txns.push_back(txn("R", 1, 1, 90, i, 0, 1));
  const double all = 4200.0 * 4201 / 2;
  struct Case {
    int code;
    std::string answer;  // the key after the report's keys
    double total;
  };
  // Retried after the drive-door message; passed over quietly at the end of the file, where
  // record 4098 (4097 dollars), which starts the second read, counts as record 4097 before it.
  for (const Case& c :
       {Case{code::DiskNotReady, "x", all}, Case{code::InputPastEnd, "", all - 4097 + 4096}}) {
    SCOPED_TRACE(c.code);
    SummaryRun run("4{Enter}" + toDisk("sum") + c.answer, txns, {"FOOD"});
    FailingReadAt storage(run.h.storage, (4098 - 1) * kTransactionRecordSize, c.code);
    Session s(run.h.platformOver(storage));
    s.shell.accountName = "HOUSE";
    s.files.dataDrive = "A:";
    ASSERT_EQ(run.run(s), RunEnd::KeysExhausted);
    ASSERT_TRUE(storage.failed());
    EXPECT_EQ(run.h.readFile("A:SUM.QWP"),
              paperListing(listingTitle(kPurchaseTitle), {"FOOD"}, {c.total}, c.total));
  }
}

}  // namespace
}  // namespace qb::test
