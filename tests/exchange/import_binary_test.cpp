// The import run as the built program: a statement into the register of the data drive, seen
// afterwards by the register report and by check; its usage and failures; the data drive held
// by another program; and kills at every moment of a large import.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "foundation/files/records.h"
#include "platform/cp437.h"
#include "platform/file_storage.h"
#include "tests/exchange/statements.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/files.h"
#include "tests/support/lock_files.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// The bytes \xE9, \xFC and \x80 are Windows-1252 for é, ü and the euro sign, so the first entry
// also tests the conversion of characters. The entries stand out of date order, so that a register
// sorted by date differs from one that keeps the order of the statement. A2 is dated late in the
// evening at five hours behind UTC and must stay on January 7. A3 has no name, so its payee has to
// come from the last field, "Payroll".
const std::vector<OfxTxn> kStatement = {
    {"CHECK", "20240105", "-45.67", "A1", "Caf\xE9 M\xFCller \x80 Restaurant Roma", "1234"},
    {"DEBIT", "20240107230000[-5:EST]", "-20.00", "A2", "ATM WITHDRAWAL"},
    {"CREDIT", "20240106", "1500.10", "A3", "", "", "Payroll"},
    {"DEBIT", "20240104", "-3.50", "A4", "Corner Grocery"},
};

// Gives each test its own sandbox with a small set of books and a statement to import. GoogleTest
// builds a new fixture object for each test, so whatever one test writes to the register is gone
// in the next.
class ImportCommand : public ::testing::Test {
 protected:
  // Drive A (the data drive of config.qw) with a register of one typed check and three groups;
  // the statement and its rules in the current directory.
  ImportCommand() {
    box.writeFile("config.qw", "\"A:\",\"1\"\r\n\x1A");
    // The one check already there is number 7 of 1/2/24 for $800.00 in group 2, and it makes the
    // balance -800.00, from which the running balances of the report go on.
    box.writeFile("A/CHECK1.DAT",
                  checkingFile({txn("C", 1, 2, 24, 800.0, 7, 2, "RENT")}, 0, -800.0));
    // A group's number is its place in this list: FOOD is 1, HOUSE 2 and DINING 3. The tests that
    // expect "group 3" rest on this order.
    box.writeFile("A/GROUP1.DAT", namesFileBytes({"FOOD", "HOUSE", "DINING"}));
    box.writeFile("jan.ofx", ofxSgml(kStatement));
    // Of the statement's payees, Corner Grocery meets the first pattern and the restaurant the
    // second. ATM WITHDRAWAL meets neither and falls to the --group 2 that import() passes.
    box.writeFile("bank.rules", "group 1 *GROCER*\ngroup 3 *RESTAURANT*\n");
  }

  // Runs the import of jan.ofx into account 1. The options in `more` go in before the file name,
  // which stays the last argument; a call without them writes to the register.
  BinaryResult import(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"import",     "--account", "1", "--rules",
                                     "bank.rules", "--group",   "2"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("jan.ofx");
    return box.runRaw(args);
  }

  BinarySandbox box;
};

