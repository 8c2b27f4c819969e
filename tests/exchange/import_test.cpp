// The import over real files: what it writes, byte for byte against what the entry screen
// stores for the same entries, what it skips, what a dry run shows, and that every refusal
// leaves every file as it was.
#include "exchange/import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "checking/entry.h"
#include "foundation/files/pending_save.h"
#include "foundation/files/records.h"
#include "platform/cp437.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "tests/checking/entry_keys.h"
#include "tests/exchange/import_fixture.h"
#include "tests/exchange/statements.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::OfxTxn;

// The register before the import: a check and a deposit typed on 01/02 and 01/03/24, three
// purchase groups.
std::string registerBefore() {
  FileHeaderRecord h;
  h.nextRecord = 4;
  h.lastCheckNumber = 1200;
  h.balance = 1200.0;
  return test::transactionFile(
      h, {test::recordOf(test::txn("C", 1, 2, 24, 800.0, 1200, 1, "RENT")),
          test::recordOf(test::txn("D", 1, 3, 24, 2000.0, 0, 0, "PAYROLL", " "))});
}

const std::string kGroups = test::namesFileBytes({"FOOD", "HOUSE", "CAR"});

// Four transactions out of their date order: a check to a payee longer than 25 characters
// and outside ASCII, a withdrawal late in the evening at New York, a credit with only a memo,
// and a small debit.
const std::vector<OfxTxn> kStatement = {
    {"CHECK", "20240105", "-45.67", "A1", "Caf\xE9 M\xFCller \x80 Restaurant Roma", "1234"},
    {"DEBIT", "20240107230000[-5:EST]", "-20.00", "A2", "ATM WITHDRAWAL"},
    {"CREDIT", "20240106", "1500.10", "A3", "", "", "Payroll"},
    {"DEBIT", "20240104", "-3.50", "A4", "COFFEE"},
};
constexpr const char* kRules = "group 3 *ROMA*\n";

// The same statement as a bank's CSV file, and its rules.
const std::string kCsv =
    "Date,Check,Description,Debit,Credit,Reference\n"
    "01/05/2024,1234,Café Müller € Restaurant Roma,45.67,,A1\n"
    "01/07/2024,,ATM WITHDRAWAL,20.00,,A2\n"
    "01/06/2024,,Payroll,,1500.10,A3\n"
    "01/04/2024,,COFFEE,3.50,,A4\n";
constexpr const char* kCsvRules =
    "skip 1\ndate 1 MM/DD/YYYY\ncheck 2\npayee 3\ndebit 4\ncredit 5\nid 6\ngroup 3 *ROMA*\n";

using Outcome = test::ImportOutcome;

class Import : public test::ImportFixture {
 protected:
  Import() {
    put("CHECK1.DAT", registerBefore());
    put("GROUP1.DAT", kGroups);
  }

  Outcome run(const std::string& statement, const std::string& rules = "",
              ImportOptions options = {1, 1, false}, const std::string& name = "bank.ofx") {
    return importFile(statement, rules, options, name);
  }
};

// Keys that fill a form, each text padded to its field by characters (not bytes).
std::string typed(const std::vector<int>& widths, const std::vector<std::string>& values) {
  std::string keys;
  for (size_t i = 0; i < widths.size(); ++i) {
    std::string v = values[i];
    int length = 0;
    for (char c : v) length += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    v.append(static_cast<size_t>(std::max(0, widths[i] - length)), ' ');
    keys += v;
  }
  return keys + "{Enter}";
}

const std::string kCutPayee = "Caf\x82 M\x81ller EUR Restauran";  // 25 characters

