// Data files built in a test: transaction files (checking, unpaid bills, investments) from
// their header and records, and checking files from a short description of each transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/files/records.h"

namespace qb::test {

struct Txn {
  std::string kind;
  int month = 1, day = 1, year = 90;
  double amount = 0.0;
  int checkNumber = 0;
  int group = 0;
  std::string remarks;
  std::string tax = "N";
  std::string verified = "N";
};

inline Txn txn(const std::string& kind, int month, int day, int year, double amount,
               int checkNumber = 0, int group = 0, const std::string& remarks = "",
               const std::string& tax = "N", const std::string& verified = "N") {
  Txn t;
  t.kind = kind;
  t.month = month;
  t.day = day;
  t.year = year;
  t.amount = amount;
  t.checkNumber = checkNumber;
  t.group = group;
  t.remarks = remarks;
  t.tax = tax;
  t.verified = verified;
  return t;
}

// A transaction file: the header, then the records. nextRecord is the header's own, so a test
// can build a header that disagrees with the records.
inline std::string transactionFile(const FileHeaderRecord& header,
                                   const std::vector<TransactionRecord>& records = {}) {
  const auto h = packFileHeader(header);
  std::string bytes(h.begin(), h.end());
  for (const TransactionRecord& r : records) {
    const auto b = packRecord(r);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

inline TransactionRecord recordOf(const Txn& t) {
  TransactionRecord r;
  r.kind = t.kind;
  r.month = static_cast<int16_t>(t.month);
  r.day = static_cast<int16_t>(t.day);
  r.year = static_cast<int16_t>(t.year);
  r.taxFlag = t.tax;
  r.verifiedFlag = t.verified;
  r.checkNumber = static_cast<int16_t>(t.checkNumber);
  r.group = static_cast<int16_t>(t.group);
  r.amount = t.amount;
  r.remarks = t.remarks;
  return r;
}

// A checking file of `txns` with a header that counts them (last check number 7).
inline std::string checkingFile(const std::vector<Txn>& txns, int16_t minimum = 0,
                                double balance = 0.0) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(txns.size() + 2);
  header.minimumBalance = minimum;
  header.balance = balance;
  header.lastCheckNumber = 7;
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(recordOf(t));
  return transactionFile(header, records);
}

}  // namespace qb::test