// Goes from a dry run to a real import, then looks at the result through two other commands and
// imports the same statement again. The order matters: the dry run has to find the untouched
// register, and the second import has to find the ids that the first one stored.
TEST_F(ImportCommand, TheImportedEntriesAreInTheRegisterReportAndPassCheck) {
  const std::string before = box.readFile("A/CHECK1.DAT");
  const BinaryResult dry = import({"--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.standardError;
  // The payee is cut to 25 characters, with the euro sign written out as EUR, which leaves
  // "Restauran". Group 3 is still chosen by *RESTAURANT*, so the rule is matched before the name
  // is cut. Record 3 is the place by date: after RENT of 1/2 and the grocery of 1/4.
  EXPECT_NE(dry.standardOutput.find("add   01/05/24  C 1234  Café Müller EUR Restauran       "
                                    "45.67  report's record 3, group 3\n"),
            std::string::npos)
      << dry.standardOutput;
  EXPECT_EQ(box.readFile("A/CHECK1.DAT"), before);
  EXPECT_FALSE(box.fileExists("A/CHECK1.IDS"));

  const BinaryResult r = import();
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput, "account 1: 4 added, 0 skipped as already in the register\n");
  EXPECT_EQ(r.standardError, "");

  // Five records are RENT and the four imported ones.
  const BinaryResult check = box.runRaw({"check"});
  EXPECT_EQ(check.status, 0) << check.standardOutput;
  EXPECT_EQ(check.standardOutput, "2 files read, 5 records in use checked: all holds\n");

  // The register report on the screen: title, main menu 1, checking menu 6, report 1, January.
  const BinaryResult report =
      box.run("x1{Enter}6{Enter}1{Enter}010124013124S{Enter}", {"--today", "02-01-2024"});
  ASSERT_EQ(report.status, 0) << report.standardError;
  ASSERT_FALSE(report.dumps.empty());
  const std::vector<std::string>& rows = report.dumps.back().rows;
  // The entries appear by date, not as the statement lists them, and each balance follows from the
  // one above: -800.00 - 3.50 = -803.50, - 45.67 = -849.17, + 1500.10 = 650.93, - 20.00 = 630.93.
  // The deposit has group 0, although --group 2 was given.
  const std::vector<std::string> expected = {
      "   1  1/ 2/24  7           2  RENT                          $800.00    -$800.00 ",
      "   2  1/ 4/24 WTHDRWL      1  Corner Grocery                  $3.50    -$803.50 ",
      "   3  1/ 5/24  1234        3  Café Müller EUR Restauran      $45.67    -$849.17 ",
      "   4  1/ 6/24 DEPOSIT      0  Payroll                      $1500.10     $650.93 ",
      "   5  1/ 7/24 WTHDRWL      2  ATM WITHDRAWAL                 $20.00     $630.93 ",
  };
  // The first five rows of the screen stand above the entries, so entry i is on row 5 + i.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[5 + i], expected[i]) << i;

  // Both files are kept as they are after the first import, because skipping all four entries must
  // leave the register and the ids the same byte for byte.
  const std::string after = box.readFile("A/CHECK1.DAT"), ids = box.readFile("A/CHECK1.IDS");
  const BinaryResult again = import();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.standardOutput, "account 1: 0 added, 4 skipped as already in the register\n");
  EXPECT_EQ(box.readFile("A/CHECK1.DAT"), after);
  EXPECT_EQ(box.readFile("A/CHECK1.IDS"), ids);
}

// LibOFX reads the statement in the OFX reader, which the program finds beside itself or at its
// installed place, ../libexec/quillbay/ from its own folder. A reader that is missing, fails or
// gives what is not a reading refuses the statement with one line, and nothing is written.
TEST_F(ImportCommand, TheOfxReaderIsFoundByItsPlaceAndOneThatFailsRefusesTheStatement) {
  // A prefix tree like that of an installed program, kept outside the directory the import runs
  // in. Only the program is copied at first, so neither of the two places holds a reader yet.
  const fs::path bin = fs::path(box.root) / "prefix" / "bin";
  const fs::path libexec = fs::path(box.root) / "prefix" / "libexec" / "quillbay";
  fs::create_directories(bin);
  fs::create_directories(libexec);
  fs::copy_file(QUILLBAY_BINARY, bin / "quillbay");
  // The listing of the program in its build folder is taken before box.binary is changed, since it
  // is the measure for the run with the reader in libexec below.
  const BinaryResult inTheBuild = import({"--dry-run"});
  ASSERT_EQ(inTheBuild.status, 0) << inTheBuild.standardError;
  box.binary = (bin / "quillbay").string();
  const std::string before = box.readFile("A/CHECK1.DAT");
  const std::string cannot =
      "quillbay import: jan.ofx: cannot be read: LibOFX, which reads OFX and QFX statements, ";

  BinaryResult r = import();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.standardError, cannot +
                                 "cannot be run: its reader quillbay-ofx is neither beside the "
                                 "program nor at ../libexec/quillbay/quillbay-ofx from it\n");

  // From here on a working reader stays in libexec. When the scripts below fail beside the
  // program, the import must report that failure and not fall back to this one.
  fs::copy_file(fs::path(QUILLBAY_BINARY).parent_path() / "quillbay-ofx", libexec / "quillbay-ofx");
  // A dry run, so that the register still equals `before` when the loop below compares them.
  r = import({"--dry-run"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput, inTheBuild.standardOutput);
  EXPECT_EQ(r.standardError, "");

  // One beside the program comes first: these stand in for readers that go wrong.
  const std::string beside = (fs::canonical(bin) / "quillbay-ofx").string();
  // Each script takes the reader's place, and `error` is the whole line expected, without its
  // newline. The first three end badly: of several lines on standard error the last one with text
  // is quoted, so "first" is dropped and "last" loses its carriage return. The next two end well
  // but print an incomplete or malformed reading. `yes` prints without end, so the import has to
  // stop at a limit of its own rather than wait for the reader to finish.
  const struct {
    std::string script, error;
  } kReaders[] = {
      {"echo 'quillbay-ofx: error while loading shared libraries: libofx.so.7: cannot open "
       "shared object file: No such file or directory' >&2; exit 127",
       cannot + "cannot be loaded: " + beside +
           " failed with status 127 (quillbay-ofx: error while loading shared libraries: "
           "libofx.so.7: cannot open shared object file: No such file or directory)"},
      {"echo first >&2; printf 'last\\r\\n\\n' >&2; exit 3",
       cannot + "cannot be loaded: " + beside + " failed with status 3 (last)"},
      {"kill -SEGV $$", cannot + "cannot be loaded: " + beside + " was ended by signal 11"},
      {"echo 'libofx-reading 1'; echo 'status zero'",
       cannot + "gave no reading of it (" + beside + ", line 2: a bad status)"},
      {"echo 'libofx-reading 1'",
       cannot + "gave no reading of it (" + beside + ", line 1: no status at the end)"},
      {"yes", cannot + "gave more than a reading of it can hold (" + beside + ")"},
      // A reading is taken as it is: LibOFX's status of a file it cannot read.
      {"printf 'libofx-reading 1\\nstatus -1\\n'",
       "quillbay import: jan.ofx: LibOFX cannot read it as an OFX or QFX statement"},
  };
  for (const auto& reader : kReaders) {
    // The path goes up one level from the sandbox directory to reach the prefix tree under
    // box.root. Each pass overwrites the script of the pass before.
    box.writeFile("../prefix/bin/quillbay-ofx", "#!/bin/sh\n" + reader.script + "\n");
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    fs::permissions(beside, fs::perms::owner_all);
    // A real import, not a dry run; otherwise the checks below that nothing was written would show
    // nothing.
    r = import();
    EXPECT_EQ(r.status, 1) << reader.script;
    EXPECT_EQ(r.standardError, reader.error + "\n") << reader.script;
    EXPECT_EQ(r.standardOutput, "") << reader.script;
    EXPECT_EQ(box.readFile("A/CHECK1.DAT"), before) << reader.script;
    EXPECT_FALSE(box.fileExists("A/CHECK1.IDS")) << reader.script;
  }
}