TEST_F(Import, TheRegisterGetsWhatTheEntryScreenStoresForTheSameEntries) {
  const Outcome o = run(test::ofxSgml(kStatement), kRules);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.out, "account 1: 4 added, 0 skipped as already in the register\n");

  // The same four entries typed on the entry screen, in date order, over the same files.
  test::Harness h;
  h.writeFile("CHECK1.DAT", registerBefore());
  h.writeFile("GROUP1.DAT", kGroups);
  using test::kCheckWidths, test::kDepositWidths, test::kGeneralWidths;
  h.type("W{Enter}" +
         typed(kGeneralWidths, {"01", "04", "24", "COFFEE", "3.50", "N", "1", "1", "1"}) +
         "C{Enter}" +
         typed(kCheckWidths, {"1234", "01", "05", "24", "Cafe Muller EUR Restauran", "45.67", "N",
                              "3", "1", "1"}) +
         "D{Enter}" + typed(kDepositWidths, {"01", "06", "24", "Payroll", "1500.10", "1", "1"}) +
         "W{Enter}" +
         typed(kGeneralWidths, {"01", "07", "24", "ATM WITHDRAWAL", "20", "N", "1", "1", "1"}));
  h.run([](Session& s) {
    openAccountFiles(s.files);
    enterTransactions(s);
  });
  const std::string imported = get("CHECK1.DAT"), entered = h.readFile("CHECK1.DAT");
  ASSERT_EQ(imported.size(), 7 * kTransactionRecordSize);
  // The entry screen types no letter beyond ASCII: the check's payee is compared on its own.
  for (int n = 1; n <= 7; ++n) {
    const size_t at = (n - 1) * kTransactionRecordSize;
    const size_t width = n == 5 ? txn::remarks.offset : kTransactionRecordSize;
    EXPECT_EQ(imported.substr(at, width), entered.substr(at, width)) << "record " << n;
  }

  const FileHeaderRecord after =
      unpackFileHeader(reinterpret_cast<const uint8_t*>(imported.data()));
  EXPECT_EQ(after.nextRecord, 8);
  EXPECT_EQ(after.lastCheckNumber, 1234);
  EXPECT_EQ(after.balance, 1200.0 - 3.50 - 45.67 + 1500.10 - 20.0);
  const TransactionRecord check =
      unpackRecord(reinterpret_cast<const uint8_t*>(imported.data()) + 4 * kTransactionRecordSize);
  EXPECT_EQ(check.kind, "C");
  EXPECT_EQ(check.checkNumber, 1234);
  EXPECT_EQ(check.remarks, kCutPayee);
  EXPECT_EQ(check.group, 3);  // its rule matched the payee past the 25 characters kept
  const TransactionRecord atm =
      unpackRecord(reinterpret_cast<const uint8_t*>(imported.data()) + 6 * kTransactionRecordSize);
  EXPECT_EQ(atm.day, 7);  // the bank's own day
  EXPECT_EQ(get("CHECK1.IDS"),
            "# The bank's ids of the transactions imported into this register: record number, "
            "id.\n4 A4\n5 A1\n6 A3\n7 A2\n");
}

TEST_F(Import, OfxQfxAndCsvStatementsGiveTheSameRegisterAndASecondImportAddsNothing) {
  std::string expected;
  const struct {
    std::string statement, rules, name;
  } formats[] = {
      {test::ofxSgml(kStatement), kRules, "bank.ofx"},
      {test::ofxXml({{kStatement[0].type, kStatement[0].posted, kStatement[0].amount,
                      kStatement[0].id, "Café Müller € Restaurant Roma", "1234"},
                     kStatement[1],
                     kStatement[2],
                     kStatement[3]}),
       kRules, "bank.ofx"},
      {test::qfx(kStatement), kRules, "bank.qfx"},
      {kCsv, kCsvRules, "bank.csv"},
  };
  for (const auto& f : formats) {
    put("CHECK1.DAT", registerBefore());
    fs::remove(dir_ / "CHECK1.IDS");
    ASSERT_EQ(run(f.statement, f.rules, {1, 1, false}, f.name).error, "") << f.name;
    const std::map<std::string, std::string> once = dataFiles();
    if (expected.empty()) expected = once.at("CHECK1.DAT");
    EXPECT_EQ(once.at("CHECK1.DAT"), expected) << f.name;

    const Outcome again = run(f.statement, f.rules, {1, 1, false}, f.name);
    EXPECT_EQ(again.out, "account 1: 0 added, 4 skipped as already in the register\n") << f.name;
    EXPECT_EQ(dataFiles(), once) << f.name;
    // Without the ids the entries are still found by their date, amount and payee.
    fs::remove(dir_ / "CHECK1.IDS");
    EXPECT_EQ(run(f.statement, f.rules, {1, 1, false}, f.name).out,
              "account 1: 0 added, 4 skipped as already in the register\n")
        << f.name;
    EXPECT_EQ(get("CHECK1.DAT"), expected) << f.name;
  }
}

