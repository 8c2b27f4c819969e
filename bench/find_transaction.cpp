// A search that finds the last of 32,000 records of a checking file (by its check number,
// every other record being of the same kind) against a plain sequential read of the same
// file, in the same run.
//
// Prints both times and their ratio; the search should stay within about 3x.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/records.h"
#include "foundation/search.h"
#include "platform/file_storage.h"
#include "tests/support/doubles.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kRecords = 32000;
constexpr int kRounds = 5;

void writeFile(const fs::path& path) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(kRecords + 1) * qb::kTransactionRecordSize);
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(kRecords + 2);
  const auto h = qb::packFileHeader(header);
  bytes.insert(bytes.end(), h.begin(), h.end());
  qb::TransactionRecord r;
  for (int i = 1; i <= kRecords; ++i) {
    r.kind = "C";
    r.month = static_cast<int16_t>(1 + i % 12);
    r.day = static_cast<int16_t>(1 + i % 28);
    r.year = 91;
    r.taxFlag = "N";
    r.verifiedFlag = "N";
    r.checkNumber = static_cast<int16_t>(i);
    r.group = static_cast<int16_t>(1 + i % 20);
    r.amount = (i % 10000) / 100.0 + 1.0;
    r.remarks = "Payee number " + std::to_string(i);
    const auto b = qb::packRecord(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The baseline: stdio reads of 46-byte records, touching each one.
double plainRead(const fs::path& path, double& checksum) {
  const auto start = Clock_::now();
  FILE* f = std::fopen(path.c_str(), "rb");
  uint8_t record[qb::kTransactionRecordSize];
  while (std::fread(record, 1, sizeof record, f) == sizeof record) checksum += record[9];
  std::fclose(f);
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

// The search as the lookup makes it, on a file opened afresh; `found` is its result.
double search(qb::Session& s, int& found) {
  const auto start = Clock_::now();
  qb::closeDataFiles(s);
  qb::openAccountFiles(s);
  qb::SearchCriteria c;
  c.kind = 'C';
  c.checkNumber = kRecords;
  found = qb::findTransaction(s, c);
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("qb-bench-find-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writeFile(dir / "CHECK1.DAT");

  qb::DirectoryStorage storage({}, dir.string());
  qb::test::QuietDevices devices;
  qb::Session s(devices.platformOver(storage));

  // Best of several rounds for each, alternating, after one warm-up of each.
  double checksum = 0;
  plainRead(dir / "CHECK1.DAT", checksum);
  int found = 0;
  search(s, found);
  double plainBest = 1e300, searchBest = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    plainBest = std::min(plainBest, plainRead(dir / "CHECK1.DAT", checksum));
    searchBest = std::min(searchBest, search(s, found));
  }
  qb::closeDataFiles(s);
  fs::remove_all(dir);

  std::printf("records: %d of %zu bytes; found file record %d (the last is %d)\n", kRecords,
              qb::kTransactionRecordSize, found, kRecords + 1);
  std::printf("plain sequential read: %.3f ms\n", plainBest);
  std::printf("findTransaction:       %.3f ms\n", searchBest);
  std::printf("ratio: %.2f (target within 3.00)\n", searchBest / plainBest);
  std::printf("(checksum %.2f)\n", checksum);
  return found == kRecords + 1 ? 0 : 1;
}
