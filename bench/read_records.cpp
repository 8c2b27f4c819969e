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

#include "foundation/records.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kRecords = 32000;
constexpr int kRounds = 5;

struct NoKeys : qb::KeySource {
  qb::Key waitKey() override { throw qb::EndOfInput{}; }
};
struct QuietSpeaker : qb::Speaker {
  void tone(int, int) override {}
};
struct StillClock : qb::Clock {
  std::string today() override { return "01-01-1991"; }
};
struct NoPrinters : qb::Printers {
  void write(int, const std::string&) override {}
};
struct NoLauncher : qb::Launcher {
  void replaceWith(const std::string&) override {}
};

void writeFile(const fs::path& path) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(kRecords + 1) * qb::kTransactionRecordSize);
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(kRecords + 1);
  const auto h = qb::packFileHeader(header);
  bytes.insert(bytes.end(), h.begin(), h.end());
  qb::TransactionRecord r;
  for (int i = 2; i <= kRecords; ++i) {
    r.kind = (i % 3) ? "C" : "D";
    r.month = static_cast<int16_t>(1 + i % 12);
    r.day = static_cast<int16_t>(1 + i % 28);
    r.year = 91;
    r.taxFlag = "N";
    r.verifiedFlag = "N";
    r.checkNumber = static_cast<int16_t>(i);
    r.group = static_cast<int16_t>(i % 20);
    r.amount = (i % 10000) / 100.0;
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
  while (std::fread(record, 1, sizeof record, f) == sizeof record) checksum += record[13];
  std::fclose(f);
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

double moduleRead(qb::Session& s, double& checksum) {
  const auto start = Clock_::now();
  qb::closeDataFiles(s);
  qb::openAccountFiles(s);
  for (int n = 2; n < s.files.nextRecord; ++n) {
    qb::readTransaction(s, n);
    checksum += s.files.currentRecord.amount;
  }
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-records-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writeFile(dir / "CHECK1.DAT");

  qb::Screen screen;
  NoKeys keys;
  qb::Keyboard keyboard(keys);
  QuietSpeaker speaker;
  StillClock clock;
  qb::DirectoryStorage storage({}, dir.string());
  NoPrinters printers;
  NoLauncher launcher;
  qb::Session s(qb::Platform{screen, keyboard, speaker, clock, storage, printers, launcher});

  // Best of several rounds for each, alternating, after one warm-up of each.
  double checksum = 0;
  plainRead(dir / "CHECK1.DAT", checksum);
  moduleRead(s, checksum);
  double plainBest = 1e300, moduleBest = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    plainBest = std::min(plainBest, plainRead(dir / "CHECK1.DAT", checksum));
    moduleBest = std::min(moduleBest, moduleRead(s, checksum));
  }
  qb::closeDataFiles(s);
  fs::remove_all(dir);

  std::printf("records: %d of %zu bytes\n", kRecords, qb::kTransactionRecordSize);
  std::printf("plain sequential read: %.3f ms\n", plainBest);
  std::printf("readTransaction scan:  %.3f ms\n", moduleBest);
  std::printf("ratio: %.2f (target within 3.00)\n", moduleBest / plainBest);
  std::printf("(checksum %.2f)\n", checksum);
  return 0;
}
