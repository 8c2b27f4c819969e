// The subcommands run as the built program: usage errors (status 2, one line), --help, which
// data drive they read, failures (status 1, one line), and that the data drive is never
// written to. Also that the program's own options keep their rules when no subcommand is named.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/usage.h"
#include "foundation/values/text.h"
#include "tests/exchange/drive_fixture.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program's export, dump and check subcommands in a sandbox directory and compares
// exit status, standard output and standard error with the expected text. Tests that need data
// call putDrive first, which lays out drive B; a --drive mapping then tells the program which
// directory stands for the drive. Snapshots taken before and after a run show whether it touched
// any file. The table test also calls helpText, commandTable and isSubcommand in-process, so the
// code linked into the test and the built program have to agree.
constexpr size_t kCommandColumn = 23;  // where the program's help starts a command's text

// Binary mode keeps line ends as stored, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string rather than failing the test here.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first newline must also be the last character: "a\n" passes, while "", "a" and "a\nb\n"
// fail.
bool oneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Every file below a directory: its bytes and the time it was last changed.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const std::string& dir) {
  // Keys are paths relative to the directory. A directory gets an empty string for its bytes but
  // keeps its time, so a file created, removed or rewritten with the same bytes still makes two
  // snapshots differ.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    files[name] = {entry.is_regular_file() ? slurp(entry.path()) : std::string(),
                   fs::last_write_time(entry.path())};
  }
  return files;
}

// GoogleTest builds a new fixture, and with it a new box, for each test. putDrive is a helper and
// not SetUp, so a test that needs the drive must call it before its first run or snapshot.
class Commands : public ::testing::Test {
 protected:
  // A drive B with a checking account, its groups, a bill and the investment files.
  void putDrive() {
    fs::create_directories(box.directory + "/B");
    box.writeFile("B/account.qw", quotedItems({"Household"}));
    // Later tests look for this one check: "1986-03-15 (101) GROCER" in an export, and month=3
    // day=15 year=86 as record 2 in a dump. Changing its values means changing those expectations
    // too.
    box.writeFile("B/CHECK1.DAT",
                  recordsFile({txn("C", 3, 15, 86, 12.5, 101, 1, "GROCER")}, -12.5));
    box.writeFile("B/GROUP1.DAT", namesFileBytes({"Food"}));
    box.writeFile("B/UNPAID.DAT", recordsFile({txn("U", 4, 1, 86, 450, 1, 1, "RENT", "M")}));
    box.writeFile("B/INVEST.DAT", recordsFile({txn("P", 1, 2, 87, 1000, 0, 1, "BUY")}));
    box.writeFile("B/INVCAT.DAT", namesFileBytes({"Fund"}));
  }

  BinarySandbox box;
};

TEST_F(Commands, BadUsageIsStatusTwoAndOneLine) {
  putDrive();
  // Several rows differ from a valid command in one point. The --output rows show that a data
  // file's name is refused in any letter case and also below another directory, and the dump row
  // with G shows that a bad --data-drive is refused even when the file names its own drive.
  const std::vector<std::vector<std::string>> usages = {
      {"export", "--century", "1950"},
      {"export", "--century", "x"},
      {"export", "--commodity", "EUR\n"},
      {"export", "--commodity", "-1"},
      {"export", "--format", "pdf"},
      {"export", "--format", "beancount", "--commodity", "usd"},
      {"export", "--format", "beancount", "--commodity", "$"},
      {"export", "--format", "qif", "--commodity", "EUR"},
      {"export", "--format", "csv", "--commodity", "EUR"},
      {"export", "--output", "CHECK1.DAT"},
      {"export", "--output", "out/Unpaid.dat"},
      {"export", "--output", "config.qw"},
      {"export", "--bogus"},
      {"dump"},
      {"dump", "notes.txt"},
      {"dump", "check1.dat", "extra"},
      {"check", "--drive", "Q=somewhere"},
      {"check", "--drive", "B"},
      {"check", "--data-drive", "G"},
      {"dump", "B:check1.dat", "--data-drive", "G"},
      {"check", "--drive"},
      // No subcommand: the program's own options, as before.
      {"--bogus"},
      {"--today", "13-01-2020"},
      {"--drive", "Z=dir"},
  };
  // Taken after putDrive and over the whole sandbox, not just drive B, so a refused command that
  // left an output file anywhere in it would show as well.
  const auto before = snapshot(box.directory);
  for (const auto& args : usages) {
    const BinaryResult r = box.runRaw(args);
    // A row may hold a single word, as {"dump"} does, so the second argument is looked at only
    // when there is one.
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_TRUE(oneLine(r.standardError)) << r.standardError;
    EXPECT_EQ(r.standardError.rfind("quillbay", 0), 0u) << r.standardError;
    EXPECT_EQ(r.standardOutput, "");
  }
  EXPECT_EQ(snapshot(box.directory), before);
  // The loop checks the shape of the message; from here the full wording is pinned. 1950 lies
  // between 1000 and 9900 and is refused because it is no multiple of 100.
  EXPECT_EQ(box.runRaw({"export", "--century", "1950"}).standardError,
            "quillbay export: --century wants a multiple of 100 from 1000 to 9900, not 1950\n");
  EXPECT_EQ(box.runRaw({"export", "--commodity", "EUR;"}).standardError,
            "quillbay export: --commodity 'EUR;' holds ';', which would break the journal's "
            "syntax: it wants letters, '$' and single blanks between words\n");
  EXPECT_EQ(box.runRaw({"export", "--format", "beancount", "--commodity", "usd"}).standardError,
            "quillbay export: --commodity 'usd' does not start with a capital letter: a Beancount "
            "commodity is 2 to 24 capital letters, digits and ' . _ -, from a capital letter to a "
            "capital letter or digit (USD, EUR)\n");
  EXPECT_EQ(box.runRaw({"export", "--format", "qif", "--commodity", "EUR"}).standardError,
            "quillbay export: --commodity is for --format ledger or beancount; qif carries no "
            "commodity\n");
  EXPECT_EQ(box.runRaw({"check", "--drive", "Q=somewhere"}).standardError,
            "quillbay check: --drive wants X=DIR with a drive letter A-F, not 'Q=somewhere'\n");
}