TEST_F(Import, TransactionsAlreadyInTheRegisterAreSkippedOnceEach) {
  // The register holds a typed coffee of 01/04 (in other letters), one of two equal ones the
  // bank lists that day; the deposit typed on 01/03 is the bank's PAYROLL of 2000.00.
  FileHeaderRecord h;
  h.nextRecord = 5;
  h.balance = 1996.5;
  put("CHECK1.DAT", test::transactionFile(
                        h, {test::recordOf(test::txn("D", 1, 3, 24, 2000.0, 0, 0, "PAYROLL", " ")),
                            test::recordOf(test::txn("W", 1, 4, 24, 3.5, 0, 1, "Coffee")),
                            test::recordOf(test::txn("Z", 1, 4, 24, 3.5, 0, 1, "COFFEE"))}));
  const std::vector<OfxTxn> statement = {
      {"CREDIT", "20240103", "2000.00", "B1", "payroll"},
      {"DEBIT", "20240104", "-3.50", "B2", "COFFEE"},
      {"DEBIT", "20240104", "-3.50", "B3", "COFFEE"},  // the deleted record answers for none
      {"CREDIT", "20240104", "3.50", "B4", "COFFEE"},  // money in is another transaction
  };
  const Outcome o = run(test::ofxSgml(statement), "", {1, 1, true});
  EXPECT_EQ(
      o.out,
      "skip  01/03/24  D       payroll                       2000.00  already in the register "
      "(report's record 1)\n"
      "skip  01/04/24  W       COFFEE                           3.50  already in the register "
      "(report's record 2)\n"
      "add   01/04/24  W       COFFEE                           3.50  report's record 4, group 1\n"
      "add   01/04/24  D       COFFEE                           3.50  report's record 5\n"
      "dry run, nothing written: account 1, 2 to be added, 2 skipped as already in the "
      "register\n");

  // Imported once, the bank's ids keep the entries even when the bank renames the payee and
  // the user edits the record; an id whose record the header no longer counts is forgotten.
  ASSERT_EQ(run(test::ofxSgml(statement)).error, "");
  std::vector<OfxTxn> renamed = statement;
  for (OfxTxn& t : renamed) t.name = "RENAMED BY THE BANK";
  EXPECT_EQ(run(test::ofxSgml(renamed)).out,
            "account 1: 0 added, 4 skipped as already in the register\n");
  std::string file = get("CHECK1.DAT");
  file[1] = 6;  // nextRecord 6: the last import's last record no longer counts
  put("CHECK1.DAT", file);
  EXPECT_EQ(run(test::ofxSgml(renamed)).out,
            "account 1: 1 added, 3 skipped as already in the register\n");
}

// The ids of a statement against their plain reading, over random CSV statements whose ids
// repeat (a bank that lists a transaction twice) and whose dates are in and out of order: of
// each id only its first transaction in the file is added, the others are imported before, and
// the records are given in date order, the file's order kept within a day.
TEST_F(Import, EachIdOfAStatementIsAddedOnceAndTheEntriesGoInDateOrder) {
  std::mt19937 random(20250101);
  for (int round = 0; round < 30; ++round) {
    put("CHECK1.DAT", registerBefore());
    fs::remove(dir_ / "CHECK1.IDS");
    const bool inOrder = round % 3 == 0;
    const int lines = 1 + static_cast<int>(random() % 300);
    const int pool = 1 + static_cast<int>(random() % 400);  // fewer ids than lines: repeats
    struct Line {
      int day;
      std::string id;
    };
    std::vector<Line> txns;
    std::string csv = "Date,Description,Amount,Id\n";
    for (int i = 0; i < lines; ++i) {
      const int day = inOrder ? 1 + i * 28 / lines : 1 + static_cast<int>(random() % 28);
      const std::string id = "T" + std::to_string(random() % pool);
      txns.push_back({day, id});
      csv += "01/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/2024,SHOP " +
             std::to_string(i) + ",-" + std::to_string(1 + i) + ".00," + id + "\n";
    }
    // The plain reading: the first of each id is added; its record by the date order.
    std::vector<bool> added(txns.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < txns.size(); ++i) added[i] = seen.insert(txns[i].id).second;
    std::vector<size_t> order(txns.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return txns[a].day < txns[b].day; });
    std::string ids =
        "# The bank's ids of the transactions imported into this register: record number, id.\n";
    int record = 4, count = 0;
    for (size_t i : order) {
      if (added[i]) ids += std::to_string(record++) + " " + txns[i].id + "\n", ++count;
    }
    const Outcome o =
        run(csv, "skip 1\ndate 1 MM/DD/YYYY\npayee 2\namount 3\nid 4\n", {1, 1, false}, "bank.csv");
    ASSERT_EQ(o.error, "");
    ASSERT_EQ(o.out, "account 1: " + std::to_string(count) + " added, " +
                         std::to_string(lines - count) + " skipped as already in the register\n");
    ASSERT_EQ(get("CHECK1.IDS"), ids) << "round " << round;
  }
}

TEST_F(Import, ADryRunListsEveryTransactionAndWritesNothing) {
  fs::remove(dir_ / "CHECK1.DAT");  // a register still to be made is not made either
  std::vector<OfxTxn> statement = kStatement;
  statement.push_back({"DEBIT", "20240108", "0.00", "A5", "INFO"});
  const auto before = dataFiles();
  const Outcome o = run(test::ofxSgml(statement), kRules, {1, 1, true});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(
      o.out,
      "add   01/04/24  W       COFFEE                           3.50  report's record 1, group 1\n"
      "add   01/05/24  C 1234  " +
          cp437ToUtf8(kCutPayee) +
          "       45.67  report's record 2, group 3\n"
          "add   01/06/24  D       Payroll                       1500.10  report's record 3\n"
          "add   01/07/24  W       ATM WITHDRAWAL                  20.00  report's record 4, "
          "group 1\n"
          "leave 01/08/24  W       INFO                             0.00  amount 0, which no "
          "entry takes\n"
          "dry run, nothing written: account 1, 4 to be added, 0 skipped as already in the "
          "register, 1 of amount 0 left out\n");
  EXPECT_EQ(dataFiles(), before);
}

