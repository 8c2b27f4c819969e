// Sorting and packing: the order the sort keys give, the exchange sort's passes, and whole runs
// over real files, checked on their bytes, the screen and what is left on the drive, with the
// replacement's own steps failed one at a time.
#include "foundation/files/rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/records.h"
#include "foundation/kit/navigation.h"
#include "foundation/kit/rewrite_screen.h"
#include "foundation/values/locations.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::Harness;
using test::recordOf;
using test::RunEnd;
using test::Txn;
using test::txn;

constexpr size_t kRecord = kTransactionRecordSize;

std::string fileOf(const FileHeaderRecord& header, const std::vector<Txn>& txns) {
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(recordOf(t));
  return test::transactionFile(header, records);
}

FileHeaderRecord headerFor(size_t records) {
  FileHeaderRecord h;
  h.nextRecord = static_cast<int16_t>(records + 2);
  h.lastCheckNumber = 321;
  h.minimumBalance = 250;
  h.lastBalancedDate = "11-30-86";
  h.balance = 1234.56;
  return h;
}

// The remarks of every record after the header, trailing blanks dropped.
std::vector<std::string> payees(const std::string& file) {
  std::vector<std::string> out;
  for (size_t at = kRecord; at + kRecord <= file.size(); at += kRecord) {
    std::string r = file.substr(at + txn::remarks.offset, txn::remarks.width);
    out.push_back(r.substr(0, r.find_last_not_of(' ') + 1));
  }
  return out;
}

int16_t nextRecordOf(const std::string& file) {
  return int16At(reinterpret_cast<const uint8_t*>(file.data()), hdr::nextRecord);
}

// One run of a rewrite over files written into a fresh directory.
struct RewriteRun {
  Harness h;
  bool replaced = false;

  RunEnd sort(RewriteFile file = RewriteFile::Checking, const std::string& keys = "") {
    h.type(keys);
    return h.run([&](Session& s) {
      switch (file) {
        case RewriteFile::Checking:
          replaced = sortCheckingFile(s);
          break;
        case RewriteFile::Investments:
          replaced = sortInvestmentFile(s);
          break;
        case RewriteFile::UnpaidBills:
          replaced = packUnpaidFile(s);
          break;
      }
    });
  }
  std::string row(int r, int column, int width) const {
    return h.cells(r, column, column + width - 1);
  }
  bool noFileOpen() const {
    return !h.session.files.namesHandle && !h.session.files.transactionHandle &&
           h.session.files.openNamesFileName.empty() &&
           h.session.files.openTransactionFileName.empty();
  }
};

TEST(SortKeys, WithinADayOtherKindsThenBPDRIWThenChecksByNumber) {
  auto key = [](const Txn& t, RewriteFile f = RewriteFile::Checking) {
    return sortKey(packRecord(recordOf(t)).data(), f);
  };
  const double day = 861215;
  EXPECT_DOUBLE_EQ(key(txn("T", 12, 15, 86, 1)), day);  // not in the list: nothing added
  EXPECT_DOUBLE_EQ(key(txn("B", 12, 15, 86, 1)), day + 0.00001);
  EXPECT_DOUBLE_EQ(key(txn("P", 12, 15, 86, 1)), day + 0.00002);
  EXPECT_DOUBLE_EQ(key(txn("D", 12, 15, 86, 1)), day + 0.00003);
  EXPECT_DOUBLE_EQ(key(txn("R", 12, 15, 86, 1)), day + 0.00004);
  EXPECT_DOUBLE_EQ(key(txn("I", 12, 15, 86, 1)), day + 0.00005);
  EXPECT_DOUBLE_EQ(key(txn("W", 12, 15, 86, 1)), day + 0.00006);
  EXPECT_DOUBLE_EQ(key(txn("C", 12, 15, 86, 1, 104)), day + 0.0104);
  EXPECT_DOUBLE_EQ(key(txn("C", 12, 15, 86, 1, 9999)), day + 0.9999);
  // The other two files sort on the date alone.
  EXPECT_DOUBLE_EQ(key(txn("C", 12, 15, 86, 1, 104), RewriteFile::Investments), day);
  EXPECT_DOUBLE_EQ(key(txn("D", 12, 15, 86, 1), RewriteFile::UnpaidBills), day);
  // A bill moved past year 99 sorts after every two-digit year.
  EXPECT_GT(key(txn("U", 1, 1, 100, 1), RewriteFile::UnpaidBills), 991231);
}

