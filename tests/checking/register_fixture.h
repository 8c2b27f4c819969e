// A checking register built in a fresh directory for the lookup, change and delete screens:
// account files whose headers agree with their records, purchase groups and unpaid bills,
// the keys that fill the lookup and change forms, and readers for what the screens leave in
// the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checking/change.h"
#include "foundation/files/kinds.h"
#include "foundation/kit/navigation.h"
#include "foundation/files/records.h"
#include "foundation/session.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/harness.h"

namespace qb::test {

// Field widths in editing order.
inline const std::vector<int> kLookupWidths = {1, 4, 4, 2, 2, 2, 10, 2};
inline const std::vector<int> kChangeWidths = {1, 2, 2, 2, 10, 25, 4, 1, 2, 1};

// The lookup form: kind, record number, check number, month, day, year, amount, group.
inline std::string lookupKeys(const std::vector<std::string>& values) {
  return fillForm(kLookupWidths, values);
}
// The change form: kind, month, day, year, amount, remarks, check number (a bill's account),
// tax (a bill's recurrence), group, verified.
inline std::string changeKeys(const std::vector<std::string>& values) {
  return fillForm(kChangeWidths, values);
}

// The signed sum of the records that move the balance.
inline double liveSum(const std::vector<TransactionRecord>& records) {
  double sum = 0.0;
  for (const TransactionRecord& r : records) {
    if (const TransactionKind* k = findKind(r.kind)) sum += signedAmount(k->effect, r.amount);
  }
  return sum;
}

inline std::vector<TransactionRecord> recordsOf(const std::vector<Txn>& txns) {
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(recordOf(t));
  return records;
}

// A transaction file of `records` with a header that counts them and holds their balance.
inline std::string registerFile(const std::vector<TransactionRecord>& records) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(records.size() + 2);
  header.lastCheckNumber = 7;
  header.balance = liveSum(records);
  return transactionFile(header, records);
}

// The records of a transaction file from record 2 to nextRecord - 1.
inline std::vector<TransactionRecord> recordsIn(const std::string& bytes) {
  std::vector<TransactionRecord> records;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int next = unpackFileHeader(data).nextRecord;
  for (int n = 2; n < next && static_cast<size_t>(n) * 46 <= bytes.size(); ++n) {
    records.push_back(unpackRecord(data + static_cast<size_t>(n - 1) * 46));
  }
  return records;
}

struct RegisterRun {
  Harness h;
  Next result = Next::Quit;

  explicit RegisterRun(const std::vector<Txn>& account1, const std::vector<Txn>& bills = {},
                       int groupCount = 5) {
    account(1, account1);
    unpaid(bills);
    groups(1, groupCount);
  }
  void account(int n, const std::vector<Txn>& txns) {
    h.writeFile("CHECK" + std::to_string(n) + ".DAT", registerFile(recordsOf(txns)));
  }
  void unpaid(const std::vector<Txn>& bills) {
    h.writeFile("UNPAID.DAT", registerFile(recordsOf(bills)));
  }
  void groups(int n, int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back("GROUP " + std::to_string(k));
    h.writeFile("GROUP" + std::to_string(n) + ".DAT", namesFileBytes(names));
  }

  // The screens as the checking-account menu starts them, with the account's files open.
  RunEnd change(const std::string& keys) {
    h.type(keys);
    return h.run([this](Session& s) {
      openAccountFiles(s.files);
      result = changeTransactions(s);
    });
  }
  RunEnd remove(const std::string& keys) {
    h.type(keys);
    return h.run([this](Session& s) {
      openAccountFiles(s.files);
      result = deleteTransactions(s);
    });
  }

  std::string file(const std::string& name) const { return h.readFile(name); }
  // Record n (from 1, the header being 1) of a file.
  TransactionRecord record(const std::string& name, int n) const {
    const std::string bytes = file(name).substr(static_cast<size_t>(n - 1) * 46, 46);
    return unpackRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
  }
  FileHeaderRecord header(const std::string& name) const {
    return unpackFileHeader(reinterpret_cast<const uint8_t*>(file(name).data()));
  }
  double balance() const { return header("CHECK1.DAT").balance; }

  // The shown page, or dump k, from column `first` for `width` columns (code page 437).
  std::string shown(int row, int first, int width, int k = -1) const {
    if (k < 0) return test::shown(h, row, first, width);
    return columns(dumpRows(h.dumps.at(static_cast<size_t>(k)))[static_cast<size_t>(row - 1)],
                   first, first + width - 1);
  }
  bool dataError(int k = -1) const { return shown(25, 29, 28, k) == kDataErrorNotice; }
  void expectCursor(int row, int column) const {
    EXPECT_EQ(h.screen.cursorRow, row);
    EXPECT_EQ(h.screen.cursorColumn, column);
  }
};

}  // namespace qb::test