TEST_F(Import, AnImportWritesTheRegisterAndItsIdsAndNoOtherFile) {
  // An account without purchase-group names takes deposits and group 1; its names file is
  // neither needed nor made. (The drive's lock file is the storage's, made by any writer.)
  fs::remove(dir_ / "GROUP1.DAT");
  ASSERT_EQ(run(test::ofxSgml({kStatement[2]}), "", {1, 1, false}).error, "");
  auto files = dataFiles();
  files.erase(kDriveLockFileName);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.count("CHECK1.DAT"), 1u);
  EXPECT_EQ(files.count("CHECK1.IDS"), 1u);
  EXPECT_EQ(files["CHECK1.DAT"].size(), 4 * kTransactionRecordSize);
}

TEST_F(Import, EachBadInputIsOneLineAndLeavesEveryFileAsItWas) {
  const std::string ofx = test::ofxSgml(kStatement);
  auto with = [](OfxTxn t) { return test::ofxSgml({kStatement[3], t}); };
  const struct {
    std::string statement, rules, name;
    ImportOptions options;
    std::string error;
  } cases[] = {
      {ofx,
       "",
       "bank.ofx",
       {1, 5, false},
       "--group 5: account 1 has no purchase group 5 (groups 1-4 are accepted)"},
      {ofx,
       "group 9 *ROMA*\n",
       "bank.ofx",
       {1, 1, false},
       "bank.rules:1: account 1 has no purchase group 9 (groups 1-4 are accepted)"},
      {ofx,
       "",
       "bank.ofx",
       {1, std::nullopt, false},
       "bank.ofx:39: no purchase group for 'Café Müller EUR Restaurant Roma': give --group G or a "
       "'group' rule whose pattern matches it"},
      {with({"DEBIT", "20000105", "-1", "Y1", "MILLENNIUM"}),
       "",
       "bank.ofx",
       {1, 1, false},
       "bank.ofx:46: the date 01/05/2000 cannot be stored: a register's two-digit years run from "
       "01 to 99"},
      {with({"DEBIT", "20600105", "-1", "Y1", "FUTURE"}),
       "",
       "bank.ofx",
       {1, 1, false},
       "bank.ofx:46: the date 01/05/2060 cannot be stored: the two-digit year 60 is read back as "
       "1960 (a register's years stand for 1950-2049)"},
      {with({"DEBIT", "20240105", "-1e39", "Y1", "HUGE"}),
       "",
       "bank.ofx",
       {1, 1, false},
       "bank.ofx:46: the amount 999999999999999939709166371603178586112 cannot be stored in "
       "a record"},
      {"not a statement\n",
       "",
       "bank.txt",
       {1, 1, false},
       "bank.txt: not an OFX, QFX or QIF statement; a CSV file needs --rules to be read"},
      {kCsv + "01/09/2024,,LAST,x,,A6\n",
       kCsvRules,
       "bank.csv",
       {1, 1, false},
       "bank.csv:6: the debit 'x' in column 4 is not an amount"},
      {kCsv,
       "skip 1\ndate 1\n",
       "bank.csv",
       {1, 1, false},
       "bank.rules:2: 'date' wants a format such as MM/DD/YYYY after its column, not ''"},
  };
  for (const auto& c : cases) {
    const auto before = dataFiles();
    fs::remove_all(dir_ / "in");
    const Outcome o = run(c.statement, c.rules, c.options, c.name);
    EXPECT_EQ(o.error, c.error) << c.name;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(dataFiles(), before) << c.error;
  }
  // A statement that is not there.
  DirectoryStorage storage({}, dir_.path);
  std::ostringstream out;
  FixedClock clock("01-15-2027");
  try {
    importStatement(storage, clock, "", "missing.ofx", std::nullopt, {1, 1, false}, out);
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), "missing.ofx: cannot be read: No such file or directory");
  }
}