TEST(ExchangeSort, StopsAtTheFirstPassWithoutASwapAndKeepsEqualKeysInOrder) {
  struct Case {
    std::vector<double> keys;
    bool swapped;
    int passes;
    std::vector<int16_t> order;  // positions afterwards
  } cases[] = {
      {{}, false, 1, {}},
      {{5}, false, 1, {2}},
      {{1, 2, 3}, false, 1, {2, 3, 4}},
      {{3, 2, 1}, true, 2, {4, 3, 2}},  // m - 1 passes at most
      {{2, 1, 3, 4}, true, 2, {3, 2, 4, 5}},
      {{7, 7, 1, 7}, true, 2, {4, 2, 3, 5}},  // the three 7s keep their order
  };
  for (const Case& c : cases) {
    std::vector<SortEntry> entries;
    for (size_t i = 0; i < c.keys.size(); ++i)
      entries.push_back(SortEntry{c.keys[i], static_cast<int16_t>(i + 2)});
    std::vector<int> told;
    const SortOutcome out = exchangeSort(entries, [&](int p) { told.push_back(p); });
    std::vector<int16_t> order;
    for (const SortEntry& e : entries) order.push_back(e.position);
    EXPECT_EQ(out.swapped, c.swapped) << c.keys.size();
    EXPECT_EQ(out.passes, c.passes) << c.keys.size();
    EXPECT_EQ(order, c.order) << c.keys.size();
    EXPECT_EQ(told.size(), static_cast<size_t>(c.passes - 1));
  }
}

// sortTable against the exchange sort it stands in for: the order, the passes, `swapped` and
// the passes told up to the last, over tables of every shape the keys can take.
TEST(SortTable, OrdersTellsAndAnswersAsTheExchangeSortDoes) {
  std::mt19937 random(20240229);
  std::vector<std::vector<double>> tables = {{}, {1}, {1, 1}, {2, 1}, {1, 2}};
  // Sizes from a few entries up to the largest table.
  for (int m : {3, 7, 16, 17, 64, 500, kSortTableEntries}) {
    std::vector<double> ascending(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) ascending[static_cast<size_t>(i)] = 861201 + i;
    tables.push_back(ascending);
    tables.push_back({ascending.rbegin(), ascending.rend()});
    tables.push_back(std::vector<double>(static_cast<size_t>(m), 861215.0001));  // all equal
    // One record out of place: the last first, the first last, one moved to the middle.
    std::vector<double> t = ascending;
    std::rotate(t.begin(), t.end() - 1, t.end());
    tables.push_back(t);
    t = ascending;
    std::rotate(t.begin(), t.begin() + 1, t.end());
    tables.push_back(t);
    t = ascending;
    std::swap(t[0], t[static_cast<size_t>(m / 2)]);
    tables.push_back(t);
    // Reverse order in runs of equal keys, and random keys from few values and from many.
    t.clear();
    for (int i = 0; i < m; ++i) t.push_back(861201 + (m - i) / 3);
    tables.push_back(t);
    for (int distinct : {2, 5, m}) {
      for (int round = 0; round < (m < 1000 ? 20 : 2); ++round) {
        t.clear();
        for (int i = 0; i < m; ++i)
          t.push_back(861201 +
                      0.0001 * static_cast<double>(random() % static_cast<unsigned>(distinct)));
        tables.push_back(t);
      }
    }
    // Nearly in order: a few neighbours swapped.
    t = ascending;
    for (int k = 0; k < 3; ++k) {
      const size_t at = random() % static_cast<size_t>(m - 1);
      std::swap(t[at], t[at + 1]);
    }
    tables.push_back(t);
  }
  for (const std::vector<double>& keys : tables) {
    std::vector<SortEntry> exchanged, sorted;
    for (size_t i = 0; i < keys.size(); ++i)
      exchanged.push_back(SortEntry{keys[i], static_cast<int16_t>(i + 2)});
    sorted = exchanged;
    std::vector<int> toldExchanged;
    const SortOutcome a = exchangeSort(exchanged, [&](int p) { toldExchanged.push_back(p); });
    const SortOutcome b = sortTable(sorted);
    // The screen shows pass 1 and then the last: the passes told are 2 up to that one.
    std::vector<int> toldSorted;
    for (int p = 2; p <= b.passes; ++p) toldSorted.push_back(p);
    std::vector<int16_t> orderExchanged, orderSorted;
    for (const SortEntry& e : exchanged) orderExchanged.push_back(e.position);
    for (const SortEntry& e : sorted) orderSorted.push_back(e.position);
    SCOPED_TRACE(::testing::Message() << keys.size() << " keys, " << a.passes << " passes");
    EXPECT_EQ(orderSorted, orderExchanged);
    EXPECT_EQ(b.passes, a.passes);
    EXPECT_EQ(b.swapped, a.swapped);
    EXPECT_EQ(toldSorted, toldExchanged);
  }
}

