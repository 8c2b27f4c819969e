// The report framework's own steps, over reports defined here rather than the program's: a
// checking file of a few deposits, and a line function that lists each with its running
// balance and a count of lines kept in the report's own values. Paging forward and back
// through the page table (the first page starting the report's values again), the end page,
// the ways out, a report without pages, and the disk channel with its page filling.
#include "foundation/reporting/report_framework.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/doubles.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

// ------------------------------------------------------------------ the sample report

// What the sample report keeps for its run: a note its caller hands to runReport (it completes
// the title), the lines listed since the first page started, and whether its closing step ran.
struct SampleValues {
  std::string note;
  int linesSinceFirstPage = 0;
  bool closed = false;
};

constexpr std::string_view kLineTemplate = "####  \\        \\  ###  ####.##";
constexpr std::string_view kHeading1 = " NO.  REMARKS    LINE  BALANCE";
constexpr std::string_view kHeading2 = "                        AMOUNT";

void openSampleFiles(Session& s) { openAccountFiles(s.files); }

std::optional<Next> addNote(Session& s) {
  s.report.reportTitle += reportValues<SampleValues>(s).note;
  return std::nullopt;
}

void restartCount(Session& s) { reportValues<SampleValues>(s).linesSinceFirstPage = 0; }

void closeSample(Session& s) { reportValues<SampleValues>(s).closed = true; }

void listRecord(Session& s) {
  ReportState& r = s.report;
  const TransactionRecord& record = s.files.currentRecord;
  if (!recordInPeriod(s)) {
    skipReportRecord(s);
    return;
  }
  SampleValues& values = reportValues<SampleValues>(s);
  values.linesSinceFirstPage += 1;
  r.runningBalance += record.amount;
  // Counted once however often paging reads the record again.
  if (r.currentRecordNumber > r.highestRecordTotalled) {
    r.reportTotals[1] += record.amount;
    r.reportTotals[9] += record.amount;
  }
  writeReportLine(
      s, {r.currentRecordNumber - 1, record.remarks, values.linesSinceFirstPage, r.runningBalance});
}

void showSampleTotals(Session& s) {
  completeTotals(s);
  writeTotalsPage(s);
}

ReportDefinition sampleReport(EndPage end) {
  return ReportDefinition{
      .title = "SAMPLE ",
      .titleWithAccountName = false,
      .columnHeading1 = kHeading1,
      .columnHeading2 = kHeading2,
      .lineTemplate = kLineTemplate,
      .totalsLabels = {"Deposits", "Two", "Three", "Four", "Five", "Result"},
      .handleRecord = listRecord,
      .endPage = end,
      .returnTo = Next::UtilitiesMenu,
      .openFiles = openSampleFiles,
      .prepare = addNote,
      .atFirstPage = restartCount,
      .afterReport = closeSample,
  };
}

const ReportDefinition kListOnly = sampleReport({});
const ReportDefinition kWithTotals = sampleReport(EndPage{.showTotals = showSampleTotals});

// ---- a report without pages: the sum of the amounts, written once the file is read

struct SumValues {
  double sum = 0.0;
};

constexpr ScreenText kAddingNotice{21, 29, "ADDING"};

void startSum(Session& s) { startReportValues<SumValues>(s); }
void addAmount(Session& s, const SummedFields& record, float) {
  reportValues<SumValues>(s).sum += record.amount;
}

Next writeSum(Session& s) {
  printTitleLine(s);
  channelWrite(s, formatTemplate("SUM ####.##", {reportValues<SumValues>(s).sum}));
  channelEndLine(s);
  flushReportChannel(s, true);
  return Next::InvestmentMenu;
}

const ReportDefinition kUnpaged{
    .title = "SUM",
    .titleWithAccountName = false,
    .columnHeading1 = kHeading1,
    .columnHeading2 = kHeading2,
    .lineTemplate = "",
    .totalsLabels = {},
    .handleRecord = nullptr,
    .endPage = EndPage{.addRecord = addAmount, .writeUnpaged = writeSum},
    .returnTo = Next::UtilitiesMenu,
    .openFiles = openSampleFiles,
    .atFirstPage = startSum,
    .scanNotice = kAddingNotice,
};

// ------------------------------------------------------------------ runs and expected text

const std::string kPagePrompt = " PgDn for next page, Esc for submenu, PgUp for previous page";
const std::string kSummaryPrompt =
    " Press ENTER for summary, Esc for submenu, PgUp for previous page";
const std::string kDonePrompt =
    " Done. Home for Main Menu, Esc for submenu, PgUp for previous page";
const std::string kNote = "NOTE";

// Deposit n of `count` is n dollars, remarks "ITEM n".
std::vector<Txn> items(int count) {
  std::vector<Txn> txns;
  for (int n = 1; n <= count; ++n) {
    txns.push_back(txn("D", 1, 1 + (n - 1) % 28, 90, n, 0, 0, "ITEM " + std::to_string(n)));
  }
  return txns;
}

struct FrameworkRun {
  Harness h;
  std::optional<Next> result;
  std::optional<Next> unwoundTo;