// Only a TRNTYPE of CHECK with a number the field holds makes a check; any other number (a
// bank's reference, one too large) is kept after the payee where there is room, and the
// transaction is a withdrawal or deposit.
TEST_F(Import, OnlyACheckWithANumberThatFitsIsACheck) {
  const std::vector<OfxTxn> statement = {
      {"CHECK", "20240105", "-1", "K1", "RENT", "001234"},
      {"CHECK", "20240105", "-2", "K2", "BIG", "40000"},
      {"CHECK", "20240105", "-3", "K3", "REF", "5IIWR0X"},
      {"DEBIT", "20240105", "-4", "K4", "SHOP", "77"},
      {"CREDIT", "20240105", "5", "K5", "PAY", "20190918001"},
      {"DEBIT", "20240105", "-6", "K6", "A PAYEE OF TWENTY CHARS", "5IIWR0X"},
  };
  const Outcome o = run(test::ofxSgml(statement), "", {1, 1, true});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(
      o.out,
      "add   01/05/24  C 1234  RENT                             1.00  report's record 3, group 1\n"
      "add   01/05/24  W       BIG 40000                        2.00  report's record 4, group 1\n"
      "add   01/05/24  W       REF 5IIWR0X                      3.00  report's record 5, group 1\n"
      "add   01/05/24  W       SHOP 77                          4.00  report's record 6, group 1\n"
      "add   01/05/24  D       PAY 20190918001                  5.00  report's record 7\n"
      "add   01/05/24  W       A PAYEE OF TWENTY CHARS          6.00  report's record 8, group 1\n"
      "dry run, nothing written: account 1, 6 to be added, 0 skipped as already in the "
      "register\n");
  // Imported, and then once more without the ids: each is found again, by its remarks.
  ASSERT_EQ(run(test::ofxSgml(statement)).error, "");
  fs::remove(dir_ / "CHECK1.IDS");
  EXPECT_EQ(run(test::ofxSgml(statement)).out,
            "account 1: 0 added, 6 skipped as already in the register\n");
  // A record typed with the payee alone answers for the bank's entry with its reference.
  FileHeaderRecord h;
  h.nextRecord = 3;
  h.balance = -3.0;
  put("CHECK1.DAT",
      test::transactionFile(h, {test::recordOf(test::txn("W", 1, 5, 24, 3.0, 0, 1, "REF")),
                                test::recordOf(test::txn("W", 1, 5, 24, 9.0, 0, 1, "X"))}));
  fs::remove(dir_ / "CHECK1.IDS");
  EXPECT_EQ(run(test::ofxSgml({statement[2]}), "", {1, 1, true}).out,
            "skip  01/05/24  W       REF 5IIWR0X                      3.00  already in the "
            "register (report's record 1)\n"
            "dry run, nothing written: account 1, 0 to be added, 1 skipped as already in the "
            "register\n");
}

// A correction of a transaction never imported is added (a replacement) or passed over (a
// deletion); one of a transaction of the same statement passes that one over; one of a
// transaction in the register is refused with its record, and nothing is written.
TEST_F(Import, CorrectionsOfTransactionsTheRegisterDoesNotHoldAreCarriedOut) {
  // The statement with CORRECTFITID and CORRECTACTION put into the transaction of each id.
  auto correcting = [](std::string ofx, const std::vector<std::vector<std::string>>& fixes) {
    for (const auto& fix : fixes) {  // the id, the one it corrects, the action
      const std::string fitid = "<FITID>" + fix[0] + "\n";
      ofx.insert(ofx.find(fitid) + fitid.size(),
                 "<CORRECTFITID>" + fix[1] + "\n<CORRECTACTION>" + fix[2] + "\n");
    }
    return ofx;
  };
  const std::string statement = correcting(test::ofxSgml({
                                               {"DEBIT", "20240110", "-10.00", "R1", "SHOP"},
                                               {"DEBIT", "20240110", "-12.00", "R2", "SHOP"},
                                               {"DEBIT", "20240111", "-7.00", "R3", "CAFE"},
                                               {"DEBIT", "20240111", "-7.00", "R4", "CAFE"},
                                               {"DEBIT", "20240112", "-5.00", "R5", "LATE"},
                                               {"DEBIT", "20240112", "-6.00", "R6", "GONE"},
                                           }),
                                           {{"R2", "R1", "REPLACE"},
                                            {"R4", "R3", "DELETE"},
                                            {"R5", "Q1", "REPLACE"},
                                            {"R6", "Q2", "DELETE"}});
  const Outcome o = run(statement, "", {1, 1, true});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(
      o.out,
      "pass  01/10/24  W       SHOP                            10.00  corrected by the "
      "transaction of line 46\n"
      "add   01/10/24  W       SHOP                            12.00  report's record 3, group 1; "
      "replaces the transaction R1 of line 39\n"
      "pass  01/11/24  W       CAFE                             7.00  corrected by the "
      "transaction of line 62\n"
      "pass  01/11/24  W       CAFE                             7.00  deletes the "
      "transaction R3 of line 55\n"
      "add   01/12/24  W       LATE                             5.00  report's record 4, group 1; "
      "replaces the transaction Q1, which was never imported\n"
      "pass  01/12/24  W       GONE                             6.00  deletes the "
      "transaction Q2, which was never imported\n"
      "dry run, nothing written: account 1, 2 to be added, 0 skipped as already in the "
      "register, 4 passed over for corrections\n");
  ASSERT_EQ(run(statement).error, "");
  EXPECT_EQ(unpackFileHeader(reinterpret_cast<const uint8_t*>(get("CHECK1.DAT").data())).balance,
            1200.0 - 12.0 - 5.0);

  // R2 is record 3 now: a correction of it cannot be carried out by an import; nor can one of
  // a transaction of the statement that the register holds.
  const auto before = dataFiles();
  EXPECT_EQ(
      run(correcting(test::ofxSgml({{"DEBIT", "20240110", "-13.00", "R7", "SHOP"}}),
                     {{"R7", "R2", "REPLACE"}}))
          .error,
      "bank.ofx:39: replaces the transaction R2, which is record 3 of the register: an import "
      "changes no record; correct it in the register");
  EXPECT_EQ(run(correcting(test::ofxSgml({{"CREDIT", "20240103", "2000.00", "S1", "PAYROLL"},
                                          {"CREDIT", "20240103", "2000.00", "S2", "PAYROLL"}}),
                           {{"S2", "S1", "DELETE"}}))
                .error,
            "bank.ofx:46: deletes the transaction S1, which is record 2 of the register: an import "
            "changes no record; correct it in the register");
  EXPECT_EQ(dataFiles(), before);
}