// Whole runs against the exchange sort: the new file is the old header with the count of the
// records kept, then the old file's live records, byte for byte, in the order the exchange sort
// gives them; a file the exchange sort leaves alone is not rewritten. Files of every shape:
// deleted records among them, equal keys, reverse order, one record out of place, blocks of
// 100 and the most records the table holds.
TEST(RewriteRuns, TheNewFileHoldsTheLiveRecordsInTheExchangeSortsOrder) {
  std::mt19937 random(1986);
  auto dated = [](int day, const std::string& kind, int check, const std::string& remarks) {
    return txn(kind, 1 + day / 28 % 12, 1 + day % 28, 80 + day / 336, day % 100 / 4.0, check,
               day % 5, remarks);
  };
  std::vector<std::vector<Txn>> files;
  for (int n : {2, 5, 99, 100, 101, 250, kSortTableEntries}) {
    std::vector<Txn> ascending, reversed, outOfPlace, mixed;
    for (int i = 0; i < n; ++i) {
      ascending.push_back(dated(i, "D", 0, std::to_string(i)));
      reversed.push_back(dated(n - i, "W", 0, std::to_string(i)));
    }
    outOfPlace = ascending;
    std::rotate(outOfPlace.begin(), outOfPlace.end() - 1, outOfPlace.end());
    for (int i = 0; i < n; ++i) {
      // Few days, so many keys are equal; every kind; checks by number; some deleted.
      const std::string kind(1, "CCDWBPRITZ"[random() % 10]);
      mixed.push_back(dated(static_cast<int>(random() % 9), kind, static_cast<int>(random() % 4),
                            "M" + std::to_string(i)));
    }
    files.push_back(ascending);
    files.push_back(reversed);
    files.push_back(outOfPlace);
    files.push_back(mixed);
    // Reverse order with every third record deleted, the live ones still filling the table.
    std::vector<Txn> gaps = reversed;
    for (int i = 0; i < n; i += 3) gaps.insert(gaps.begin() + i, txn("Z", 1, 1, 80, 1));
    files.push_back(gaps);
  }

  for (const std::vector<Txn>& txns : files) {
    RewriteRun r;
    r.h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
    const std::string before = r.h.readFile("CHECK1.DAT");
    std::vector<SortEntry> table;
    bool dropped = false;
    for (size_t i = 0; i < txns.size(); ++i) {
      const auto* record = reinterpret_cast<const uint8_t*>(before.data()) + (i + 1) * kRecord;
      if (txns[i].kind == "Z") {
        dropped = true;
        continue;
      }
      table.push_back(
          SortEntry{sortKey(record, RewriteFile::Checking), static_cast<int16_t>(i + 2)});
    }
    const bool swapped = exchangeSort(table).swapped;
    std::string expected = before.substr(0, kRecord);
    const uint8_t count[2] = {static_cast<uint8_t>((table.size() + 2) & 0xFF),
                              static_cast<uint8_t>((table.size() + 2) >> 8)};
    expected.replace(hdr::nextRecord.offset, 2, reinterpret_cast<const char*>(count), 2);
    for (const SortEntry& e : table)
      expected += before.substr(static_cast<size_t>(e.position - 1) * kRecord, kRecord);

    SCOPED_TRACE(::testing::Message() << txns.size() << " records");
    ASSERT_EQ(r.sort(), RunEnd::Returned);
    EXPECT_EQ(r.replaced, dropped || swapped);
    const std::string after = r.h.readFile("CHECK1.DAT");
    EXPECT_TRUE(after == (dropped || swapped ? expected : before));
    EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
  }
}

