// Sorting and packing against copying the same file with one sync, in the same run.
//
// - Sort: a checking file of 3,001 records (the most the sort table holds) in reverse date
//   order, the exchange sort's longest run; printed with its pass count.
// - Pack: unpaid-bills files with deleted records spread through them: 6,002 records with every
//   other one deleted (3,001 kept), and 32,000 records of which every eleventh is kept (2,909),
//   the largest file a pack still accepts. A 32,000-record file with every other record
//   deleted holds 16,000 live records, more than the table takes: the pack refuses it.
//
// Each run writes the new file completely, syncs it once and renames it over the old one; the
// baseline reads the same file, writes it to another file and syncs that once. Best of several
// rounds, each file rebuilt before every round. Target: the sort within 2x of the copy, the
// pack within 3x. The copy writes over a file that is there and renames nothing; a replacement
// as safe as the rewrite's also makes a new file, renames it over the old one and syncs the
// directory, so that floor is timed too and printed beside the ratio.
#include "foundation/files/rewrite.h"
#include "foundation/kit/rewrite_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/records.h"
#include "platform/file_storage.h"
#include "tests/support/doubles.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kRounds = 5;

double millisecondsSince(Clock_::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

std::string recordBytes(const qb::TransactionRecord& r) {
  const auto b = qb::packRecord(r);
  return std::string(b.begin(), b.end());
}

// A file of `count` records; record i (from 0) is dated by `dayOf(i)` and live when `live(i)`.
template <class DayOf, class Live>
std::string buildFile(int count, const char* kind, DayOf dayOf, Live live) {
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(count + 2);
  const auto h = qb::packFileHeader(header);
  std::string bytes(h.begin(), h.end());
  bytes.reserve(static_cast<size_t>(count + 1) * qb::kTransactionRecordSize);
  qb::TransactionRecord r;
  for (int i = 0; i < count; ++i) {
    const int day = dayOf(i);  // days counted from 1/1/80
    r.kind = live(i) ? kind : "Z";
    r.month = static_cast<int16_t>(1 + day / 28 % 12);
    r.day = static_cast<int16_t>(1 + day % 28);
    r.year = static_cast<int16_t>(80 + day / 336);
    r.taxFlag = "N";
    r.verifiedFlag = "N";
    r.checkNumber = 1;
    r.group = 1;
    r.amount = (i % 1000) / 10.0;
    r.remarks = "Payee " + std::to_string(i);
    bytes += recordBytes(r);
  }
  return bytes;
}

void writeWhole(const fs::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The baseline: the file read, written to another file and synced once.
double copyWithOneSync(const fs::path& from, const fs::path& to) {
  const auto start = Clock_::now();
  FILE* in = std::fopen(from.c_str(), "rb");
  std::vector<char> buffer(1 << 16);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    if (::write(out, buffer.data(), got) < 0) break;
  }
  ::fsync(out);
  ::close(out);
  std::fclose(in);
  return millisecondsSince(start);
}

// The floor of a replacement as safe as the rewrite's, which the copy leaves out: the copy made
// into a new file beside the old one, that file renamed over the old one (which is removed)
// and the directory synced, so that the new name outlives a crash. Shown beside the ratio to
// the copy, which stays the one the targets speak of.
double replacementWithDirectorySync(const fs::path& dir, const fs::path& from) {
  const auto start = Clock_::now();
  copyWithOneSync(from, dir / "REPLACE.NEW");
  fs::rename(dir / "REPLACE.NEW", dir / "REPLACE.DAT");
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(d);
  ::close(d);
  return millisecondsSince(start);
}

struct Measure {
  double rewrite = 1e300;
  double copy = 1e300;
  double replacement = 1e300;
};

template <class Run>
Measure measure(const fs::path& dir, const std::string& name, const std::string& bytes, Run run) {
  Measure best;
  for (int round = 0; round <= kRounds; ++round) {  // round 0 warms up
    writeWhole(dir / name, bytes);
    const double copy = copyWithOneSync(dir / name, dir / "COPY.DAT");
    const auto start = Clock_::now();
    if (!run()) std::printf("  (the file was not rewritten)\n");
    const double rewrite = millisecondsSince(start);
    writeWhole(dir / name, bytes);
    const double replacement = replacementWithDirectorySync(dir, dir / name);
    if (round == 0) continue;
    best.copy = std::min(best.copy, copy);
    best.rewrite = std::min(best.rewrite, rewrite);
    best.replacement = std::min(best.replacement, replacement);
  }
  return best;
}

void report(const char* what, const Measure& m, const char* target) {
  std::printf("%s\n  copy with one sync: %.3f ms\n  rewrite: %.3f ms\n  ratio: %.2f%s\n", what,
              m.copy, m.rewrite, m.rewrite / m.copy, target);
  std::printf(
      "  not in the floor: the new file beside the old, renamed over it, the directory synced\n"
      "  copy so replaced: %.3f ms\n  ratio to it: %.2f\n",
      m.replacement, m.rewrite / m.replacement);
}

// The passes the exchange sort makes over the file's records.
int passesFor(const std::string& bytes, int count) {
  std::vector<qb::SortEntry> table;
  for (int r = 2; r < count + 2; ++r) {
    const auto* record =
        reinterpret_cast<const uint8_t*>(bytes.data()) + (r - 1) * qb::kTransactionRecordSize;
    table.push_back(
        qb::SortEntry{qb::sortKey(record, qb::RewriteFile::Checking), static_cast<int16_t>(r)});
  }
  return qb::sortTable(table).passes;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-rewrite-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  qb::DirectoryStorage storage({}, dir.string());
  qb::test::QuietDevices devices;
  qb::Session s(devices.platformOver(storage));

  constexpr int kSortRecords = qb::kSortTableEntries;
  const std::string reversed = buildFile(
      kSortRecords, "D", [](int i) { return kSortRecords - i; }, [](int) { return true; });
  const Measure sort =
      measure(dir, "CHECK1.DAT", reversed, [&] { return qb::sortCheckingFile(s); });
  std::printf("records: %d in reverse date order, %d passes\n", kSortRecords,
              passesFor(reversed, kSortRecords));
  report("sort", sort, " (target within 2.00)");

  const std::string everyOther = buildFile(
      2 * qb::kSortTableEntries, "U", [](int i) { return i; }, [](int i) { return i % 2 == 1; });
  report("pack: 6,002 records, every other one deleted",
         measure(dir, "UNPAID.DAT", everyOther, [&] { return qb::packUnpaidFile(s); }),
         " (target within 3.00)");

  const std::string sparse = buildFile(
      32000, "U", [](int i) { return i; }, [](int i) { return i % 11 == 0; });
  report("pack: 32,000 records, every eleventh one kept",
         measure(dir, "UNPAID.DAT", sparse, [&] { return qb::packUnpaidFile(s); }),
         " (target within 3.00)");

  qb::closeDataFiles(s.files);
  fs::remove_all(dir);
  return 0;
}
