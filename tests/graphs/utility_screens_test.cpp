// The utilities of the graphing menu run as the built program, each beside the command it shares
// its work with, on the same generated books: the export's file is `quillbay export`'s output
// byte for byte, the import leaves the files `quillbay import` leaves, the check shows the
// command's lines. Then what each leaves alone: a file not to be replaced, an import left after
// its dry run, an import refused, a drive another program holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphs/export_screen.h"
#include "graphs/import_screen.h"
#include "platform/file_storage.h"
#include "tests/exchange/statements.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

const std::string kToGraphing = "x4{Enter}";
const std::string kRules =
    "skip 1\ndate 1 MM/DD/YYYY\ncheck 2\npayee 3\ndebit 4\ncredit 5\n"
    "group 2 *RENT*\n";
const std::string kCsv =
    "Date,Check,Description,Debit,Credit\n01/15/2027,101,Corner Grocery,42.50,\n"
    "01/18/2027,102,City Rent,900.00,\n01/19/2027,,Corner Grocery,12.30,\n"
    "01/20/2027,,Payroll,,1500.00\n";

// Records of several kinds, groups and years, the same for every run of a seed.
std::vector<Txn> generated(unsigned seed, int count) {
  std::mt19937 random(seed);
  const char* kinds[] = {"C", "D", "W", "I", "Z"};
  std::vector<Txn> txns;
  for (int i = 0; i < count; ++i) {
    txns.push_back(txn(kinds[random() % 5], 1 + static_cast<int>(random() % 12),
                       1 + static_cast<int>(random() % 28), 20 + static_cast<int>(random() % 7),
                       static_cast<double>(random() % 100000) / 100.0,
                       static_cast<int>(random() % 500), 1 + static_cast<int>(random() % 3),
                       "PAYEE " + std::to_string(random() % 40)));
  }
  return txns;
}

double signedSum(const std::vector<Txn>& txns) {
  double sum = 0.0;
  for (const Txn& t : txns) {
    if (t.kind == "D" || t.kind == "I") sum += t.amount;
    if (t.kind == "C" || t.kind == "W") sum -= t.amount;
  }
  return sum;
}

// The data drive A: of config.qw with two accounts of generated records, their groups and names,
// and the statement JAN.CSV with its rules (which JAN.QIF takes too), JAN.OFX and JAN.QIF.
void writeBooks(BinarySandbox& box, unsigned seed = 1) {
  box.writeFile("config.qw", "\"A:\",\"1\"\r\n\x1A");
  const std::vector<Txn> one = generated(seed, 300), two = generated(seed + 1, 40);
  box.writeFile("A/CHECK1.DAT", checkingFile(one, 0, signedSum(one)));
  box.writeFile("A/CHECK2.DAT", checkingFile(two, 0, signedSum(two)));
  box.writeFile("A/GROUP1.DAT", namesFileBytes({"FOOD", "RENT", "CAR"}, "PAT OWNER"));
  box.writeFile("A/GROUP2.DAT", namesFileBytes({"SAVED", "MORE", "ELSE"}));
  box.writeFile("A/ACCOUNT.QW", quotedItems({"HOUSE", "SAVINGS"}));
  box.writeFile("A/JAN.CSV", kCsv);
  box.writeFile("A/JAN.RULES", kRules);
  box.writeFile("A/JAN.OFX", ofxSgml({{"CREDIT", "20270102", "500.00", "X1", "PAY"},
                                      {"CHECK", "20270105", "-45.67", "X2", "LANDLORD", "1234"},
                                      {"DEBIT", "20270104", "-3.50", "X3", "COFFEE"}}));
  box.writeFile("A/JAN.QIF", qifBank({{"01/07/2027", "-900.00", "City Rent", "103", "", "X"},
                                      {"01/08/2027", "-7.25", "Kiosk", "ATM"},
                                      {"01/09/2027", "250.00", "Refund"}}));
}