// Covers choosing an account from a file with two, taking groups from category names, and skipping
// repeated entries although the QIF entries here carry no ids of their own.
TEST_F(ImportCommand, AQifAccountIsImportedOnceByTheBuiltProgram) {
  // Two accounts; the checking one's categories name the drive's groups, letter case aside.
  box.writeFile("jan.qif", qifAccount("Everyday") +
                               qifBank({{"1/4/24", "-3.50", "Corner Grocery", "", "food", "*"},
                                        {"1/5'24", "-45.67", "Roma", "1234", "Dining"},
                                        {"1/6/24", "1,500.10", "Payroll", "DEP", "Salary"},
                                        {"1/7/24", "-200.00", "To savings", "", "[Savings]"}}) +
                               qifAccount("Broker", "Invst") +
                               qifInvestments({{"1/8/24", "Buy", "ACME", "100.00"}}));
  // --group 2 is there for the payments whose category is no group of the drive, such as the
  // transfer to [Savings].
  const std::vector<std::string> args = {"import", "--account",     "1",        "--group",
                                         "2",      "--qif-account", "Everyday", "jan.qif"};
  const BinaryResult refused = box.runRaw({"import", "--account", "1", "jan.qif"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.standardError,
            "quillbay import: jan.qif: holds 2 accounts: Everyday, Broker; give --qif-account "
            "NAME to read one\n");
  // Inserting before the last element keeps the file name at the end of the arguments.
  std::vector<std::string> dry = args;
  dry.insert(dry.end() - 1, "--dry-run");
  const BinaryResult listed = box.runRaw(dry);
  ASSERT_EQ(listed.status, 0) << listed.standardError;
  EXPECT_NE(listed.standardOutput.find("jan.qif: read as QIF, by its first line !Account\n"),
            std::string::npos)
      << listed.standardOutput;
  // The date 1/5'24 is read as January 5, 2024, and the category "Dining" finds DINING, the third
  // name in GROUP1.DAT. No rules file is given, so group 3 can come from the category alone.
  EXPECT_NE(listed.standardOutput.find("add   01/05/24  C 1234  Roma                            "
                                       "45.67  report's record 3, group 3\n"),
            std::string::npos)
      << listed.standardOutput;

  const BinaryResult r = box.runRaw(args);
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput, "account 1: 4 added, 0 skipped as already in the register\n");
  const std::string after = box.readFile("A/CHECK1.DAT");
  const BinaryResult again = box.runRaw(args);
  EXPECT_EQ(again.standardOutput, "account 1: 0 added, 4 skipped as already in the register\n");
  EXPECT_EQ(box.readFile("A/CHECK1.DAT"), after);

  // "broker" finds the account named Broker, so letter case does not count in --qif-account.
  const BinaryResult invest =
      box.runRaw({"import", "--investment-account", "1", "--qif-account", "broker", "jan.qif"});
  ASSERT_EQ(invest.status, 0) << invest.standardError;
  EXPECT_EQ(invest.standardOutput,
            "investment account 1: 1 added, 0 skipped as already in the register\n");
  const BinaryResult check = box.runRaw({"check"});
  EXPECT_EQ(check.status, 0) << check.standardOutput;
  // One file and one record more than the register test finds: the investment account just written
  // and its single purchase.
  EXPECT_EQ(check.standardOutput, "3 files read, 6 records in use checked: all holds\n");
}