  FrameworkRun(const std::string& keys, int records) : h(keys) {
    h.writeFile("check1.dat", checkingFile(items(records)));
  }
  RunEnd run(const ReportDefinition& report, std::any values = SampleValues{kNote}) {
    return h.run([&](Session& s) {
      try {
        result = runReport(s, report, values);
      } catch (const Unwind& u) {
        unwoundTo = u.to;
      }
    });
  }
  std::vector<std::string> dump(size_t k) const { return dumpRows(h.dumps.at(k)); }
};

std::string trimmed(const std::string& row) {
  const size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}
std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string left(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}
std::string fixed2(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// Deposit n listed as the count-th line since the first page.
std::string sampleLine(int n, int count) {
  return right(std::to_string(n), 4) + "  " + left("ITEM " + std::to_string(n), 10) + "  " +
         right(std::to_string(count), 3) + "  " + right(fixed2(n * (n + 1) / 2.0), 7);
}

// The title line over the period the range form offers.
std::string titleLine(const std::string& title) {
  return " 1/ 1/ 1" + std::string(11, ' ') + left(title, 45) + std::string(6, ' ') + "12/31/99";
}

// The list lines of a page on the screen (rows 6-22), without trailing blanks.
std::vector<std::string> listRows(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (size_t r = 5; r < 22; ++r) {
    if (!trimmed(rows[r]).empty()) out.push_back(trimmed(rows[r]));
  }
  return out;
}

// Deposits first..last as lines counted from `firstCount` on.
std::vector<std::string> sampleLines(int first, int last, int firstCount) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(sampleLine(n, firstCount + n - first));
  return out;
}

// ------------------------------------------------------------------ tests

TEST(ReportFramework, PagesForwardAndBackThroughThePageTable) {
  FrameworkRun run("{Enter}{Dump}{PgDn}{Dump}{PgDn}{Dump}{PgUp}{Dump}{PgUp}{Dump}{PgDn}{Dump}", 40);
  ASSERT_EQ(run.run(kListOnly), RunEnd::KeysExhausted);
  struct Page {
    int first, last;  // the deposits listed
    int firstCount;   // the count on the first line
    std::string prompt;
  };
  const Page pages[] = {
      {1, 17, 1, kPagePrompt},
      {18, 34, 18, kPagePrompt},
      {35, 40, 35, kDonePrompt},
      // Back from the last page: the page table gives the start and the balance of the page
      // before it, while the report's own count goes on.
      {18, 34, 41, kPagePrompt},
      // Back on the first page the report starts its values again.
      {1, 17, 1, kPagePrompt},
      {18, 34, 18, kPagePrompt},
  };
  ASSERT_EQ(run.h.dumps.size(), std::size(pages));
  for (size_t k = 0; k < std::size(pages); ++k) {
    SCOPED_TRACE(k);
    const Page& page = pages[k];
    const auto rows = run.dump(k);
    EXPECT_EQ(trimmed(rows[0]), trimmed(titleLine("SAMPLE " + kNote)));
    EXPECT_EQ(trimmed(rows[2]), trimmed(std::string(kHeading1)));
    EXPECT_EQ(rows[4], std::string(79, '\xCD') + " ");  // the rule, ═
    EXPECT_EQ(listRows(rows), sampleLines(page.first, page.last, page.firstCount));
    EXPECT_EQ(trimmed(rows[23]), page.prompt);
  }
}

