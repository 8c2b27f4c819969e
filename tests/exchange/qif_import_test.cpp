// The import of QIF files over real files: the records a checking account's file gives (groups
// by category, checks and words, cleared marks, splits), an investment account into INVEST.DAT,
// a second import that adds nothing, and every refusal leaving every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "exchange/import.h"
#include "foundation/files/records.h"
#include "foundation/values/text.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "tests/exchange/import_fixture.h"
#include "tests/exchange/statements.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::QifInvestmentTxn;
using test::QifTxn;

using Outcome = test::ImportOutcome;

// Runs whole imports against data files in the fixture's directory and compares the messages, the
// stored records and the files before and after. Each test builds QIF text, hands it to run with
// its options, then unpacks stored records by number with record or compares dataFiles snapshots
// to show that nothing changed. Every test starts with an empty account 1 and three purchase
// groups, numbered from 1: Groceries 1, Rent 2, Car 3. Later imports in a test work on what the
// earlier ones left, so the order of the calls matters.
class QifImport : public test::ImportFixture {
 protected:
  QifImport() {
    put("CHECK1.DAT", test::checkingFile({}));
    put("GROUP1.DAT", test::namesFileBytes({"Groceries", "Rent", "Car"}));
  }

  // The output goes through withoutFolder so that tests can compare it literally, with the bare
  // file name. The name counts as well as the text, because its extension can decide the format.
  Outcome run(const std::string& qif, ImportOptions options, const std::string& rules = "",
              const std::string& name = "bank.qif") {
    Outcome o = importFile(qif, rules, options, name);
    o.out = withoutFolder(o.out);
    return o;
  }

  // Records count from 1 and the header fills the first, so the first transaction is n = 2, one
  // kTransactionRecordSize into the file. n must be a record the file holds.
  TransactionRecord record(const std::string& file, int n) {
    const std::string bytes = get(file);
    return unpackRecord(reinterpret_cast<const uint8_t*>(bytes.data()) +
                        (n - 1) * kTransactionRecordSize);
  }
};

// Options for account 1. With no group given, a debit must get its group from its category or from
// a rule, or the import is refused.
ImportOptions checking(std::optional<int> group = std::nullopt, bool dryRun = false) {
  ImportOptions o;
  o.account = 1;
  o.group = group;
  o.dryRun = dryRun;
  return o;
}

// One record for each way a field is read: a numeric check number or a word, a category that names
// a group in other case, with a subcategory or not at all, and the marks X, *, none and R.
const std::vector<QifTxn> kMonth = {
    {"1/5/24", "-45.67", "Corner Grocery", "1234", "groceries", "X"},
    {"1/6/24", "1,500.10", "Payroll", "DEP", "Salary", "*"},
    {"1/7/24", "-20.00", "Cash machine", "ATM", "Car:Fuel", ""},
    {"1/8/24", "-950.00", "Landlord", "Transfer", "Housing", "R"},
};

TEST_F(QifImport, StoresWhatEachFieldSaysAndASecondImportAddsNothing) {
  const std::string qif = test::qifAccount("Everyday") + test::qifBank(kMonth);
  // Housing names no group: a rule on the payee gives it one.
  const Outcome o = run(qif, checking(), "group 2 LANDLORD*\n");
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.out, "account 1: 4 added, 0 skipped as already in the register\n");
  // Amounts are stored without sign and the kind carries the direction: a debit with a number is
  // C, one with a word is W, a credit is D. The deposit keeps group 0 although Salary names no
  // group, Car:Fuel counts as Car, and only the unmarked record is N.
  const struct {
    std::string kind;
    int checkNumber, group;
    std::string verified;
    double amount;
  } expected[] = {{"C", 1234, 1, "Y", 45.67},
                  {"D", 0, 0, "Y", 1500.10},
                  {"W", 0, 3, "N", 20.0},
                  {"W", 0, 2, "Y", 950.0}};
  for (int i = 0; i < 4; ++i) {
    const TransactionRecord r = record("CHECK1.DAT", i + 2);
    EXPECT_EQ(r.kind, expected[i].kind) << i;
    EXPECT_EQ(r.checkNumber, expected[i].checkNumber) << i;
    EXPECT_EQ(r.group, expected[i].group) << i;
    EXPECT_EQ(r.verifiedFlag, expected[i].verified) << i;
    EXPECT_DOUBLE_EQ(r.amount, expected[i].amount) << i;
    EXPECT_EQ(r.year, 24);
  }
  // Words are no check number and are not kept after the payee.
  EXPECT_EQ(record("CHECK1.DAT", 3).remarks, padded("Payroll", 25));
  // The string that get returns lives only to the end of this statement, so the header is unpacked
  // within it.
  const FileHeaderRecord h =
      unpackFileHeader(reinterpret_cast<const uint8_t*>(get("CHECK1.DAT").data()));
  // The header is record 1 and the four transactions are 2 to 5, so the next free one is 6.
  EXPECT_EQ(h.nextRecord, 6);
  EXPECT_EQ(h.lastCheckNumber, 1234);
  EXPECT_NEAR(h.balance, 1500.10 - 45.67 - 20.0 - 950.0, 1e-9);
  EXPECT_FALSE(fs::exists(dir_ / "CHECK1.IDS"));  // QIF gives no ids

  const auto before = dataFiles();
  const Outcome again = run(qif, checking(), "group 2 LANDLORD*\n");
  ASSERT_EQ(again.error, "");
  EXPECT_EQ(again.out, "account 1: 0 added, 4 skipped as already in the register\n");
  EXPECT_EQ(dataFiles(), before);
}

