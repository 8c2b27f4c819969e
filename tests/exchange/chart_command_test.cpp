// The chart command against the graphing program: for each chart, the SVG the command writes
// is byte for byte the NAME.SVG the graphing program writes to disk for the same chart, account
// and period, for the active account of config.qw by default and for another one given. Then
// what both new commands refuse, each with one line and its status, and that neither leaves a
// file behind on the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/chart_series.h"
#include "tests/exchange/overview_fixture.h"

namespace qb::test {
namespace {

const std::string kKeepDates = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}";  // the range form's own

// Graphing-menu keys writing chart number `n` (1-5) of `account` to NAME.SVG.
std::string chartToDisk(int n, bool ofAccount, const std::string& account, const std::string& dates,
                        const std::string& name) {
  return std::to_string(n) + "{Enter}" + (ofAccount ? account + "{Enter}" : "") + dates +
         "D{Enter}" + name + "{Enter}{Enter}";
}

TEST(ChartCommand, EachChartIsTheGraphingProgramsSvgByteForByte) {
  BinarySandbox box;
  writeBooks(box);
  // In one run: every chart of the active account (2) over the range form's own period, then
  // of account 1 over a year, then of account 3 (no name) over five weeks (a daily balance).
  struct Case {
    std::string account;  // as typed; "" for the default
    std::string dates;    // typed over the form
    std::vector<std::string> period;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"2", kKeepDates, {}, "D"},
      {"1", kBookDates, {"--from", kBookFrom, "--to", kBookTo}, "Y"},
      {"3", "030127040527", {"--from", "3/1/27", "--to", "04/05/27"}, "W"}};
  std::string keys = "x4{Enter}";
  for (const Case& c : cases) {
    for (size_t k = 0; k < std::size(kChartKinds); ++k) {
      keys += chartToDisk(static_cast<int>(k + 1), kChartKinds[k].ofAccount, c.account, c.dates,
                          c.prefix + std::to_string(k + 1));
    }
  }
  const BinaryResult run = box.run(keys, {"--today", kBookToday});
  ASSERT_EQ(run.status, 0) << run.standardError;
  for (const Case& c : cases) {
    for (size_t k = 0; k < std::size(kChartKinds); ++k) {
      const std::string name = c.prefix + std::to_string(k + 1) + ".SVG";
      SCOPED_TRACE(name + " " + std::string(kChartKinds[k].name));
      ASSERT_TRUE(box.fileExists(name));
      std::vector<std::string> args = {"chart", std::string(kChartKinds[k].name)};
      if (c.prefix != "D") args.insert(args.end(), {"--account", c.account});
      args.insert(args.end(), c.period.begin(), c.period.end());
      const BinaryResult chart = box.runRaw(args);
      ASSERT_EQ(chart.status, 0) << chart.standardError;
      EXPECT_EQ(chart.standardOutput, box.readFile(name));
      EXPECT_GT(chart.standardOutput.size(), 400u);
    }
  }
}

TEST(ChartCommand, BadUsageAndDamagedFilesGiveOneLineAndAStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"chart", "pie"},
       2,
       "quillbay chart: KIND: pie not in {balance,groups,months,budget,holdings}"},
      {{"chart"}, 2, "quillbay chart: KIND is required"},
      {{"chart", "balance", "--from", "13/01/27"},
       2,
       "quillbay chart: --from wants a date as MM/DD/YY, not '13/01/27'"},
      {{"chart", "balance", "--to", "01-31-27"},
       2,
       "quillbay chart: --to wants a date as MM/DD/YY, not '01-31-27'"},
      {{"chart", "balance", "--from", "02/01/27", "--to", "01/31/27"},
       2,
       "quillbay chart: the period 02/01/27 to 01/31/27 ends before it starts"},
      {{"chart", "groups", "--account", "0"}, 2, "quillbay chart: --account: Value 0 not in range"},
      {{"chart", "groups", "--account", "12"},
       2,
       "quillbay chart: --account 12: the charts take accounts 1-10 and the active account (2)"},
      {{"chart", "groups", "--output", "CHECK1.DAT"},
       2,
       "quillbay chart: --output may not name a file of this system ('CHECK1.DAT')"},
      {{"overview", "--today", "02-30-2027"},
       2,
       "quillbay overview: --today wants a date as MM-DD-YYYY, not '02-30-2027'"},
      {{"overview", "--from", "1/1/2027"},
       2,
       "quillbay overview: --from wants a date as MM/DD/YY, not '1/1/2027'"},
      {{"overview", "--data-drive", "G"},
       2,
       "quillbay overview: --data-drive wants a drive letter A-F, not 'G'"},
      {{"overview", "--data-drive", "B"},
       1,
       "quillbay overview: data drive B: the drive is not ready (its directory does not exist)"},
  };
  BinarySandbox box;
  writeBooks(box);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const BinaryResult r = box.runRaw(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.standardError.substr(0, c.message.size()), c.message) << r.standardError;
    EXPECT_EQ(std::count(r.standardError.begin(), r.standardError.end(), '\n'), 1)
        << r.standardError;
    EXPECT_EQ(r.standardOutput, "");
  }
  // A register whose header counts records past its end, for either command.
  std::string damaged = box.readFile("check1.dat");
  damaged.resize(damaged.size() - 46 * 10 - 20);
  box.writeFile("check1.dat", damaged);
  for (const std::string command : {"chart", "overview"}) {
    std::vector<std::string> args = {command};
    if (command == "chart") args.push_back("balance");
    const BinaryResult r = box.runRaw(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.standardError, "quillbay " + command +
                                   ": the current directory, check1.dat: its header counts 301 "
                                   "records, the file holds 290 (quillbay check tells more)\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  EXPECT_FALSE(box.fileExists("QUILLBAY.LCK"));
}

}  // namespace
}  // namespace qb::test
