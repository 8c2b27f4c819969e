// The overview command on a generated drive: its figures are those of the program's own report
// files for the same period, its bills are those due around --today, a payee or a name that
// holds markup is shown as text, and the page holds no script and loads nothing. Its usage,
// its refusal of a damaged file, and that it leaves the drive exactly as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/exchange/overview_fixture.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Every file of a directory with its bytes.
std::map<std::string, std::string> filesOf(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class Overview : public ::testing::Test {
 protected:
  void SetUp() override { writeBooks(box_); }
  BinaryResult overview(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"overview", "--from",  kBookFrom, "--to",
                                     kBookTo,    "--today", kBookToday};
    args.insert(args.end(), extra.begin(), extra.end());
    return box_.runRaw(args);
  }
  BinarySandbox box_;
};

TEST_F(Overview, EveryFigureIsThatOfTheReportFilesAndTheDriveIsLeftAsItWas) {
  const auto before = filesOf(box_.directory);
  const BinaryResult r = overview();
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(filesOf(box_.directory), before) << "the overview wrote, created or locked a file";
  writeReportFiles(box_);
  expectFiguresOfTheReports(box_, r.standardOutput);
}

TEST_F(Overview, BillsOverdueAndDueInThirtyDaysFromToday) {
  const BinaryResult r = overview();
  ASSERT_EQ(r.status, 0) << r.standardError;
  const std::string late = pagePart(r.standardOutput, "bills-overdue");
  const auto overdue = pageRows(late.substr(0, late.find("</table>")));
  ASSERT_EQ(overdue.size(), 1u);
  EXPECT_EQ(overdue[0], (std::vector<std::string>{"2/20/27", "OVERDUE POWER", "Household",
                                                  "monthly", "$45.00"}));
  const std::string due = pagePart(r.standardOutput, "bills-due");
  const auto soon = pageRows(due.substr(0, due.find("</table>")));
  ASSERT_EQ(soon.size(), 2u);
  EXPECT_EQ(soon[0][1], "SOON RENT");
  EXPECT_EQ(soon[0][2], "Savings &amp; &lt;Co&gt;");
  EXPECT_EQ(soon[0][3], "yearly");
  EXPECT_EQ(soon[1][0], "4/ 9/27");
  EXPECT_EQ(r.standardOutput.find("TOO FAR"), std::string::npos);
  EXPECT_EQ(r.standardOutput.find("DELETED BILL"), std::string::npos);
}

TEST_F(Overview, MarkupInAPayeeOrANameIsShownAsTextAndNothingIsLoadedOrRun) {
  const BinaryResult r = overview();
  ASSERT_EQ(r.status, 0) << r.standardError;
  const std::string& page = r.standardOutput;
  EXPECT_NE(page.find("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("Savings &amp; &lt;Co&gt;"), std::string::npos);
  std::string lower = page;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(lower.find("<script"), std::string::npos);
  for (const char* outside : {"src=", "href=", "url(http", "@import", "<link", "<iframe"}) {
    EXPECT_EQ(lower.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; script-src 'none';"),
            std::string::npos);
  EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  // The five charts' patterns are told apart: an id stands once in the page.
  std::map<std::string, int> ids;
  for (size_t at = 0; (at = page.find(" id=\"", at)) != std::string::npos; ++at) {
    const size_t from = at + 5;
    ++ids[page.substr(from, page.find('"', from) - from)];
  }
  EXPECT_GE(ids.size(), 5u);
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
}

TEST_F(Overview, TheDefaultPeriodIsTheLastTwelveMonthsThatHoldRecords) {
  // The records run to December 27 at the latest.
  const BinaryResult r = box_.runRaw({"overview", "--today", kBookToday});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_NE(r.standardOutput.find("Charts and registers from 01/01/27 to 12/31/27"),
            std::string::npos);
  const BinaryResult from = box_.runRaw({"overview", "--from", "06/01/27"});
  ASSERT_EQ(from.status, 0) << from.standardError;
  EXPECT_NE(from.standardOutput.find("from 06/01/27 to 12/31/27"), std::string::npos);
}

TEST_F(Overview, TheOutputFileIsWrittenWhole) {
  const BinaryResult r = overview({"--output", "../page.html"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput, "");
  const std::string page = box_.readFile("../page.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace qb::test