std::map<std::string, std::string> filesOf(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    // The backup folder an import makes is named by the time of its run.
    if (entry.path().filename() == "QUILLBAY.LCK" || !entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::string trimmedRow(const std::string& row) {
  const size_t first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
}

// Every row of every dump, trimmed.
std::vector<std::string> shownRows(const BinaryResult& r) {
  std::vector<std::string> rows;
  for (const DumpRecord& d : r.dumps)
    for (const std::string& row : d.rows) rows.push_back(trimmedRow(row));
  return rows;
}

bool showsRow(const BinaryResult& r, const std::string& text) {
  const std::vector<std::string> rows = shownRows(r);
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(ExportScreen, WritesTheCommandsOutputByteForByte) {
  for (const auto& [letter, format, name] :
       {std::tuple{"J", "ledger", "BOOKS.JNL"}, std::tuple{"C", "csv", "BOOKS.CSV"}}) {
    SCOPED_TRACE(format);
    BinarySandbox box;
    writeBooks(box);
    const BinaryResult screen =
        box.run(kToGraphing + "6{Enter}" + letter + "{Tab}books{Enter}{Dump}{Enter}{Esc}");
    ASSERT_EQ(screen.status, 0) << screen.standardError;
    const BinaryResult command = box.runRaw({"export", "--format", format});
    ASSERT_EQ(command.status, 0) << command.standardError;
    ASSERT_FALSE(command.standardOutput.empty());
    EXPECT_TRUE(box.readFile(std::string("A/") + name) == command.standardOutput);
    const std::string done = trimmedRow(screen.dumps.at(0).rows.at(7));
    EXPECT_TRUE(done.ends_with("records written to " + std::string(name) + "."));
    EXPECT_NE(done.find_first_of("123456789"), std::string::npos) << done;
  }
}

TEST(ExportScreen, AnExistingFileIsReplacedOnlyAfterY) {
  BinarySandbox box;
  writeBooks(box);
  box.writeFile("A/BOOKS.JNL", "the old journal\n");
  const BinaryResult no =
      box.run(kToGraphing + "6{Enter}J{Tab}BOOKS{Enter}{Dump}N{Enter}{Dump}{Esc}{Esc}");
  EXPECT_TRUE(showsRow(no, "BOOKS.JNL is on the drive. Replace it? (Y/N) [ ]"));
  EXPECT_EQ(box.readFile("A/BOOKS.JNL"), "the old journal\n");
  // N goes back to the form, empty.
  EXPECT_EQ(trimmedRow(no.dumps.at(1).rows.at(6)),
            "Format:    [ ]  J journal for ledger and hledger, C CSV");

  box.run(kToGraphing + "6{Enter}J{Tab}BOOKS{Enter}Y{Enter}{Enter}{Esc}");
  const std::string journal = box.runRaw({"export"}).standardOutput;
  EXPECT_TRUE(box.readFile("A/BOOKS.JNL") == journal);
}

TEST(ExportScreen, ABadFormatOrNameIsADataErrorAtItsField) {
  for (const char* typed : {"X{Tab}BOOKS", "J{Tab}BO_K", "J{Tab}        ", "J{Tab}A B"}) {
    SCOPED_TRACE(typed);
    BinarySandbox box;
    writeBooks(box);
    const BinaryResult r = box.run(kToGraphing + "6{Enter}" + typed + "{Enter}{Dump}");
    EXPECT_NE(r.dumps.at(0).rows.at(24).find("░░▒▒▓▓██ DATA ERROR ██▓▓▒▒░░"), std::string::npos);
    for (const auto& [name, bytes] : filesOf(box.directory + "/A"))
      EXPECT_FALSE(name.ends_with(".JNL") || (name.ends_with(".CSV") && name != "JAN.CSV")) << name;
  }
}

// The keys that choose statement `number` of the list, account 1 and group 1, show the dry run
// (dump 1) and answer it; Y imports (dump 2 shows the counts).
const std::string kYes = "Y{Enter}{Dump}{Enter}{Esc}", kLeave = "{Esc}{Esc}";
std::string importKeys(const std::string& number, const std::string& answer) {
  return kToGraphing + "7{Enter}" + number + "{Enter}" + "1 {Tab}1 {Enter}{Dump}" + answer;
}

TEST(ImportScreen, LeavesTheFilesTheCommandLeaves) {
  // The list is JAN.CSV, JAN.OFX, JAN.QIF (the rules file is no statement).
  for (const auto& [number, file, rules] :
       {std::tuple{"1", "JAN.CSV", true}, std::tuple{"2", "JAN.OFX", false},
        std::tuple{"3", "JAN.QIF", true}}) {
    SCOPED_TRACE(file);
    BinarySandbox screenBox, commandBox;
    writeBooks(screenBox);
    writeBooks(commandBox);
    const std::string before = screenBox.readFile("A/CHECK1.DAT");
    const BinaryResult screen = screenBox.run(importKeys(number, kYes));
    ASSERT_EQ(screen.status, 0) << screen.standardError;
    std::vector<std::string> args = {"import", "--account", "1", "--group", "1"};
    if (rules) args.insert(args.end(), {"--rules", "A/JAN.RULES"});
    args.push_back(std::string("A/") + file);
    const BinaryResult command = commandBox.runRaw(args);
    ASSERT_EQ(command.status, 0) << command.standardError;
    const auto after = filesOf(screenBox.directory + "/A");
    EXPECT_TRUE(after == filesOf(commandBox.directory + "/A"));
    EXPECT_NE(after.at("CHECK1.DAT"), before) << "nothing was imported";
    // Each backed the drive up before it added the records.
    EXPECT_TRUE(fs::is_directory(screenBox.directory + "/A/BACKUP"));
    EXPECT_TRUE(fs::is_directory(commandBox.directory + "/A/BACKUP"));
    // The counts as the command prints them.
    EXPECT_EQ(trimmedRow(screen.dumps.at(1).rows.at(7)) + "\n", command.standardOutput)
        << command.standardOutput;
  }
}

TEST(ImportScreen, TheDryRunShowsTheCommandsLinesAndEscWritesNothing) {
  BinarySandbox box;
  writeBooks(box);
  const auto before = filesOf(box.directory + "/A");
  const BinaryResult screen = box.run(importKeys("1", kLeave));
  EXPECT_TRUE(filesOf(box.directory + "/A") == before);
  const BinaryResult dry = box.runRaw({"import", "--account", "1", "--group", "1", "--rules",
                                       "A/JAN.RULES", "--dry-run", "A/JAN.CSV"});
  ASSERT_EQ(dry.status, 0) << dry.standardError;
  // The command names the files as given; the screen by their names on the drive.
  std::string listing = dry.standardOutput;
  for (size_t at; (at = listing.find("A/")) != std::string::npos;) listing.erase(at, 2);
  const std::vector<std::string> lines = outputLines(listing);
  ASSERT_GE(lines.size(), 4u);
  // The page's rows joined, the pieces of a long line put back together.
  std::string page;
  for (int row = 5; row <= 19; ++row) {
    const std::string text = trimmedRow(screen.dumps.at(0).rows.at(static_cast<size_t>(row)));
    if (!text.empty()) page += (page.empty() ? "" : " ") + text;
  }
  std::string wanted;
  for (const std::string& line : lines) wanted += (wanted.empty() ? "" : " ") + trimmedRow(line);
  // Runs of blanks inside a line stay; only the cut between rows is a single blank.
  EXPECT_EQ(page, wanted);
}

TEST(ImportScreen, ACsvWithoutRulesIsRefusedNamingTheFileLookedFor) {
  BinarySandbox box;
  writeBooks(box);
  fs::remove(box.directory + "/A/JAN.RULES");
  const auto before = filesOf(box.directory + "/A");
  const BinaryResult r = box.run(kToGraphing + "7{Enter}1{Enter}{Dump}{Enter}{Esc}");
  const std::string message =
      trimmedRow(r.dumps.at(0).rows.at(7)) + " " + trimmedRow(r.dumps.at(0).rows.at(8));
  EXPECT_NE(message.find("there is no JAN.RULES on drive A:"), std::string::npos) << message;
  EXPECT_TRUE(filesOf(box.directory + "/A") == before);
}

TEST(ImportScreen, ARefusalOfTheImportIsShownAndChangesNothing) {
  // A date that is none; a statement far larger than any (a sparse file of 65 MiB).
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "bad date");
    BinarySandbox box;
    writeBooks(box);
    if (large) {
      fs::resize_file(box.directory + "/A/JAN.CSV", uintmax_t{65} << 20);
    } else {
      box.writeFile("A/JAN.CSV", kCsv + "01/32/2027,,Bad Day,1.00,\n");
    }
    const auto before = filesOf(box.directory + "/A");
    const BinaryResult r =
        box.run(kToGraphing + "7{Enter}1{Enter}1 {Tab}1 {Enter}{Dump}{Enter}{Esc}");
    const std::string message = trimmedRow(r.dumps.at(0).rows.at(7));
    EXPECT_TRUE(message.starts_with(large ? "JAN.CSV: larger than 64 MiB" : "JAN.CSV:6: "))
        << message;
    EXPECT_EQ(trimmedRow(r.dumps.at(0).rows.at(3)), "IMPORT A BANK STATEMENT");
    EXPECT_TRUE(filesOf(box.directory + "/A") == before);
  }
}

TEST(CheckScreen, ShowsTheCommandsLines) {
  BinarySandbox box;
  writeBooks(box);
  // A damaged register: a balance its records do not give, and a kind it does not hold.
  std::vector<Txn> bad = generated(5, 3);
  bad.push_back(txn("Q", 1, 2, 27, 5.00, 0, 1, "ODD"));
  box.writeFile("A/CHECK3.DAT", checkingFile(bad, 0, 1.0));
  const BinaryResult screen = box.run(kToGraphing + "8{Enter}{Dump}{Esc}{Esc}");
  const BinaryResult command = box.runRaw({"check"});
  ASSERT_EQ(command.status, 1);
  const std::vector<std::string> lines = outputLines(command.standardOutput);
  ASSERT_GE(lines.size(), 3u);
  for (const std::string& line : lines) {
    if (line.size() <= 77) {
      EXPECT_TRUE(showsRow(screen, line)) << line;
    }
  }
  EXPECT_FALSE(showsRow(screen, "All files hold together"));

  fs::remove(box.directory + "/A/CHECK3.DAT");
  const BinaryResult clean = box.run(kToGraphing + "8{Enter}{Dump}{Esc}{Esc}");
  EXPECT_EQ(trimmedRow(clean.dumps.at(0).rows.at(5)), "All files hold together");
  EXPECT_EQ(trimmedRow(clean.dumps.at(0).rows.at(6)),
            outputLines(box.runRaw({"check"}).standardOutput).at(0));
}

// Another program holds drive A: the export and the import say so and write nothing.
TEST(UtilityScreens, ADriveAnotherProgramHoldsIsRefusedWithNothingWritten) {
  using Screen = Next (*)(Session&);
  for (const auto& [keys, screen] :
       {std::pair<std::string, Screen>{"J{Tab}BOOKS{Enter}{Dump}", exportDataDrive},
        std::pair<std::string, Screen>{"1{Enter}1 {Tab}1 {Enter}Y{Enter}{Dump}",
                                       importBankStatement}}) {
    Harness h(keys);
    h.makeDrive('A');
    h.writeFile("A:CHECK1.DAT", checkingFile(generated(1, 20), 0, signedSum(generated(1, 20))));
    h.writeFile("A:GROUP1.DAT", namesFileBytes({"FOOD", "RENT"}));
    h.writeFile("A:JAN.CSV", kCsv);
    h.writeFile("A:JAN.RULES", kRules);
    h.session.files.dataDrive = "A:";
    const auto before = filesOf(h.directory + "/A");
    DirectoryStorage other({}, h.directory);
    other.holdDrive("A:");
    h.run([&](Session& s) { screen(s); });
    ASSERT_EQ(h.dumps.size(), 1u);
    const std::vector<std::string> rows = dumpRows(h.dumps[0]);
    const std::string message = trimmedRow(rows[7]) + " " + trimmedRow(rows[8]);
    EXPECT_NE(message.find("is in use by process " + std::to_string(getpid())), std::string::npos)
        << message;
    EXPECT_TRUE(filesOf(h.directory + "/A") == before);
  }
}

}  // namespace
}  // namespace qb::test