TEST_F(QifImport, ADebitWhoseCategoryNamesNoGroupTakesGroupOrIsRefused) {
  const std::string qif = test::qifBank({{"1/5/24", "-12.00", "Cinema", "", "Fun"}});
  const auto before = dataFiles();
  EXPECT_EQ(run(qif, checking()).error,
            "bank.qif:2: no purchase group for 'Cinema' (its category 'Fun' is no purchase "
            "group's name): give --group G or a 'group' rule whose pattern matches it");
  EXPECT_EQ(dataFiles(), before);
  // The same debit passes once a default group is given. As a dry run it only reports what it
  // would store.
  const Outcome o = run(qif, checking(2, true));
  ASSERT_EQ(o.error, "");
  EXPECT_NE(o.out.find("add   01/05/24  W       Cinema                          12.00  report's "
                       "record 1, group 2\n"),
            std::string::npos)
      << o.out;
  // A rule on the category comes before the group of its name.
  const Outcome ruled = run(test::qifBank({{"1/5/24", "-3", "Shop", "", "Groceries"}}),
                            checking(std::nullopt, true), "group 3 GROC*\n");
  // By its name the category would give group 1, so group 3 can only come from the rule.
  EXPECT_NE(ruled.out.find("group 3\n"), std::string::npos) << ruled.out;
}

TEST_F(QifImport, ADryRunSaysHowTheFileWasKnownAndWhatASplitBecomes) {
  // 05.01 could be 5 January or May 1, and no other date in the file settles it. The expected
  // 01/05/24 is the day-first reading, printed month first.
  QifTxn split{"05.01.2024", "-120.00", "Market"};
  split.splits = {{"Groceries", "-80.00"}, {"Car", "-40.00"}};
  const std::string body = test::qifBank({split});
  const auto before = dataFiles();
  const Outcome byContent = run(body, checking(std::nullopt, true));
  ASSERT_EQ(byContent.error, "");
  EXPECT_EQ(byContent.out,
            "bank.qif: read as QIF, by its first line !Type:Bank\n"
            "bank.qif: dates read day first: none of them tells (--date-order mdy reads them "
            "month first)\n"
            "add   01/05/24  W       Market                         120.00  report's record 1, "
            "group 1; 2 splits: stored whole, under the first split's category 'Groceries'\n"
            "dry run, nothing written: account 1, 1 to be added, 0 skipped as already in the "
            "register\n");
  // The option line in front means the first line no longer tells the format, so the extension
  // decides. Under a .txt name neither does, and the file is refused.
  const Outcome byName = run("!Option:AutoSwitch\n" + body, checking(std::nullopt, true));
  EXPECT_EQ(byName.out.substr(0, byName.out.find('\n')),
            "bank.qif: read as QIF, by its .qif extension");
  EXPECT_EQ(run("!Option:AutoSwitch\n" + body, checking(), "", "bank.txt").error,
            "bank.txt: not an OFX, QFX or QIF statement; a CSV file needs --rules to be read");
  EXPECT_EQ(dataFiles(), before);
}

TEST_F(QifImport, ADamagedFileWritesNothing) {
  const std::string good = test::qifBank(kMonth);
  const auto before = dataFiles();
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {good.substr(0, good.size() - 2),
       "bank.qif:22: the record of line 22 has no end (a line \"^\") before the end of the "
       "file: it is cut short"},
      {good + "D1/9/24\nPNo amount\n^\n", "bank.qif:29: the record of line 29 has no amount (T)"},
      {good + "T-1\nPNo date\n^\n", "bank.qif:29: the record of line 29 has no date (D)"},
      {test::qifAccount("A") + good + test::qifAccount("B") + good,
       "bank.qif: holds 2 accounts: A, B; give --qif-account NAME to read one"},
  };
  for (const auto& c : cases) {
    // Group 1 is given because Housing names no group and there is no rule here; the refusal must
    // come from the damage alone.
    EXPECT_EQ(run(c.text, checking(1)).error, c.error);
    EXPECT_EQ(dataFiles(), before);
  }
}

