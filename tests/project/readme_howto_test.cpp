// The README's how-tos, run as they are written. Each key script and shell script of
// docs/howto/ is shown in README.md character for character, and the tour runs them one after
// the other through the built program on one fresh data drive, as a new user would type them,
// checking what the README says each one does: the groups and the account it names, the
// entries as the register report shows them on the screen, in the report file and on the
// printer, the export's balance in hledger, the import's counts. A README step that stops
// working (a screen that moved a field, a menu that changed) fails here, and so does a how-to
// file the README no longer shows or that nothing here runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/binary.h"
#include "tests/support/shell.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUILLBAY_SOURCE_DIR;
const fs::path kHowTo = kSource / "docs" / "howto";

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The register report's lines of the tour's two entries, as every destination shows them.
const std::string kCheckLine =
    "   1  1/15/27  101         1  Corner Grocery                 $42.50     -$42.50";
const std::string kDepositLine =
    "   2  1/16/27 DEPOSIT      0  Payroll                      $1500.00    $1457.50";

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool showsMainMenu(const BinaryResult& r) {
  return !r.dumps.empty() && holds(r.dumps.back().rows[5], "MAIN MENU");
}

// One how-to of the tour: a key script typed after the title screen's key, or shell lines run
// in the data directory with the built program as `quillbay` on the path, with the files it
// needs there and what the README says it does.
struct HowTo {
  std::string file;
  std::vector<std::string> options;  // for a key script: given to the program
  std::vector<std::string> inputs;   // files of docs/howto/ copied to the data directory first
  std::function<void(BinarySandbox&, const BinaryResult&)> check;
};

const std::vector<HowTo>& tour() {
  static const std::vector<HowTo> steps = {
      {"setup.keys",
       {},
       {},
       [](BinarySandbox& box, const BinaryResult&) {
         const std::string groups = box.readFile("GROUP1.DAT");
         for (const char* name : {"Groceries", "Rent", "Doctor"}) {
           EXPECT_TRUE(holds(groups, name)) << "group " << name << " is not named";
         }
         EXPECT_TRUE(holds(box.readFile("ACCOUNT.QW"), "Household"));
       }},
      {"entry.keys",
       {},
       {},
       [](BinarySandbox& box, const BinaryResult& r) {
         EXPECT_EQ(box.readFile("CHECK1.DAT").size(), 3 * 46u) << "the header and two entries";
         // The screens after the check's line and after the deposit's.
         ASSERT_GE(r.dumps.size(), 3u);
         const std::vector<std::string>& afterCheck = r.dumps[1].rows;
         EXPECT_TRUE(holds(afterCheck[5], "Check Number             [ 102]")) << afterCheck[5];
         EXPECT_TRUE(holds(afterCheck[11], "$     -42.50")) << afterCheck[11];
         EXPECT_TRUE(holds(r.dumps[2].rows[11], "$    1457.50")) << r.dumps[2].rows[11];
       }},
      {"register.keys",
       {},
       {},
       [](BinarySandbox&, const BinaryResult& r) {
         std::string pages;
         for (const DumpRecord& d : r.dumps) {
           for (const std::string& row : d.rows) pages += row + "\n";
         }
         EXPECT_TRUE(holds(pages, kCheckLine + " \n")) << pages;
         EXPECT_TRUE(holds(pages, kDepositLine + " \n")) << pages;
         EXPECT_TRUE(holds(pages, "Credits-Debits      $    1457.50")) << pages;
       }},
      {"report-file.keys",
       {},
       {},
       [](BinarySandbox& box, const BinaryResult&) {
         const std::string file = box.readFile("TOUR.QWP");
         EXPECT_TRUE(holds(file, kCheckLine + "\r\n" + kDepositLine + "\r\n")) << file;
       }},
      {"report-printer.keys",
       {"--printer", "1=|cat >> printed.txt"},
       {},
       [](BinarySandbox& box, const BinaryResult&) {
         const std::string printed = box.readFile("printed.txt");
         EXPECT_TRUE(holds(printed, kCheckLine + "\r\n" + kDepositLine + "\r\n")) << printed;
       }},
      {"export.sh",
       {},
       {},
       [](BinarySandbox& box, const BinaryResult& r) {
         EXPECT_TRUE(box.fileExists("books.journal"));
         EXPECT_TRUE(holds(r.standardOutput, "$1457.50  Assets:Checking:Household"))
             << r.standardOutput;
         EXPECT_TRUE(holds(r.standardOutput, "$42.50  Expenses:Household:Groceries"))
             << r.standardOutput;
         EXPECT_TRUE(holds(r.standardOutput, ": all holds\n")) << r.standardOutput;
       }},
      {"import.sh",
       {},
       {"bank.rules", "jan.csv"},
       [](BinarySandbox&, const BinaryResult& r) {
         EXPECT_TRUE(holds(r.standardOutput,
                           "dry run, nothing written: account 1, 2 to be added, 1 skipped as "
                           "already in the register\n"
                           "account 1: 2 added, 1 skipped as already in the register\n"))
             << r.standardOutput;
       }},
      {"browser.sh",
       {},
       {},
       [](BinarySandbox& box, const BinaryResult&) {
         const std::string chart = box.readFile("groups.svg");
         EXPECT_TRUE(holds(chart, ">Spending by Purchase Group For Household")) << chart;
         EXPECT_TRUE(holds(chart, "<title>Rent: ")) << chart;
         const std::string page = box.readFile("books.html");
         EXPECT_TRUE(holds(page, "<td>Household</td>")) << page;
         EXPECT_TRUE(holds(page, "<td>Corner Grocery</td><td class=\"money\">$42.50</td>")) << page;
       }},
  };
  return steps;
}

