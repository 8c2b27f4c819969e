// Investment files built in a test, runs of the investment screens over them, and the bytes of
// the records the tests expect.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/kit/navigation.h"
#include "foundation/files/records.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb::test {

// An investment transaction: type, date, amount, account, remarks.
inline Txn inv(const std::string& kind, int month, int day, int year, double amount, int account,
               const std::string& remarks = "") {
  return txn(kind, month, day, year, amount, 0, account, remarks);
}

// INVEST.DAT holding `txns`, its header counting them.
inline std::string investFile(const std::vector<Txn>& txns) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(txns.size() + 2);
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(recordOf(t));
  return transactionFile(header, records);
}

// Account names "ACCOUNT 1".."ACCOUNT n".
inline std::vector<std::string> accountNames(int count) {
  std::vector<std::string> names;
  for (int k = 1; k <= count; ++k) names.push_back("ACCOUNT " + std::to_string(k));
  return names;
}

// The 46 bytes a record packs to.
inline std::string recordBytes(const Txn& t) {
  const auto b = packRecord(recordOf(t));
  return std::string(b.begin(), b.end());
}

inline int16_t int16In(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// One run of an investment screen over INVCAT.DAT and INVEST.DAT built in a fresh directory.
struct InvestmentRun {
  Harness h;
  std::optional<Next> result;
  std::optional<Next> unwoundTo;

  explicit InvestmentRun(const std::vector<std::string>& names = accountNames(3),
                         const std::vector<Txn>& txns = {}) {
    h.session.shell.ownerName = "OWNER";
    h.writeFile("INVCAT.DAT", namesFileBytes(names));
    h.writeFile("INVEST.DAT", investFile(txns));
  }
  // Types `keys` and runs `screen` until it returns or the keys run out.
  RunEnd run(const std::function<Next(Session&)>& screen, const std::string& keys) {
    h.type(keys);
    return h.run([&](Session& s) {
      try {
        result = screen(s);
      } catch (const Unwind& u) {
        unwoundTo = u.to;
      }
    });
  }
  std::string file() const { return h.readFile("INVEST.DAT"); }
  // Record n (from 1) of INVEST.DAT.
  std::string record(int n) const { return file().substr(static_cast<size_t>(n - 1) * 46, 46); }
  int16_t nextRecord() const { return int16In(file(), 1); }
};

}  // namespace qb::test