TEST_F(QifImport, AnInvestmentAccountGoesToInvestDatAndOnlyOnce) {
  // INVEST.DAT with one typed purchase, and header bytes the import must keep.
  FileHeaderRecord h;
  // Record 1 is the header and record 2 the typed purchase, so adding starts at 3.
  h.nextRecord = 3;
  h.balance = 77.0;
  h.lastCheckNumber = 12;
  put("INVEST.DAT", test::transactionFile(
                        h, {test::recordOf(test::txn("P", 1, 2, 24, 500.0, 0, 2, "ACME Corp"))}));
  put("INVCAT.DAT", test::namesFileBytes({"Broker", "Pension"}));
  const std::string qif =
      test::qifAccount("Everyday") + test::qifBank({{"1/5/24", "-1", "A"}}) +
      test::qifAccount("Pension", "Invst") +
      test::qifInvestments({{"1/2/24", "Buy", "ACME Corp", "500.00"},
                            {"1/10/24", "BuyX", "ACME Corp", "1,009.95", "9.95"},
                            {"1/11/24", "SellX", "ACME Corp", "490.00", "10.00"},
                            {"1/12/24", "ReinvDiv", "ACME Corp", "12.00"},
                            {"1/13/24", "Div", "ACME Corp", "25.00"},
                            {"1/14/24", "MiscExp", "ACME Corp", "3.00"}});
  ImportOptions o;
  o.target = ImportTarget::Investments;
  o.account = 2;
  // The file holds two accounts, so one must be chosen. The bank entry of Everyday then stays out
  // of the counts.
  o.qifAccount = "Pension";
  const Outcome done = run(qif, o);
  ASSERT_EQ(done.error, "");
  // The purchase of 01/02 is the typed one.
  EXPECT_EQ(done.out, "investment account 2: 7 added, 1 skipped as already in the register\n");
  // A commission becomes an F record of its own and the trade is stored without it: 1,009.95
  // bought less 9.95 is P 1000, and 490.00 received plus 10.00 is S 500. Six entries thus make
  // eight records, of which the first is already there.
  const std::pair<std::string, double> expected[] = {
      {"P", 1000.0}, {"F", 9.95}, {"S", 500.0}, {"F", 10.0}, {"R", 12.0}, {"I", 25.0}, {"F", 3.0}};
  for (int i = 0; i < 7; ++i) {
    const TransactionRecord r = record("INVEST.DAT", i + 3);
    EXPECT_EQ(r.kind, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(r.amount, expected[i].second) << i;
    EXPECT_EQ(r.group, 2) << i;
    EXPECT_EQ(r.remarks, padded("ACME Corp", 25)) << i;
  }
  // Only nextRecord (and the marker) of the header change.
  const FileHeaderRecord after =
      unpackFileHeader(reinterpret_cast<const uint8_t*>(get("INVEST.DAT").data()));
  EXPECT_EQ(after.nextRecord, 10);
  EXPECT_EQ(after.lastCheckNumber, 12);
  EXPECT_DOUBLE_EQ(after.balance, 77.0);

  // Taken after the first import, this snapshot serves the repeat and each refusal below.
  const auto before = dataFiles();
  const Outcome again = run(qif, o);
  EXPECT_EQ(again.out, "investment account 2: 0 added, 8 skipped as already in the register\n");
  EXPECT_EQ(dataFiles(), before);

  // An action that maps to no type, and an account the register does not have, write nothing.
  EXPECT_EQ(run(qif + "D1/15/24\nNShrsIn\nYACME Corp\nQ10\n^\n", o).error,
            "bank.qif:48: the action 'ShrsIn' maps to no type of the investment register");
  o.account = 4;
  EXPECT_EQ(run(qif, o).error,
            "--investment-account 4: the investment register has no account 4 (accounts 1-3 are "
            "accepted)");
  // Back to a valid account, so that only the type of the chosen QIF account is wrong.
  o.account = 2;
  o.qifAccount = "Everyday";
  EXPECT_EQ(run(qif, o).error, "bank.qif:5: !Type:Bank is a bank account: give --account N");
  EXPECT_EQ(dataFiles(), before);
}

TEST_F(QifImport, AnInvestmentImportOnAFreshDriveCreatesOnlyInvestDat) {
  // Removes what the constructor wrote, so the import finds neither a checking account nor an
  // investment register.
  fs::remove(dir_ / "CHECK1.DAT");
  fs::remove(dir_ / "GROUP1.DAT");
  ImportOptions o;
  o.target = ImportTarget::Investments;
  o.account = 1;
  ASSERT_EQ(run(test::qifInvestments({{"1/10/24", "Buy", "ACME", "100"}}), o).error, "");
  auto files = dataFiles();
  files.erase(kDriveLockFileName);  // the storage's, made by any writer
  ASSERT_EQ(files.size(), 1u) << files.rbegin()->first;
  EXPECT_EQ(files.begin()->first, "INVEST.DAT");
  EXPECT_EQ(record("INVEST.DAT", 2).kind, "P");
}

}  // namespace
}  // namespace qb
