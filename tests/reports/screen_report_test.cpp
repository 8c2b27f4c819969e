// Register reports on the screen, driven by key scripts: 17 lines a page, the prompt and its
// answers, the page table behind PgUp, the totals page and what paging does to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/kit/screen.h"
#include "platform/cp437.h"
#include "tests/reports/report_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

const std::string kPagePrompt = " PgDn for next page, Esc for submenu, PgUp for previous page";
const std::string kSummaryPrompt =
    " Press ENTER for summary, Esc for submenu, PgUp for previous page";
const std::string kDonePrompt =
    " Done. Home for Main Menu, Esc for submenu, PgUp for previous page";

// The list lines a dump shows on rows 6-22, without trailing blanks.
std::vector<std::string> listRows(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (int r = 6; r <= 22; ++r) {
    if (!trimmed(rows[static_cast<size_t>(r - 1)]).empty())
      out.push_back(trimmed(rows[static_cast<size_t>(r - 1)]));
  }
  return out;
}

// Expected list rows for transactions first..last (from 1) of `txns`, balances running from 0.
std::vector<std::string> expectedRows(const std::vector<Txn>& txns, int first, int last) {
  std::vector<std::string> out;
  double balance = 0;
  for (int i = 1; i <= last; ++i) {
    const Txn& t = txns[static_cast<size_t>(i - 1)];
    if (t.kind == "C" || t.kind == "W") balance -= t.amount;
    if (t.kind == "D" || t.kind == "R" || t.kind == "I") balance += t.amount;
    if (i >= first) out.push_back(trimmed(registerLine(i, t, balance)));
  }
  return out;
}

std::vector<std::string> totalsRows(const Figures& f) {
  std::vector<std::string> out;
  for (int i = 0; i < 6; ++i) {
    out.push_back(std::string(11, ' ') +
                  totalsRow(kTotalsLabels[static_cast<size_t>(i)], f.period[i], f.account[i]));
  }
  return out;
}

std::vector<std::string> rowsOf(const std::vector<std::string>& rows, int first, int last) {
  std::vector<std::string> out;
  for (int r = first; r <= last; ++r) out.push_back(trimmed(rows[static_cast<size_t>(r - 1)]));
  return out;
}

TEST(ReportScreen, PagesOfSeventeenLinesWithHeadingsAndPrompts) {
  const auto txns = deposits(40);
  ReportRun run("1{Enter}{Enter}{Dump}{PgDn}{Dump}{Home}{Dump}{Enter}{Dump}{PgUp}{Dump}{Esc}",
                txns);
  ASSERT_EQ(run.run(), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::ReportsMenu);
  ASSERT_EQ(run.h.dumps.size(), 5u);

  const auto page1 = dumpRows(run.h.dumps[0]);
  // Every page, the first included, has the title, an empty row and the column headings.
  EXPECT_EQ(page1[0], titleLine(kRegisterTitle) + "  ");
  EXPECT_EQ(trimmed(page1[1]), "");
  EXPECT_EQ(trimmed(page1[2]), trimmed(kHeading1));
  EXPECT_EQ(trimmed(page1[3]), trimmed(kHeading2));
  EXPECT_EQ(listRows(page1), expectedRows(txns, 1, 17));
  EXPECT_EQ(trimmed(page1[23]), kPagePrompt);
  ReportRun first("1{Enter}{Enter}", txns);
  first.run();
  EXPECT_EQ(first.h.rowBytes(5), std::string(79, '\xCD') + " ");  // the rule, ═

  const auto page2 = dumpRows(run.h.dumps[1]);
  EXPECT_EQ(trimmed(page2[2]), trimmed(kHeading1));
  EXPECT_EQ(listRows(page2), expectedRows(txns, 18, 34));

  // Home on a page that is not the last goes on to the next page.
  const auto page3 = dumpRows(run.h.dumps[2]);
  EXPECT_EQ(listRows(page3), expectedRows(txns, 35, 40));
  EXPECT_EQ(trimmed(page3[23]), kSummaryPrompt);

  const auto totals = dumpRows(run.h.dumps[3]);
  EXPECT_EQ(totals[0], page1[0]);
  EXPECT_EQ(trimmed(totals[3]), std::string(11, ' ') + kTotalsHeading);
  const double sum = 40 * 41 / 2.0;
  EXPECT_EQ(rowsOf(totals, 6, 11),
            totalsRows(Figures{{sum, 0, 0, 0, 0, sum}, {sum, 0, 0, 0, 0, sum}}));
  EXPECT_EQ(trimmed(totals[23]), kDonePrompt);

  // The totals page takes no page-table entry: PgUp shows the page before the last one.
  EXPECT_EQ(listRows(dumpRows(run.h.dumps[4])), expectedRows(txns, 18, 34));
}

TEST(ReportScreen, PromptAnswers) {
  const auto txns = deposits(20);
  struct Case {
    std::string keys;
    int firstShown;  // first transaction on the page shown when the keys run out
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"{PgUp}", 1, kPagePrompt},               // PgUp on the first page shows it again
      {"{PgDn}{PgUp}", 1, kPagePrompt},         // back from the last page
      {"+{Enter}", 18, kSummaryPrompt},         // a typed "+" acts as Home
      {"{PgDn}-{Enter}", 1, kPagePrompt},       // a typed "-" acts as PgUp
      {"x{Enter}", 18, kSummaryPrompt},         // any other answer goes on
      {"{PgDn}{Enter}{PgUp}", 1, kPagePrompt},  // totals -> the page before the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportRun run("1{Enter}{Enter}" + c.keys, txns);
    EXPECT_EQ(run.run(), RunEnd::KeysExhausted);
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(run.h.rowText(r));
    const auto shown = listRows(rows);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), expectedRows(txns, c.firstShown, c.firstShown).front());
    EXPECT_EQ(trimmed(rows[23]), c.prompt);
  }

  struct Leave {
    std::string keys;
    Next next;
  };
  for (const Leave& c : {Leave{"{Esc}", Next::ReportsMenu}, Leave{"{PgDn}{Home}", Next::MainMenu},
                         Leave{"{PgDn}{Enter}{Home}", Next::MainMenu},
                         Leave{"{PgDn}{Enter}{Esc}", Next::ReportsMenu},
                         Leave{"{PgDn}{Enter}{Enter}{Esc}", Next::ReportsMenu}}) {
    SCOPED_TRACE(c.keys);
    ReportRun run("1{Enter}{Enter}" + c.keys, txns);
    EXPECT_EQ(run.run(), RunEnd::Returned);
    EXPECT_EQ(run.result, c.next);
  }
}