TEST(RewriteRuns, FilesOfNoneOrOneRecordAreLeftAtOnce) {
  for (size_t n : {0u, 1u}) {
    RewriteRun r;
    std::vector<Txn> txns(n, txn("Z", 0, 0, 0, 1));  // even a deleted, dateless record
    r.h.writeFile("CHECK1.DAT", fileOf(headerFor(n), txns));
    const std::string before = r.h.readFile("CHECK1.DAT");
    ASSERT_EQ(r.sort(), RunEnd::Returned);
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(r.h.readFile("CHECK1.DAT"), before);
    EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
    EXPECT_EQ(r.row(8, 30, 12), std::string(12, ' '));  // nothing shown
  }
}

TEST(RewriteRuns, AFileInOrderIsLeftUntouched) {
  RewriteRun r;
  r.h.writeFile("CHECK1.DAT", fileOf(headerFor(3), {txn("D", 1, 2, 86, 10, 0, 0, "A"),
                                                    txn("C", 1, 2, 86, 5, 7, 1, "B"),
                                                    txn("W", 1, 3, 86, 1, 0, 1, "C")}));
  const std::string before = r.h.readFile("CHECK1.DAT");
  ASSERT_EQ(r.sort(), RunEnd::Returned);
  EXPECT_FALSE(r.replaced);
  EXPECT_EQ(r.h.readFile("CHECK1.DAT"), before);
  EXPECT_EQ(r.row(8, 30, 12), "READING FILE");
  EXPECT_EQ(r.row(9, 30, 17), "NO SORT NECESSARY");
  EXPECT_EQ(r.row(10, 30, 8), "FINISHED");
  EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
  EXPECT_TRUE(r.noFileOpen());
}