// Status 2 stands for a command line that cannot be accepted, status 1 for an import that was
// understood and then refused. Every case must leave standard output empty and the register
// untouched, which is checked once after the loop.
TEST_F(ImportCommand, UsageAndFailuresAreOneLine) {
  const std::string before = box.readFile("A/CHECK1.DAT");
  // 400 digits are beyond the largest double, about 1.8e308, so the amount cannot be held as a
  // finite number.
  box.writeFile("huge.csv", "01/05/2024,BIG," + std::string(400, '9') + "\n");
  box.writeFile("csv.rules", "date 1 MM/DD/YYYY\npayee 2\namount 3\n");
  // Some pairs differ in one detail on purpose. "-1" passes as a number and fails on the range 1
  // to 16, while "+1" is refused as no number. "010" must mean account 10 and not octal 8. The
  // groups accepted go one past the names on the drive: three names for account 1 allow 1-4, and
  // account 10, which has no group file here, allows only 1.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string error;  // empty: only checked to be one line
  } cases[] = {
      {{"import", "jan.ofx"},
       2,
       "quillbay import: --account N or --investment-account N is required"},
      {{"import", "--account", "17", "jan.ofx"}, 2, ""},
      {{"import", "--account", "one", "jan.ofx"}, 2, ""},
      {{"import", "--account", "1"}, 2, "quillbay import: FILE is required"},
      {{"import", "--account", "1", "--group", "x", "jan.ofx"}, 2, ""},
      {{"import", "--account", "1", "--drive", "Q=x", "jan.ofx"},
       2,
       "quillbay import: --drive wants X=DIR with a drive letter A-F, not 'Q=x'"},
      {{"import", "--account", "1", "--group", "1", "gone.ofx"},
       1,
       "quillbay import: gone.ofx: cannot be read: No such file or directory"},
      {{"import", "--account", "1", "bank.rules"},
       1,
       "quillbay import: bank.rules: not an OFX, QFX or QIF statement; a CSV file needs --rules "
       "to be read"},
      {{"import", "--account", "1", "--group", "9", "jan.ofx"},
       1,
       "quillbay import: --group 9: account 1 has no purchase group 9 (groups 1-4 are accepted)"},
      {{"import", "--account", "1", "--group", "1", "--rules", "csv.rules", "huge.csv"},
       1,
       "quillbay import: huge.csv:1: the amount '" + std::string(400, '9') +
           "' in column 3 is too large to be an amount"},
      // The numbers of the command line are decimal digits and nothing else; leading zeros
      // are no octal.
      {{"import", "--account", "0x1", "jan.ofx"},
       2,
       "quillbay import: --account: '0x1' is not a number in decimal digits"},
      {{"import", "--account", "0b1", "jan.ofx"},
       2,
       "quillbay import: --account: '0b1' is not a number in decimal digits"},
      {{"import", "--account", "1e0", "jan.ofx"},
       2,
       "quillbay import: --account: '1e0' is not a number in decimal digits"},
      {{"import", "--account", " 1", "jan.ofx"},
       2,
       "quillbay import: --account: ' 1' is not a number in decimal digits"},
      {{"import", "--account", "1 ", "jan.ofx"},
       2,
       "quillbay import: --account: '1 ' is not a number in decimal digits"},
      {{"import", "--account", "+1", "jan.ofx"},
       2,
       "quillbay import: --account: '+1' is not a number in decimal digits"},
      {{"import", "--account", "", "jan.ofx"},
       2,
       "quillbay import: --account: '' is not a number in decimal digits"},
      {{"import", "--account", "-1", "jan.ofx"},
       2,
       "quillbay import: --account: Value -1 not in range 1 to 16"},
      {{"import", "--account", "1", "--group", "0x2", "jan.ofx"},
       2,
       "quillbay import: --group: '0x2' is not a number in decimal digits"},
      {{"import", "--account", "1", "--group", "2.0", "jan.ofx"},
       2,
       "quillbay import: --group: '2.0' is not a number in decimal digits"},
      {{"import", "--account", "010", "--group", "9", "jan.ofx"},
       1,
       "quillbay import: --group 9: account 10 has no purchase group 9 (only group 1 is "
       "accepted)"},
      {{"import", "--account", "01", "--group", "0009", "jan.ofx"},
       1,
       "quillbay import: --group 9: account 1 has no purchase group 9 (groups 1-4 are accepted)"},
  };
  for (const auto& c : cases) {
    const BinaryResult r = box.runRaw(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.standardError;
    if (!c.error.empty()) {
      EXPECT_EQ(r.standardError, c.error + "\n");
    }
    // The first newline has to be the last character, so a message of two lines fails here even
    // where its text is not compared.
    EXPECT_EQ(r.standardError.find('\n'), r.standardError.size() - 1) << r.standardError;
    EXPECT_EQ(r.standardOutput, "");
  }
  // Compared after all the cases, so a write by any one of them would show here.
  EXPECT_EQ(box.readFile("A/CHECK1.DAT"), before);
  EXPECT_FALSE(box.fileExists("A/CHECK1.IDS"));
  const BinaryResult help = box.runRaw({"import", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* name :
       {"--account", "--drive", "--data-drive", "--rules", "--group", "--dry-run"})
    EXPECT_NE(help.standardOutput.find(name), std::string::npos) << name;
}

// Another program on the data drive: the import waits for no one and writes nothing; a dry
// run, which writes nothing, goes ahead.
TEST_F(ImportCommand, ADriveHeldByAnotherProgramIsNotWritten) {
  const std::string before = box.readFile("A/CHECK1.DAT");
  // This storage belongs to the test process itself, which is why the message expected below names
  // getpid(). It lives until the end of the test, so the dry run also meets a drive that is held.
  DirectoryStorage other({}, box.directory);
  other.holdDrive("A:");
  const BinaryResult r = import();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.standardError, "quillbay import: the data directory '" + box.directory +
                                 "/A' is in use by process " + std::to_string(getpid()) +
                                 "; nothing was written\n");
  EXPECT_EQ(box.readFile("A/CHECK1.DAT"), before);
  EXPECT_EQ(import({"--dry-run"}).status, 0);
}