// A statement of UTF-8 that declares Windows-1252 is read as UTF-8, and the dry run says so.
TEST_F(Import, ADryRunSaysWhenTheTextIsNotInTheEncodingDeclared) {
  const Outcome o = run(test::ofxSgml({{"CREDIT", "20240105", "1.00", "E1",
                                        "CR\xC3\x89"
                                        "DITO"}}),
                        "", {1, 1, true});
  EXPECT_EQ(o.out,
            (dir_ / "in/bank.ofx").string() +
                ": declares ENCODING:USASCII, CHARSET:1252 but its text is UTF-8: read as "
                "UTF-8\n"
                "add   01/05/24  D       CRÉDITO                          1.00  report's record 3\n"
                "dry run, nothing written: account 1, 1 to be added, 0 skipped as already in the "
                "register\n");
}

// A statement cut at any byte is refused, and writes nothing, unless it still holds the whole
// statement (a cut in what follows its </OFX>): then it imports as the whole file does.
TEST_F(Import, AStatementCutAtAnyByteIsRefusedOrImportsWhole) {
  const std::vector<OfxTxn> statement = {kStatement[2], kStatement[3]};
  const std::string old = get("CHECK1.DAT");
  for (const std::string& whole : {test::ofxSgml(statement), test::ofxXml(statement)}) {
    ASSERT_EQ(run(whole).error, "");
    const auto complete = dataFiles();
    const size_t end = whole.rfind("</OFX>") + 6;
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
      put("CHECK1.DAT", old);
      fs::remove(dir_ / "CHECK1.IDS");
      const auto before = dataFiles();
      const Outcome o = run(whole.substr(0, length));
      if (length < end) {
        EXPECT_NE(o.error, "");
        EXPECT_EQ(dataFiles(), before);
      } else {
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(dataFiles(), complete);
      }
    }
  }
}