TEST(RewriteRuns, ADeletedRecordIsDroppedEvenWhenTheOrderIsRight) {
  RewriteRun r;
  r.h.writeFile("CHECK1.DAT", fileOf(headerFor(3), {txn("D", 1, 2, 86, 10, 0, 0, "A"),
                                                    txn("Z", 1, 2, 86, 5, 7, 1, "GONE"),
                                                    txn("W", 1, 3, 86, 1, 0, 1, "C")}));
  ASSERT_EQ(r.sort(), RunEnd::Returned);
  EXPECT_TRUE(r.replaced);
  const std::string after = r.h.readFile("CHECK1.DAT");
  EXPECT_EQ(after.size(), 3 * kRecord);
  EXPECT_EQ(nextRecordOf(after), 4);
  EXPECT_EQ(payees(after), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(r.row(9, 30, 22), "CREATING NEW DATA FILE");
  EXPECT_FALSE(r.h.fileExists("SORT.DAT"));  // it became the checking file
  EXPECT_TRUE(r.noFileOpen());
}

TEST(RewriteRuns, OrderWithinADayAndEveryByteOfARecordCarriedOver) {
  RewriteRun r;
  const std::vector<Txn> txns = {
      txn("C", 12, 15, 86, 50, 105, 2, "CHECK 105", "Y", "Y"),
      txn("D", 12, 15, 86, 10, 0, 0, "DEPOSIT 1", " "),
      txn("W", 12, 15, 86, 5, 0, 3, "WITHDRAWAL"),
      txn("D", 12, 15, 86, 20, 0, 0, "DEPOSIT 2", " "),
      txn("C", 12, 15, 86, 40, 104, 2, "CHECK 104"),
      txn("T", 12, 15, 86, 1, 0, 0, "TRANSFER"),
      txn("I", 12, 15, 86, 2, 0, 0, "INTEREST", " "),
      txn("R", 12, 15, 86, 3, 0, 4, "CREDIT"),
      txn("P", 12, 15, 86, 4, 0, 4, "CASH", "N", "Y"),
      txn("B", 12, 15, 86, 6, 0, 5, "BUDGET", " ", "Y"),
      txn("C", 11, 30, 86, 9, 999, 1, "EARLIER"),
  };
  r.h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
  const std::string before = r.h.readFile("CHECK1.DAT");
  ASSERT_EQ(r.sort(), RunEnd::Returned);
  const std::string after = r.h.readFile("CHECK1.DAT");
  EXPECT_EQ(payees(after), (std::vector<std::string>{"EARLIER", "TRANSFER", "BUDGET", "CASH",
                                                     "DEPOSIT 1", "DEPOSIT 2", "CREDIT", "INTEREST",
                                                     "WITHDRAWAL", "CHECK 104", "CHECK 105"}));
  // The last record of the new file is the old first one, byte for byte.
  EXPECT_EQ(after.substr(11 * kRecord), before.substr(kRecord, kRecord));
  // The header: the count as before and the account's values carried over unchanged.
  const FileHeaderRecord h = unpackFileHeader(reinterpret_cast<const uint8_t*>(after.data()));
  EXPECT_EQ(h.nextRecord, 13);
  EXPECT_EQ(h.lastCheckNumber, 321);
  EXPECT_EQ(h.minimumBalance, 250);
  EXPECT_EQ(h.lastBalancedDate, "11-30-86");
  EXPECT_DOUBLE_EQ(h.balance, 1234.56);
  EXPECT_EQ(after.substr(0, kRecord), before.substr(0, kRecord));
}

TEST(RewriteRuns, AZeroDateIsNamedByItsRecordNumberAndNothingChanges) {
  for (const Txn& bad : {txn("C", 1, 0, 86, 1), txn("C", 0, 5, 86, 1), txn("C", 1, 5, 0, 1)}) {
    RewriteRun r;
    std::vector<Txn> txns(11, txn("D", 2, 1, 86, 1));  // positions 2-12, out of order with 13
    txns.push_back(bad);                               // position 13: record number 12
    txns.push_back(txn("Z", 1, 1, 86, 1));
    r.h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
    const std::string before = r.h.readFile("CHECK1.DAT");
    ASSERT_EQ(r.sort(RewriteFile::Checking, "x"), RunEnd::Returned);  // a key ends the message
    EXPECT_EQ(r.row(10, 12, 49), "Invalid Date on Record  12 .  Correct and Resort.");
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(r.h.readFile("CHECK1.DAT"), before);
    EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
  }
}

TEST(RewriteRuns, TheTableHolds3001LiveRecords) {
  // Newest first, with deleted records between: the sort's longest run.
  std::vector<Txn> txns;
  for (int i = 0; i < 3001; ++i) {
    txns.push_back(txn("D", 1 + (3000 - i) / 28 % 12, 1 + (3000 - i) % 28, 80 + (3000 - i) / 336, 1,
                       0, 0, std::to_string(3000 - i)));
    if (i % 1000 == 0) txns.push_back(txn("Z", 1, 1, 80, 1));
  }
  RewriteRun r;
  r.h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
  ASSERT_EQ(r.sort(), RunEnd::Returned);
  EXPECT_TRUE(r.replaced);
  const std::string after = r.h.readFile("CHECK1.DAT");
  EXPECT_EQ(nextRecordOf(after), 3003);
  const std::vector<std::string> order = payees(after);
  ASSERT_EQ(order.size(), 3001u);
  for (int i = 0; i < 3001; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], std::to_string(i));

  // One live record more is refused, whatever the order, and the file is left as it is.
  RewriteRun over;
  txns.push_back(txn("D", 1, 1, 99, 1));
  over.h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
  const std::string before = over.h.readFile("CHECK1.DAT");
  ASSERT_EQ(over.sort(RewriteFile::Checking, "x"), RunEnd::Returned);
  EXPECT_EQ(over.row(9, 30, 25), "File Exceeds 3000 Records");
  EXPECT_FALSE(over.replaced);
  EXPECT_EQ(over.h.readFile("CHECK1.DAT"), before);
}