// Adds a lock file case as the parameter to the same books and statement, so that each case runs
// as a test of its own.
class ImportOnUnusableLockFile : public ImportCommand,
                                 public ::testing::WithParamInterface<LockFileCase> {};

// A lock file that cannot be used refuses the import as a drive in use does, naming the file,
// and so does a read-only drive, saying so. Either way nothing on the drive changes, and a dry
// run, which writes nothing, goes ahead.
TEST_P(ImportOnUnusableLockFile, IsRefusedAndTheDriveIsNotWritten) {
  const LockFileCase& c = GetParam();
  const std::string drive = box.directory + "/A";
  // The object has to be made before the import runs and stay in scope through the dry run, as
  // both must meet the same condition.
  const UnusableLockFile made(c, drive);
  // Where the condition could not be set up, the test is skipped with the reason; running on would
  // test an ordinary drive.
  if (!made.unavailable.empty()) GTEST_SKIP() << made.unavailable;
  // Taken after the lock file was set up, so the comparison below covers that file too and not
  // only the register.
  const auto before = directoryContents(drive);

  const BinaryResult r = import();
  EXPECT_EQ(r.status, 1);
  if (c.readOnlyDrive()) {
    EXPECT_EQ(r.standardError, "quillbay import: the data directory '" + drive +
                                   "' is read-only; nothing can be saved there\n");
  } else {
    EXPECT_EQ(r.standardError, "quillbay import: the lock file '" + drive +
                                   "/QUILLBAY.LCK' cannot be used: " + std::string(c.reason) +
                                   "\n");
  }
  EXPECT_EQ(directoryContents(drive), before);
  EXPECT_EQ(import({"--dry-run"}).status, 0);
}