// A number on the command line is decimal digits, a minus sign before them at most: CLI11's own
// reading would also take hexadecimal, binary, octal, an exponent and blanks.
TEST_F(Commands, CenturiesAreDecimalDigits) {
  putDrive();
  const std::string b = "B=" + box.directory + "/B";
  // The first four spellings all stand for 1900 (0x76c is 7*256 + 6*16 + 12), a century that would
  // be accepted. The refusal therefore has to come from how the number is written and not from its
  // value.
  for (const char* century :
       {"0x76c", "0b11101101100", "19e2", "1900.0", " 1900", "1900 ", "+1900", "1,900", "1900x"}) {
    const BinaryResult r = box.runRaw({"export", "--century", century, "--drive", b});
    EXPECT_EQ(r.status, 2) << century;
    EXPECT_EQ(r.standardError, "quillbay export: --century: '" + std::string(century) +
                                   "' is not a number in decimal digits\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  // A minus sign passes the digits rule, so -1900 gets as far as the range check and is answered
  // with that message instead.
  EXPECT_EQ(box.runRaw({"export", "--century", "-1900"}).standardError,
            "quillbay export: --century wants a multiple of 100 from 1000 to 9900, not -1900\n");
  // A leading zero must not switch to octal: 02000 would then be 1024, which is no multiple of
  // 100. Read as decimal it is 2000, and the check's stored year 86 comes out as 2086.
  const BinaryResult leadingZero =
      box.runRaw({"export", "--century", "02000", "--data-drive", "B", "--drive", b});
  EXPECT_EQ(leadingZero.status, 0) << leadingZero.standardError;
  EXPECT_NE(leadingZero.standardOutput.find("2086-03-15 (101) GROCER"), std::string::npos)
      << leadingZero.standardOutput;
}

TEST_F(Commands, EachSubcommandHasHelp) {
  // No drive is set up here, so help has to work without any data files.
  const std::map<std::string, std::vector<std::string>> options = {
      {"export", {"--drive", "--data-drive", "--format", "--output", "--century", "--commodity"}},
      {"dump", {"FILE", "--raw", "--drive"}},
      {"check", {"--drive", "--data-drive"}}};
  for (const auto& [command, names] : options) {
    const BinaryResult r = box.runRaw({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.standardOutput.find("Usage: quillbay " + command), std::string::npos)
        << r.standardOutput;
    for (const std::string& name : names) {
      EXPECT_NE(r.standardOutput.find(name), std::string::npos) << command << " " << name;
    }
  }
}

// isSubcommand of the command line "quillbay WORD".
bool namesSubcommand(std::string word) {
  // argv holds pointers to writable characters, so both words live in strings of their own that
  // last until the call returns. This is also why the parameter is taken by value.
  std::string program = "quillbay";
  char* argv[] = {program.data(), word.data()};
  return isSubcommand(2, argv);
}

// The table is what the command line, each subcommand's --help and the program's list of
// commands are read from: every row is a subcommand whose help opens with its summary and
// closes with its footer, and the program's help lists it with its listing.
TEST_F(Commands, EveryRowOfTheTableIsASubcommandWithItsTexts) {
  const std::string programHelp = helpText();
  // With an empty table the loop below would check nothing and still pass.
  ASSERT_FALSE(commandTable().empty());
  for (const Command& c : commandTable()) {
    const std::string name(c.name);
    EXPECT_TRUE(namesSubcommand(name));

    const BinaryResult r = box.runRaw({name, "--help"});
    EXPECT_EQ(r.status, 0) << name;
    // Searching backwards from position 0 matches at the very start only, so nothing may come
    // before the summary.
    EXPECT_EQ(r.standardOutput.rfind(std::string(c.summary) + "\nUsage: quillbay " + name, 0), 0u)
        << r.standardOutput;
    const std::string footer = std::string(c.footer) + "\n";
    // This has to be an ASSERT: with output shorter than the footer, the subtraction below would
    // wrap round and substr would throw.
    ASSERT_GE(r.standardOutput.size(), footer.size()) << name;
    EXPECT_EQ(r.standardOutput.substr(r.standardOutput.size() - footer.size()), footer) << name;

    // A listing may run over several lines; its first one is compared, and a listing without a
    // line break is taken whole.
    const std::string listed = std::string(c.listing).substr(0, c.listing.find('\n'));
    EXPECT_NE(programHelp.find("\n" + padded("  " + name, kCommandColumn) + listed + "\n"),
              std::string::npos)
        << name;
  }
  // Near misses: a longer word that begins with a subcommand, one in another letter case, words
  // that ask for help, and an empty word.
  for (const char* word : {"exporter", "Export", "help", "--help", ""}) {
    EXPECT_FALSE(namesSubcommand(word)) << word;
  }
  // With no word after the program's name the answer must come from the count, since the array
  // holds no second element to read.
  std::string program = "quillbay";
  char* alone[] = {program.data()};
  EXPECT_FALSE(isSubcommand(1, alone));
}

TEST_F(Commands, TheDataDriveIsTheOneTheProgramStartsWith) {
  putDrive();
  fs::create_directories(box.directory + "/C");
  // The text "FROM C" occurs on this drive alone, so finding it in an export proves which drive
  // was read.
  box.writeFile("C/CHECK1.DAT", recordsFile({txn("D", 1, 2, 90, 7, 0, 0, "FROM C", " ")}, 7));
  const std::string b = box.directory + "/B", c = box.directory + "/C";

  // No config.qw: the current directory, which holds no data file.
  BinaryResult r = box.runRaw({"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.standardError,
            "quillbay check: the current directory holds no data file of this system\n");

  box.writeFile("config.qw", quotedItems({"B:", "1"}));
  // --drive only says where B: is to be found; that B: is the data drive comes from config.qw.
  r = box.runRaw({"export", "--drive", "B=" + b});
  EXPECT_EQ(r.status, 0) << r.standardError;
  EXPECT_NE(r.standardOutput.find("1986-03-15 (101) GROCER"), std::string::npos);
  EXPECT_NE(r.standardOutput.find("; Quillbay export of the data drive B:\n"), std::string::npos);

  // CHAIN.qw, left by the hand-off to the graphing program, names the drive start-up keeps.
  box.writeFile("CHAIN.qw", quotedItems({"C:"}));
  // config.qw still names B:, so this export shows that CHAIN.qw takes precedence over it.
  r = box.runRaw({"export", "--drive", "C=" + c});
  EXPECT_NE(r.standardOutput.find("FROM C"), std::string::npos) << r.standardError;
  // Start-up removes CHAIN.qw once it has read it, whereas a subcommand must leave it for the next
  // start.
  EXPECT_TRUE(box.fileExists("CHAIN.qw")) << "the subcommands delete nothing";

  // CHAIN.qw still names C:, so the option has to win over it. The drive letter is accepted in
  // lower case and with its colon.
  r = box.runRaw({"export", "--data-drive", "b:", "--drive", "B=" + b});
  EXPECT_NE(r.standardOutput.find("GROCER"), std::string::npos) << r.standardError;

  // dump: a name on the data drive, a name with its drive, and a path.
  const BinaryResult onDrive =
      box.runRaw({"dump", "check1.dat", "--data-drive", "B", "--drive", "B=" + b});
  const BinaryResult withDrive = box.runRaw({"dump", "B:check1.dat", "--drive", "B=" + b});
  const BinaryResult path = box.runRaw({"dump", "B/CHECK1.DAT"});
  EXPECT_EQ(onDrive.status, 0) << onDrive.standardError;
  EXPECT_NE(onDrive.standardOutput.find("record 2: kind=\"C\" month=3 day=15 year=86 "),
            std::string::npos)
      << onDrive.standardOutput;
  EXPECT_EQ(withDrive.standardOutput, onDrive.standardOutput);
  // Both outputs are compared from the first line break on, so the opening line may differ when
  // the file is given as a path.
  EXPECT_EQ(path.standardOutput.substr(path.standardOutput.find('\n')),
            onDrive.standardOutput.substr(onDrive.standardOutput.find('\n')));
}

TEST_F(Commands, NothingIsEverWrittenToTheDataDrive) {
  putDrive();
  // If a run were to create the absent group2.dat or fill in this empty file, the snapshot of B
  // would change.
  box.writeFile("B/CHECK2.DAT", "");  // a new file, with no group2.dat beside it
  const std::string b = "B=" + box.directory + "/B";
  const auto before = snapshot(box.directory + "/B");
  const std::vector<std::vector<std::string>> runs = {
      {"export", "--data-drive", "B", "--drive", b},
      {"export", "--data-drive", "B", "--drive", b, "--format", "csv"},
      {"export", "--data-drive", "B", "--drive", b, "--output", "../out.journal"},
      {"dump", "B:check1.dat", "--drive", b, "--raw"},
      {"dump", "B:group9.dat", "--drive", b},
      {"check", "--data-drive", "B", "--drive", b},
  };
  for (const auto& args : runs) {
    const BinaryResult r = box.runRaw(args);
    // Drive B has no group9.dat, so that dump may fail; what counts for it is that the failed
    // attempt leaves the drive as it was.
    EXPECT_TRUE(r.status == 0 || args[1] == "B:group9.dat") << args[0] << r.standardError;
  }
  EXPECT_EQ(snapshot(box.directory + "/B"), before);
}

TEST_F(Commands, OutputIsWrittenWhole) {
  putDrive();
  const std::string b = "B=" + box.directory + "/B";
  box.writeFile("out.journal", "an older export");
  const BinaryResult r =
      box.runRaw({"export", "--data-drive", "B", "--drive", b, "--output", "out.journal"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  const std::string journal = box.readFile("out.journal");
  // The heading must stand at position 0, so the older text was replaced and not added to.
  EXPECT_EQ(journal.rfind("; Quillbay export of the data drive B:\n", 0), 0u) << journal;
  EXPECT_EQ(journal, box.runRaw({"export", "--data-drive", "B", "--drive", b}).standardOutput);
  // Looks at names directly in the sandbox directory, where out.journal was written, and does not
  // go down into B.
  for (const auto& entry : fs::directory_iterator(box.directory)) {
    EXPECT_EQ(entry.path().filename().string().find("$$$"), std::string::npos)
        << "no temporary file is left behind";
  }
}

TEST_F(Commands, WhatCannotBeReadIsStatusOneAndOneLine) {
  putDrive();
  const std::string b = "B=" + box.directory + "/B";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The letter's second and third bytes, a blank and "l", make 0x6C20 or 27680 when read low byte
  // first, which is the nextRecord that check reports below. Export names the record before it,
  // 27679, so rewording the letter changes both messages.
  box.writeFile("B/CHECK3.DAT", "A letter from the bank, not a data file.\n");
  // The cases tell a missing drive directory, a missing file and a missing path directory apart.
  // In the last one CHECK1.DAT is still good, yet a single damaged file makes the whole export
  // fail.
  const Case cases[] = {
      {{"export", "--data-drive", "D"},
       "quillbay export: data drive D: the drive is not ready (its directory does not exist)\n"},
      {{"dump", "B:check7.dat", "--drive", b}, "quillbay dump: B:check7.dat: no such file\n"},
      {{"dump", "nowhere/check1.dat"}, "quillbay dump: nowhere/check1.dat: no such directory\n"},
      {{"export", "--data-drive", "B", "--drive", b},
       "quillbay export: check3.dat: its header counts records up to 27679 but the file ends at "
       "record 0; it is damaged or no data file of this system (quillbay check tells more)\n"},
  };
  for (const Case& c : cases) {
    const BinaryResult r = box.runRaw(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.standardError, c.message);
  }
  // check reports the letter, one finding a line, and ends with status 1.
  const BinaryResult check = box.runRaw({"check", "--data-drive", "B", "--drive", b});
  // Findings are the result of check and go to standard output, unlike the errors above, even
  // though the status is 1 as well.
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.standardOutput.find("check3.dat: header nextRecord 27680 is past the end of the "
                                      "file, which holds records up to 0\n"),
            std::string::npos)
      << check.standardOutput;
  // Seven files are the six from putDrive plus check3.dat; the three records are the check, the
  // bill and the investment purchase. Adding a file or record to putDrive changes these counts.
  EXPECT_EQ(linesOf(check.standardOutput).back(),
            "7 files read, 3 records in use checked: 2 findings");
}

}  // namespace
}  // namespace qb::test