TEST(RewriteRuns, AllRecordsDeletedLeavesTheHeaderAlone) {
  RewriteRun r;
  r.h.writeFile("INVEST.DAT", fileOf(headerFor(3), std::vector<Txn>(3, txn("Z", 1, 1, 86, 1))));
  ASSERT_EQ(r.sort(RewriteFile::Investments), RunEnd::Returned);
  const std::string after = r.h.readFile("INVEST.DAT");
  EXPECT_EQ(after.size(), kRecord);
  EXPECT_EQ(nextRecordOf(after), 2);
  EXPECT_EQ(int16At(reinterpret_cast<const uint8_t*>(after.data()), hdr::formatMarker), 278);
}

TEST(RewriteRuns, InvestmentsSortOnTheDateAloneKeepingEqualDatesInOrder) {
  RewriteRun r;
  r.h.writeFile("INVEST.DAT", fileOf(headerFor(4), {txn("S", 5, 1, 87, 1, 9, 1, "SALE"),
                                                    txn("F", 5, 1, 87, 1, 1, 1, "FEE"),
                                                    txn("P", 4, 30, 87, 1, 0, 2, "PURCHASE"),
                                                    txn("C", 5, 1, 87, 1, 0, 2, "OTHER")}));
  ASSERT_EQ(r.sort(RewriteFile::Investments), RunEnd::Returned);
  EXPECT_EQ(payees(r.h.readFile("INVEST.DAT")),
            (std::vector<std::string>{"PURCHASE", "SALE", "FEE", "OTHER"}));
}

TEST(RewriteRuns, TheBillsAreAlwaysRewrittenAndTheReminderCleared) {
  RewriteRun r;
  const std::string bills = fileOf(headerFor(2), {txn("U", 1, 1, 87, 9, 1, 1, "RENT", "M"),
                                                  txn("U", 2, 1, 87, 9, 2, 1, "GAS", "Y")});
  r.h.writeFile("UNPAID.DAT", bills);
  r.h.session.screen.dueBillsMessage = "You have unpaid bills to pay ";
  ASSERT_EQ(r.sort(RewriteFile::UnpaidBills), RunEnd::Returned);
  EXPECT_TRUE(r.replaced);
  EXPECT_EQ(r.row(9, 30, 22), "CREATING NEW DATA FILE");
  EXPECT_EQ(r.h.readFile("UNPAID.DAT").substr(kRecord), bills.substr(kRecord));
  EXPECT_TRUE(r.h.session.screen.dueBillsMessage.empty());
  EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
}