TEST(ReadmeHowTo, TheReadmeShowsEveryHowToAsItIs) {
  const std::string readme = readText(kSource / "README.md");
  std::set<std::string> used;
  for (const HowTo& h : tour()) {
    used.insert(h.file);
    used.insert(h.inputs.begin(), h.inputs.end());
    if (h.inputs.empty()) {
      const std::string text = readText(kHowTo / h.file);
      EXPECT_TRUE(holds(readme, "```\n" + text + "```\n")) << h.file << " is not in README.md";
    }
    for (size_t i = 0; i + 1 < h.options.size(); i += 2) {
      EXPECT_TRUE(holds(readme, h.options[i] + " " + h.options[i + 1].substr(0, 2) + "'" +
                                    h.options[i + 1].substr(2) + "'"))
          << "README.md does not give " << h.file << "'s " << h.options[i];
    }
  }
  EXPECT_TRUE(holds(readme, "```\n" + kCheckLine + "\n" + kDepositLine + "\n```\n"))
      << "README.md does not show the register's lines";
  for (const fs::directory_entry& e : fs::directory_iterator(kHowTo)) {
    EXPECT_TRUE(used.count(e.path().filename().string()))
        << e.path().filename() << " is in docs/howto/ but the tour does not run it";
  }
}

TEST(ReadmeHowTo, TheTourWorksOnAFreshDataDrive) {
  // Without hledger the export's step is left out; the steps after it do not need it.
  const bool hledger = runShell("command -v hledger").status == 0;
  BinarySandbox box;
  const std::string binaries = fs::path(QUILLBAY_BINARY).parent_path().string();
  for (const HowTo& h : tour()) {
    SCOPED_TRACE(h.file);
    if (h.file == "export.sh" && !hledger) continue;
    for (const std::string& input : h.inputs) box.writeFile(input, readText(kHowTo / input));
    const std::string text = readText(kHowTo / h.file);
    BinaryResult r;
    if (h.file.ends_with(".keys")) {
      std::vector<std::string> options = {"--today", "01-20-2027"};
      options.insert(options.end(), h.options.begin(), h.options.end());
      // Any key for the title screen, then the how-to with a dump after each of its lines
      // (the program passes over line ends), so that every step's screen can be checked.
      std::string keys = "x";
      for (const char c : text) keys += c == '\n' ? std::string("{Dump}\n") : std::string(1, c);
      r = box.run(keys, options);
      EXPECT_TRUE(showsMainMenu(r)) << "the how-to does not end at the main menu";
    } else {
      const ShellResult shell =
          runShell("cd " + shellQuoted(box.directory) + " && PATH=" + shellQuoted(binaries) +
                   ":\"$PATH\" sh -e " + shellQuoted((kHowTo / h.file).string()) + " 2>&1");
      r.status = shell.status;
      r.standardOutput = shell.output;
    }
    ASSERT_EQ(r.status, 0) << r.standardError << r.standardOutput;
    h.check(box, r);
    if (HasFailure()) return;  // the steps after build on this one
  }
  if (!hledger) {
    GTEST_SKIP() << "hledger is not installed (scripts/deps installs it), so export.sh was not run";
  }
}

}  // namespace
}  // namespace qb::test