// The name of a case becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from the others.
INSTANTIATE_TEST_SUITE_P(ImportCommand, ImportOnUnusableLockFile,
                         ::testing::ValuesIn(kLockFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a large import once to its end for its duration and its result, then repeats it from the
// same start and kills it at moments spread over that duration. After each kill the register must
// be either the old one or the complete one, and in the first case a plain rerun must finish the
// work.
TEST_F(ImportCommand, AKillDuringALargeImportLeavesTheRegisterAsItWasOrComplete) {
  std::string csv = "Date,Description,Amount,Id\n";
  for (int i = 0; i < 32000; ++i) {
    char line[96];
    // Every row is valid and has its own id: days stop at 28, so they exist in each month. Row
    // 100, for example, is 05/17/2024, PAYEE 100, -101.00, T100.
    std::snprintf(line, sizeof line, "%02d/%02d/2024,PAYEE %d,-%d.%02d,T%d\n", 1 + i % 12,
                  1 + i % 28, i, 1 + i % 500, i % 100, i);
    csv += line;
  }
  box.writeFile("big.csv", csv);
  box.writeFile("big.rules", "skip 1\ndate 1 MM/DD/YYYY\npayee 2\namount 3\nid 4\n");
  const std::vector<std::string> args = {"import", "--account", "1",         "--group",
                                         "1",      "--rules",   "big.rules", "big.csv"};
  // The starting state for each kill, read before the full run changes it.
  const std::string old = box.readFile("A/CHECK1.DAT");
  BinaryResult whole;
  // The run nobody interrupts gives both the time that the kills are spread over and the bytes
  // that a finished import must have.
  const std::chrono::microseconds took = box.timedRun(args, whole);
  ASSERT_EQ(whole.status, 0) << whole.standardError;
  const std::string complete = box.readFile("A/CHECK1.DAT");
  const std::string completeIds = box.readFile("A/CHECK1.IDS");
  // The 2 stands for the header record and the RENT check that was there before.
  ASSERT_EQ(complete.size(), (2 + 32000) * kTransactionRecordSize);

  int asItWas = 0, uncounted = 0, completed = 0;
  constexpr int kKills = 30;
  // There are 31 kills, k = 0 to 30, at k/25 of the measured time. The first comes at once, number
  // 25 at the full duration and the last at 1.2 times it, so that the end of the import is covered
  // even when a run is slower than the measured one.
  for (int k = 0; k <= kKills; ++k) {
    // Each kill starts from the old books: no ids, no staged ids, no save left pending.
    box.writeFile("A/CHECK1.DAT", old);
    // fs::remove returns false for a file that is not there and does not throw, so it does not
    // matter how far the run before got.
    for (const char* left : {"CHECK1.IDS", "CHECK1.IDN", "PENDING.QW"})
      fs::remove(box.directory + "/A/" + left);
    box.runAndKill(args, took * k / (kKills - 5));
    const std::string file = box.readFile("A/CHECK1.DAT");
    SCOPED_TRACE("kill after " + std::to_string((took * k / (kKills - 5)).count()) + " us");
    // The register may be complete while the ids are not yet in place, so the missing file is
    // accepted; one that exists must already be whole.
    if (file == complete) {
      ++completed;
      if (box.fileExists("A/CHECK1.IDS")) {
        EXPECT_EQ(box.readFile("A/CHECK1.IDS"), completeIds);
      }
    } else {
      // As it was: the same header and records; past them at most whole records it does not
      // count.
      ++(file.size() > old.size() ? uncounted : asItWas);
      // The old bytes include the header, so records already appended are not counted by it and
      // the books still read as before.
      EXPECT_EQ(file.substr(0, old.size()), old);
      EXPECT_EQ(file.size() % kTransactionRecordSize, 0u);
      // Ids beside an old register would make the next import skip entries that were never stored.
      EXPECT_FALSE(box.fileExists("A/CHECK1.IDS"));
      // ... and the import simply run again completes it.
      ASSERT_EQ(box.runRaw(args).status, 0);
      // The same bytes as the uninterrupted import, so records left past the old end are neither
      // kept twice nor left behind it.
      EXPECT_EQ(box.readFile("A/CHECK1.DAT"), complete);
    }
  }
  std::cout << "kills: " << asItWas << " before any record was written, " << uncounted
            << " with records written but not yet counted, " << completed
            << " once the register was complete (an import took " << took.count() / 1000
            << " ms)\n";
}

}  // namespace
}  // namespace qb::test