// A statement or rules file is read only when it is a regular file of text no larger than
// 64 MiB; anything else is refused before it is read whole (or, for a device, at all).
TEST_F(Import, WhatIsNoFileOfTextIsRefusedBeforeItIsRead) {
  fs::create_directories(dir_ / "in" / "folder");
  put("in/bank.ofx", test::ofxSgml(kStatement));
  put("in/bank.rules", kCsvRules);
  using namespace std::string_literals;
  put("in/nul.csv", "Date,Check,Description,Debit,Credit,Reference\n01/05/2024,,A\0B,1,,\n"s);
  put("in/nul.ofx", test::ofxSgml(kStatement) + std::string(1, '\0'));
  put("in/nul.rules", "skip 1\n\n\0\n"s);
  const std::string in = (dir_ / "in").string() + "/";
  ASSERT_EQ(mkfifo((in + "fifo").c_str(), 0600), 0);
  constexpr uintmax_t kLimit = uintmax_t{64} << 20;
  std::ofstream(in + "huge.csv").close();
  fs::resize_file(in + "huge.csv", kLimit + 1);
  std::ofstream(in + "limit.csv").close();
  fs::resize_file(in + "limit.csv", kLimit);  // as large as may be: read, and its zeros refused
  const std::string tooLarge =
      ": larger than 64 MiB, far more than any statement or rules file holds";
  const struct {
    std::string statement, rules, error;
  } cases[] = {
      {in + "nul.csv", in + "bank.rules", in + "nul.csv:2: a NUL byte, which no text file holds"},
      {in + "nul.ofx", "", in + "nul.ofx:77: a NUL byte, which no text file holds"},
      {in + "bank.ofx", in + "nul.rules", in + "nul.rules:3: a NUL byte, which no text file holds"},
      {in + "folder", "", in + "folder: cannot be read: Is a directory"},
      {"/dev/zero", "", "/dev/zero: not a regular file (a device, a pipe or a socket)"},
      {in + "bank.ofx", "/dev/zero",
       "/dev/zero: not a regular file (a device, a pipe or a socket)"},
      {in + "fifo", "", in + "fifo: not a regular file (a device, a pipe or a socket)"},
      {in + "huge.csv", in + "bank.rules", in + "huge.csv" + tooLarge},
      {in + "limit.csv", in + "bank.rules",
       in + "limit.csv:1: a NUL byte, which no text file holds"},
  };
  const auto before = dataFiles();
  for (const auto& c : cases) {
    DirectoryStorage storage({}, dir_.path);
    std::ostringstream out;
    FixedClock clock("01-15-2027");
    try {
      importStatement(storage, clock, "", c.statement,
                      c.rules.empty() ? std::nullopt : std::optional<std::string>(c.rules),
                      {1, 1, false}, out);
      ADD_FAILURE() << c.statement;
    } catch (const ImportError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_EQ(dataFiles(), before);
}

TEST_F(Import, ARegisterTakesNoMoreThan32766Records) {
  FileHeaderRecord h;
  h.nextRecord = 32766;  // records 2-32765 in use: room for one more
  put("CHECK1.DAT", test::transactionFile(h));
  const auto before = dataFiles();
  EXPECT_EQ(run(test::ofxSgml({kStatement[1], kStatement[3]})).error,
            "check1.dat: the 2 new entries do not fit: the register holds 32765 of the 32766 "
            "records a register can hold (its header included)");
  EXPECT_EQ(dataFiles(), before);
  ASSERT_EQ(run(test::ofxSgml({kStatement[3]})).error, "");
  const std::string file = get("CHECK1.DAT");
  EXPECT_EQ(unpackFileHeader(reinterpret_cast<const uint8_t*>(file.data())).nextRecord, 32767);
  EXPECT_EQ(file.size(), 32766u * kTransactionRecordSize);
}

// The import of the statement at `path` through `storage` into account 1 with group 1, and the
// one line it ends in when it fails.
std::string importThrough(Storage& storage, const std::string& path) {
  std::ostringstream out;
  FixedClock clock("01-15-2027");
  try {
    importStatement(storage, clock, "", path, std::nullopt, {1, 1, false}, out);
  } catch (const ImportError& e) {
    return e.what();
  }
  return "";
}

// `count` withdrawals on 02/2024, none of them in registerBefore(), each with an id.
std::string withdrawals(int count) {
  std::vector<OfxTxn> txns;
  for (int i = 1; i <= count; ++i) {
    const int day = i % 28 + 1;
    txns.push_back({"DEBIT", "202402" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                    "-" + std::to_string(i) + ".25", "M" + std::to_string(i),
                    "SHOP " + std::to_string(i)});
  }
  return test::ofxSgml(txns);
}

// A write of the records cut short part of the way, as on a disk that fills up during it: the
// import stops with its one line, and the register is put back to its old length, byte for
// byte as it was, whichever of the two writes (the last record first, then the ones before it)
// was cut. Should the cut fail too, the header still counts only the old records.
TEST_F(Import, ARecordWriteCutShortLeavesTheRegisterByteForByte) {
  fs::create_directories(dir_ / "in");
  put("in/bank.ofx", withdrawals(4));
  const std::string path = (dir_ / "in/bank.ofx").string();
  const std::string old = get("CHECK1.DAT");
  const struct {
    const char* what;
    int write;  // of check1.dat, from 1
    size_t written;
    bool cutFails;
  } cases[] = {
      {"the last record, written first", 1, 20, false},
      {"the records before it", 2, 100, false},
      {"the records before it, and the cut as well", 2, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put("CHECK1.DAT", old);
    DirectoryStorage disk({}, dir_.path);
    FaultyStorage storage(disk);
    storage.failWritePartway("check1", c.written, code::DiskFull, c.write);
    if (c.cutFails) storage.failOnName("check1", code::DeviceIoError, FaultyStorage::Op::Truncate);
    EXPECT_EQ(importThrough(storage, path), "check1.dat: the disk is full; nothing was added");
    EXPECT_EQ(storage.count(FaultyStorage::Op::Truncate, "check1"), 1);
    const std::string file = get("CHECK1.DAT");
    if (!c.cutFails) {
      EXPECT_EQ(file, old);
    } else {
      EXPECT_EQ(file.size(), old.size() + 4 * kTransactionRecordSize);
      EXPECT_EQ(file.substr(0, old.size()), old);  // the header counting the old records
    }
    EXPECT_FALSE(fs::exists(dir_ / "CHECK1.IDS"));
    EXPECT_FALSE(fs::exists(dir_ / "PENDING.QW"));
  }
}

// The same on a real full disk. The register ends a few bytes short of a page and the statement
// has more entries than a page holds, so with no page left the last record, written first,
// finds no room, and with one page left it takes that page (the file has its new length) and the
// records before it are cut short where the next page would begin.
TEST_F(Import, AnImportOnAFullDiskLeavesTheRegisterByteForByte) {
  test::TempDir elsewhere;  // the statement, off the full disk
  const int records = static_cast<int>(test::SmallDisk::pageSize() / kTransactionRecordSize);
  elsewhere.put("bank.ofx", withdrawals(records + 3));
  test::SmallDisk disk(dir_.path);
  if (!disk.unavailable.empty()) GTEST_SKIP() << disk.unavailable;
  FileHeaderRecord h;
  h.nextRecord = static_cast<int16_t>(records + 1);
  h.balance = 10.0 * (records - 1);
  const std::string old = test::transactionFile(
      h, std::vector<TransactionRecord>(static_cast<size_t>(records - 1),
                                        test::recordOf(test::txn("D", 1, 2, 24, 10.0))));
  for (const int pagesLeft : {0, 1}) {
    SCOPED_TRACE("pages left: " + std::to_string(pagesLeft));
    fs::remove(dir_ / "FILLER.BIN");
    put("CHECK1.DAT", old);
    put("GROUP1.DAT", kGroups);
    put(kDriveLockFileName, "1\n");  // the lock file holds its page before the disk fills
    disk.fill(pagesLeft);
    auto before = dataFiles();
    DirectoryStorage storage({}, dir_.path);
    // The backup made before records are added meets the full disk first, and stops the import.
    const std::string error = importThrough(storage, (elsewhere / "bank.ofx").string());
    EXPECT_TRUE(error.starts_with("the backup before the import failed: BACKUP\\")) << error;
    EXPECT_TRUE(error.ends_with(": the disk is full; no backup was made; nothing was added"))
        << error;
    EXPECT_EQ(get("CHECK1.DAT"), old);
    // No other file made or changed; the lock file holds the id of the program that holds it.
    auto after = dataFiles();
    before.erase(kDriveLockFileName);
    after.erase(kDriveLockFileName);
    EXPECT_EQ(after, before);
  }
}

// Every file operation of an import failing in turn, before it is made and after (a write whose
// sync fails), once and from then on: each run ends in success or in its one line, and leaves
// the register as it was or complete, the ids old or new whole.
TEST_F(Import, AFailingFileOperationLeavesTheRegisterAsItWasOrComplete) {
  const std::string statement = test::ofxSgml(kStatement);
  fs::create_directories(dir_ / "in");
  put("in/bank.ofx", statement);
  const std::string path = (dir_ / "in/bank.ofx").string();
  auto importWith = [&](FaultyStorage& storage) {
    std::ostringstream out;
    FixedClock clock("01-15-2027");
    importStatement(storage, clock, "", path, std::nullopt, {1, 1, false}, out);
  };
  const std::string old = get("CHECK1.DAT");
  int operations = 0;
  {
    // Its storage lets go of the drive, which it holds once it has opened a file to write.
    DirectoryStorage disk({}, dir_.path);
    FaultyStorage clean(disk);
    importWith(clean);
    operations = static_cast<int>(clean.calls().size());
  }
  const std::string complete = get("CHECK1.DAT"), completeIds = get("CHECK1.IDS");

  int failures = 0;
  for (int n = 1; n <= operations; ++n) {
    for (const bool persistent : {false, true}) {
      for (const auto when : {FaultyStorage::When::Before, FaultyStorage::When::After}) {
        put("CHECK1.DAT", old);
        for (const char* left : {"CHECK1.IDS", "CHECK1.IDN", "PENDING.QW"}) fs::remove(dir_ / left);
        SCOPED_TRACE("operation " + std::to_string(n) + (persistent ? " on" : " once") +
                     (when == FaultyStorage::When::After ? ", after it" : ""));
        {
          DirectoryStorage inner({}, dir_.path);
          FaultyStorage storage(inner);
          storage.failFromCall(n, code::DeviceIoError, persistent, when);
          try {
            importWith(storage);
          } catch (const ImportError& e) {
            ++failures;
            EXPECT_NE(std::string(e.what()).find("input/output error"), std::string::npos)
                << e.what();
          }
        }
        {
          // What the next start or import does first: a save cut short is written whole.
          DirectoryStorage next({}, dir_.path);
          FileState files(next);
          completePendingSave(files);
        }
        EXPECT_FALSE(fs::exists(dir_ / "PENDING.QW"));
        const std::string file = get("CHECK1.DAT");
        if (file != complete) {
          EXPECT_EQ(file.substr(0, old.size()), old);
          EXPECT_EQ(file.size() % kTransactionRecordSize, 0u);
          EXPECT_FALSE(fs::exists(dir_ / "CHECK1.IDS"));
        } else if (fs::exists(dir_ / "CHECK1.IDS")) {
          EXPECT_EQ(get("CHECK1.IDS"), completeIds);
        }
      }
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_GE(operations, 8);  // reads, the open, three writes, the close, the ids
}

}  // namespace
}  // namespace qb
