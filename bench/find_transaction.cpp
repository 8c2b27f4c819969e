// A search that finds the last of 32,000 records of a checking file by its kind and check
// number against a plain sequential read of the same file, in the same run.
//
// Prints both times and their ratio; the search should stay within about 3x.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/large_file.h"
#include "foundation/files/records.h"
#include "foundation/kit/search.h"
#include "platform/file_storage.h"
#include "tests/support/doubles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTransactions = 32000;
constexpr int kLastRecord = kTransactions + 1;  // file record 1 is the header
constexpr int kRounds = 5;

// The search the lookup makes for the last record, on the file opened afresh; `found` is its
// result. Milliseconds.
double searchForTheLast(qb::Session& s, int& found) {
  const auto start = std::chrono::steady_clock::now();
  qb::closeDataFiles(s.files);
  qb::openAccountFiles(s.files);
  const qb::TransactionRecord last = qb::bench::largeFileRecord(kLastRecord);
  qb::SearchCriteria c;
  c.kind = last.kind.front();
  c.checkNumber = last.checkNumber;
  found = qb::findTransaction(s, c);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("qb-bench-find-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  qb::bench::writeLargeFile(dir / "CHECK1.DAT", kLastRecord);

  qb::DirectoryStorage storage({}, dir.string());
  qb::test::QuietDevices devices;
  qb::Session s(devices.platformOver(storage));

  // Best of several rounds for each, alternating, after one warm-up of each.
  double checksum = 0;
  int found = 0;
  qb::bench::plainSequentialRead(dir / "CHECK1.DAT", checksum);
  searchForTheLast(s, found);
  double plainBest = 1e300, searchBest = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    plainBest = std::min(plainBest, qb::bench::plainSequentialRead(dir / "CHECK1.DAT", checksum));
    searchBest = std::min(searchBest, searchForTheLast(s, found));
  }
  qb::closeDataFiles(s.files);
  fs::remove_all(dir);

  std::printf("records: %d of %zu bytes; found file record %d (the last is %d)\n", kTransactions,
              qb::kTransactionRecordSize, found, kLastRecord);
  std::printf("plain sequential read: %.3f ms\n", plainBest);
  std::printf("findTransaction:       %.3f ms\n", searchBest);
  std::printf("ratio: %.2f (target within 3.00)\n", searchBest / plainBest);
  std::printf("(checksum %.2f)\n", checksum);
  return found == kLastRecord ? 0 : 1;
}