TEST(ReportFramework, AnswersAtTheLastPrompt) {
  // 20 deposits: the last page lists 18-20.
  struct Case {
    const char* name;
    const ReportDefinition& report;
    std::string keys;  // after the range form and PgDn to the last page
    bool totalsPage;   // the totals page is shown, else a list page
    std::string row6;  // its first line
    std::string prompt;
  };
  const std::string deposits =
      std::string(11, ' ') + "Deposits            $     210.00        $     210.00";
  const std::vector<Case> cases = {
      {"a list without totals ends with Done", kListOnly, "", false, sampleLine(18, 18),
       kDonePrompt},
      // Enter is no answer there: the prompt waits for another.
      {"Enter keeps the last page", kListOnly, "{Enter}", false, sampleLine(18, 18), kDonePrompt},
      {"a list with totals offers them", kWithTotals, "", false, sampleLine(18, 18),
       kSummaryPrompt},
      {"Enter shows the totals page", kWithTotals, "{Enter}", true, deposits, kDonePrompt},
      {"Enter on the totals shows them again", kWithTotals, "{Enter}{Enter}", true, deposits,
       kDonePrompt},
      {"PgUp from the totals shows the page before the last", kWithTotals, "{Enter}{PgUp}", false,
       sampleLine(1, 1), kPagePrompt},
      // Reading the records again counts none of them twice.
      {"the totals after paging back", kWithTotals, "{Enter}{PgUp}{PgDn}{PgUp}{PgDn}{Enter}", true,
       deposits, kDonePrompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameworkRun run("{Enter}{PgDn}" + c.keys, 20);
    ASSERT_EQ(run.run(c.report), RunEnd::KeysExhausted);
    EXPECT_EQ(trimmed(run.h.rowBytes(1)), trimmed(titleLine("SAMPLE " + kNote)));
    if (c.totalsPage) {
      EXPECT_EQ(trimmed(run.h.rowBytes(4)),
                std::string(11, ' ') + "TRANSACTION TYPE   TOTAL FOR PERIOD    TOTAL FOR ACCOUNT");
    } else {
      EXPECT_EQ(trimmed(run.h.rowBytes(3)), trimmed(std::string(kHeading1)));
    }
    EXPECT_EQ(trimmed(run.h.rowBytes(6)), c.row6);
    EXPECT_EQ(trimmed(run.h.rowBytes(24)), c.prompt);
  }
}

TEST(ReportFramework, WaysOutAndTheClosingStep) {
  struct Case {
    std::string keys;
    const ReportDefinition& report;
    int records;
    std::optional<Next> result, unwoundTo;
  };
  const std::vector<Case> cases = {
      {"{Esc}", kListOnly, 20, Next::MainMenu, {}},  // Esc on the range form
      // Esc at a prompt goes to the menu the definition names, Home at the last to the main.
      {"{Enter}{Esc}", kListOnly, 20, Next::UtilitiesMenu, {}},
      {"{Enter}{PgDn}{Esc}", kListOnly, 20, Next::UtilitiesMenu, {}},
      {"{Enter}{PgDn}{Home}", kListOnly, 20, Next::MainMenu, {}},
      {"{Enter}{PgDn}{Enter}{Esc}", kWithTotals, 20, Next::UtilitiesMenu, {}},
      {"{Enter}{PgDn}{Enter}{Home}", kWithTotals, 20, Next::MainMenu, {}},
      // A file without transactions leaves at its first heading.
      {"{Enter}", kListOnly, 0, {}, Next::CheckingMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " over " + std::to_string(c.records));
    FrameworkRun run(c.keys, c.records);
    ASSERT_EQ(run.run(c.report), RunEnd::Returned);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.unwoundTo, c.unwoundTo);
    // However it ends, the closing step has run, on the values the report was started with.
    const SampleValues& values = reportValues<SampleValues>(run.h.session);
    EXPECT_TRUE(values.closed);
    EXPECT_EQ(values.note, kNote);
  }
}

TEST(ReportFramework, DiskFileHasEveryPageFilledToItsEnd) {
  // 52 deposits: 50 lines on the first page, filled to 66 lines, 2 on the second; no PgUp
  // is offered off the screen.
  FrameworkRun run("{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}OUT{Enter}{Dump}{Esc}", 52);
  ASSERT_EQ(run.run(kListOnly), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::UtilitiesMenu);
  ASSERT_EQ(run.h.dumps.size(), 1u);
  const std::string prompt = " Done. Home for Main Menu, Esc for submenu  ";
  EXPECT_EQ(run.dump(0)[23].substr(0, prompt.size()), prompt);

  const std::string eol = "\r\n";
  const std::string heading = titleLine("SAMPLE " + kNote) + eol + eol + std::string(kHeading1) +
                              eol + std::string(kHeading2) + eol + std::string(79, '-') + eol;
  std::string expected = heading;
  for (int n = 1; n <= 50; ++n) expected += sampleLine(n, n) + eol;
  for (int fill = 50; fill <= 60; ++fill) expected += eol;
  expected += heading;
  for (int n = 51; n <= 52; ++n) expected += sampleLine(n, n) + eol;
  EXPECT_EQ(run.h.readFile("OUT.QWP"), expected);
}

TEST(ReportFramework, AReportWithoutPagesIsWrittenOnlyByItsEnd) {
  FrameworkRun run("{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}SUM{Enter}", 4);
  // The report starts its own values: none are handed in.
  ASSERT_EQ(run.run(kUnpaged, {}), RunEnd::Returned);
  EXPECT_EQ(run.result, Next::InvestmentMenu);  // as its end says
  // No heading, no line, no prompt: the range form stays, with the notice of the scan.
  EXPECT_EQ(trimmed(run.h.rowBytes(8)),
            std::string(28, ' ') + "PRINT ACCOUNT TRANSACTIONS BETWEEN:");
  EXPECT_EQ(trimmed(run.h.rowBytes(21)), std::string(28, ' ') + "ADDING");
  const std::string eol = "\r\n";
  EXPECT_EQ(run.h.readFile("SUM.QWP"), titleLine("SUM") + eol + eol + "SUM   10.00" + eol);
}

TEST(ReportFramework, ReportValuesAreOnlyTheTypeTheReportKeeps) {
  Harness h;
  Session& s = h.session;
  EXPECT_EQ(codeOf([&] { reportValues<SumValues>(s); }), code::IllegalFunctionCall);
  startReportValues<SumValues>(s).sum = 5.0;
  EXPECT_EQ(reportValues<SumValues>(s).sum, 5.0);
  EXPECT_EQ(codeOf([&] { reportValues<SampleValues>(s); }), code::IllegalFunctionCall);
  // Started again, they are fresh.
  EXPECT_EQ(startReportValues<SumValues>(s).sum, 0.0);
}

}  // namespace
}  // namespace qb::test
