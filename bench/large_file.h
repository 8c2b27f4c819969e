// The large checking file of the reading benchmarks and their baseline: a plain sequential
// read of the same file with stdio.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/records.h"

namespace qb::bench {

// File record n: a check numbered n, every third record a deposit, dates and groups cycling.
inline TransactionRecord largeFileRecord(int n) {
  TransactionRecord r;
  r.kind = (n % 3) ? "C" : "D";
  r.month = static_cast<int16_t>(1 + n % 12);
  r.day = static_cast<int16_t>(1 + n % 28);
  r.year = 91;
  r.taxFlag = "N";
  r.verifiedFlag = "N";
  r.checkNumber = static_cast<int16_t>(n);
  r.group = static_cast<int16_t>(n % 20);
  r.amount = (n % 10000) / 100.0;
  r.remarks = "Payee number " + std::to_string(n);
  return r;
}

// A checking file holding file records 2 to lastRecord, written in one go.
inline void writeLargeFile(const std::filesystem::path& path, int lastRecord) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(lastRecord) * kTransactionRecordSize);
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(lastRecord + 1);
  const auto h = packFileHeader(header);
  bytes.insert(bytes.end(), h.begin(), h.end());
  for (int n = 2; n <= lastRecord; ++n) {
    const auto b = packRecord(largeFileRecord(n));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The baseline: stdio reads of 46-byte records, touching each one. Milliseconds.
inline double plainSequentialRead(const std::filesystem::path& path, double& checksum) {
  const auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(path.c_str(), "rb");
  uint8_t record[kTransactionRecordSize];
  while (std::fread(record, 1, sizeof record, f) == sizeof record) checksum += record[13];
  std::fclose(f);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace qb::bench