// SORT.DAT left by an earlier run of a longer file: its old records must not follow the new
// ones, and the rebuilt file keeps the old file's spelling.
TEST(RewriteRuns, SortDatIsStartedEmpty) {
  RewriteRun r;
  r.h.writeFile("SORT.DAT", std::string(50 * kRecord, 'x'));
  r.h.writeFile("check1.dat", fileOf(headerFor(2), {txn("D", 2, 1, 86, 1, 0, 0, "LATER"),
                                                    txn("D", 1, 1, 86, 1, 0, 0, "SOONER")}));
  ASSERT_EQ(r.sort(), RunEnd::Returned);
  const std::string after = r.h.readFile("check1.dat");
  EXPECT_EQ(after.size(), 3 * kRecord);
  EXPECT_EQ(payees(after), (std::vector<std::string>{"SOONER", "LATER"}));
  EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
}

// Each step of the replacement failed in turn: the handler's message for the fault, the main
// menu, and the register exactly as it was.
TEST(RewriteFaults, AFailedWriteSyncOrRenameLeavesTheOldFile) {
  struct Case {
    FaultyStorage::Op op;
    int failureCode;
    const char* message;
  } cases[] = {
      {FaultyStorage::Op::Create, code::WriteProtected, "WRITE PROTECTED DISK"},
      {FaultyStorage::Op::Append, code::DiskFull, "DISK FULL"},
      {FaultyStorage::Op::Sync, code::DeviceIoError, "TOO MANY FILES,BAD PATH,I/O"},
      {FaultyStorage::Op::Rename, code::PathFileAccess, "BAD PATH/FILE NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Harness h("x");
    const std::string before = fileOf(headerFor(2), {txn("D", 2, 1, 86, 1, 0, 0, "LATER"),
                                                     txn("D", 1, 1, 86, 1, 0, 0, "SOONER")});
    h.writeFile("CHECK1.DAT", before);
    FaultyStorage faulty(h.storage);
    faulty.failOnName("sort.dat", c.failureCode, c.op);
    Session s(h.platformOver(faulty));
    bool toMainMenu = false;
    h.run([&](Session&) {
      try {
        sortCheckingFile(s);
      } catch (const Unwind& u) {
        toMainMenu = u.to == Next::MainMenu;
      }
    });
    EXPECT_TRUE(toMainMenu);
    EXPECT_EQ(h.cells(9, 30, 29 + static_cast<int>(std::string(c.message).size())), c.message);
    EXPECT_EQ(h.readFile("CHECK1.DAT"), before);
    // No handle of SORT.DAT is left open.
    EXPECT_EQ(faulty.count(FaultyStorage::Op::Create, "sort.dat"),
              faulty.count(FaultyStorage::Op::Close, "sort.dat") +
                  (c.op == FaultyStorage::Op::Create ? 1 : 0));
  }
}

// The new file is on disk before it takes the old name: written without a sync per block, synced
// once, closed, and only then renamed.
TEST(RewriteFaults, TheScratchFileIsSyncedOnceBeforeTheRename) {
  Harness h;
  std::vector<Txn> txns;
  for (int i = 0; i < 250; ++i) txns.push_back(txn("D", 1, 1 + (250 - i) % 28, 86, 1));
  h.writeFile("CHECK1.DAT", fileOf(headerFor(txns.size()), txns));
  FaultyStorage faulty(h.storage);
  Session s(h.platformOver(faulty));
  h.run([&](Session&) { sortCheckingFile(s); });
  std::vector<FaultyStorage::Op> scratchOps;
  for (const FaultyStorage::Call& call : faulty.calls())
    if (call.name.find("SORT.DAT") != std::string::npos) scratchOps.push_back(call.op);
  using Op = FaultyStorage::Op;
  // The header and 250 records: blocks of 100, 100 and 51 records.
  EXPECT_EQ(scratchOps, (std::vector<Op>{Op::Create, Op::Append, Op::Append, Op::Append, Op::Sync,
                                         Op::Close, Op::Rename}));
  EXPECT_EQ(faulty.count(Op::Write, "check1"), 0);  // the old file is never written
}

}  // namespace
}  // namespace qb
