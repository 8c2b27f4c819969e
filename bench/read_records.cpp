// Reading a large checking file record by record through the record module (as the report
// scan does) against a plain sequential read of the same file, in the same run.
//
// Prints both times and their ratio; the record module should stay within about 3x.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/large_file.h"
#include "bench/quiet_devices.h"
#include "foundation/files/records.h"
#include "foundation/session.h"
#include "platform/devices.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kRecords = 32000;
constexpr int kRounds = 5;

double moduleRead(qb::Session& s, double& checksum) {
  const auto start = Clock_::now();
  qb::closeDataFiles(s.files);
  qb::openAccountFiles(s.files);
  for (int n = 2; n < s.files.nextRecord; ++n) {
    qb::readTransaction(s.files, n);
    checksum += s.files.currentRecord.amount;
  }
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-records-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  qb::bench::writeLargeFile(dir / "CHECK1.DAT", kRecords);

  qb::Screen screen;
  bench::NoKeys keys;
  qb::Keyboard keyboard(keys);
  bench::QuietSpeaker speaker;
  qb::FixedClock clock("01-01-1991");
  clock.setTimeOfDay("00:00:00");
  qb::DirectoryStorage storage({}, dir.string());
  bench::NoPrinters printers;
  bench::NoLauncher launcher;
  qb::Session s(qb::Platform{screen, keyboard, speaker, clock, storage, printers, launcher});

  // Best of several rounds for each, alternating, after one warm-up of each.
  double checksum = 0;
  qb::bench::plainSequentialRead(dir / "CHECK1.DAT", checksum);
  moduleRead(s, checksum);
  double plainBest = 1e300, moduleBest = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    plainBest = std::min(plainBest, qb::bench::plainSequentialRead(dir / "CHECK1.DAT", checksum));
    moduleBest = std::min(moduleBest, moduleRead(s, checksum));
  }
  qb::closeDataFiles(s.files);
  fs::remove_all(dir);

  std::printf("records: %d of %zu bytes\n", kRecords, qb::kTransactionRecordSize);
  std::printf("plain sequential read: %.3f ms\n", plainBest);
  std::printf("readTransaction scan:  %.3f ms\n", moduleBest);
  std::printf("ratio: %.2f (target within 3.00)\n", moduleBest / plainBest);
  std::printf("(checksum %.2f)\n", checksum);
  return 0;
}