TEST(ReportScreen, PagingBackLeavesTotalsAndBalancesUnchanged) {
  std::vector<Txn> txns;
  for (int i = 1; i <= 36; ++i) {
    const char* kinds[] = {"D", "C", "W", "I", "R", "P"};
    txns.push_back(
        {kinds[i % 6], 2, i % 28 + 1, 90, 10.0 * i, 100 + i, 1, "T" + std::to_string(i), "N"});
  }
  // Through the pages, back and forth, then the totals; twice the totals page with PgUp between.
  ReportRun run(
      "1{Enter}{Enter}{PgDn}{PgUp}{PgDn}{PgDn}{PgUp}{PgUp}{Dump}{PgDn}{PgDn}{Enter}{PgUp}{PgDn}{"
      "Enter}{Dump}",
      txns);
  run.run();
  ASSERT_EQ(run.h.dumps.size(), 2u);
  EXPECT_EQ(listRows(dumpRows(run.h.dumps[0])), expectedRows(txns, 1, 17));
  Figures f{};
  for (const Txn& t : txns) {
    const int row = t.kind == "D" || t.kind == "R" ? 0
                    : t.kind == "I"                ? 1
                    : t.kind == "W"                ? 2
                    : t.kind == "C"                ? 3
                                                   : 4;
    f.period[row] += t.amount;
  }
  f.period[5] = f.period[0] + f.period[1] - f.period[2] - f.period[3];
  for (int i = 0; i < 6; ++i) f.account[i] = f.period[i];
  EXPECT_EQ(rowsOf(dumpRows(run.h.dumps[1]), 6, 11), totalsRows(f));
}

TEST(ReportScreen, SummaryOnlyShowsTitleAndTotalsAndPgUpKeepsThem) {
  const std::vector<Txn> txns = {txn("D", 1, 2, 90, 100), txn("C", 1, 3, 90, 30, 101, 1),
                                 txn("I", 1, 4, 90, 2.5)};
  ReportRun run("2{Enter}{Enter}{Dump}{PgUp}{Dump}{Esc}", txns);
  ASSERT_EQ(run.run(), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::ReportsMenu);
  ASSERT_EQ(run.h.dumps.size(), 2u);
  const Figures f{{100, 2.5, 0, 30, 0, 72.5}, {100, 2.5, 0, 30, 0, 72.5}};
  for (const std::string& dump : run.h.dumps) {
    const auto rows = dumpRows(dump);
    EXPECT_EQ(rows[0], titleLine(kRegisterTitle) + "  ");
    EXPECT_EQ(trimmed(rows[2]), "");  // no column headings
    EXPECT_EQ(rowsOf(rows, 6, 11), totalsRows(f));
    EXPECT_EQ(trimmed(rows[23]), kDonePrompt);
  }
}

TEST(ReportScreen, DeletedLastRecordEndsTheLastPage) {
  std::vector<Txn> txns = deposits(2);
  txns.push_back(txn("Z", 1, 9, 90, 500));
  ReportRun run("1{Enter}{Enter}{Dump}{Enter}{Dump}", txns);
  run.run();
  ASSERT_EQ(run.h.dumps.size(), 2u);
  const auto page = dumpRows(run.h.dumps[0]);
  EXPECT_EQ(listRows(page), expectedRows(txns, 1, 2));
  EXPECT_EQ(trimmed(page[23]), kSummaryPrompt);
  EXPECT_EQ(rowsOf(dumpRows(run.h.dumps[1]), 6, 6)[0],
            std::string(11, ' ') + totalsRow("Deposits/Credits", 3, 3));
}

TEST(ReportScreen, EmptyFileLeavesTheReport) {
  ReportRun register_("1{Enter}{Enter}");
  EXPECT_EQ(register_.run(), RunEnd::Returned);
  EXPECT_EQ(register_.unwoundTo, Next::CheckingMenu);
  ReportRun summary("2{Enter}{Enter}");
  EXPECT_EQ(summary.run(), RunEnd::Returned);
  EXPECT_EQ(summary.result, Next::ReportsMenu);
}

TEST(ReportScreen, ScreenChannelMovesToNextLineAndScrolls) {
  Harness h;
  Session& s = h.session;
  s.platform.screen.clearPage(0, 7);
  openReportChannel(s, ReportDestination{});
  locate(s, 1, 1);
  for (int i = 1; i <= 30; ++i) channelWrite(s, "L" + std::to_string(i) + (i % 2 ? "\r" : "\r\n"));
  writeAt(s, 25, 1, "status");
  channelWrite(s, "tail");
  EXPECT_EQ(trimmed(h.rowText(1)), "L8");  // rows 1-24 scrolled up
  EXPECT_EQ(trimmed(h.rowText(23)), "L30");
  EXPECT_EQ(trimmed(h.rowText(24)), "");
  EXPECT_EQ(trimmed(h.rowText(25)), "statustail");
}

}  // namespace
}  // namespace qb::test
