// `quillbay dump` of a full checking file (32,765 records: the most a record number reaches)
// against its floor, `cat` reading the same file and writing as many bytes as the dump wrote:
// both are whole programs with their output to a file. Rounds of the two are taken in turn and
// the medians compared; the ratio is printed, with the goal of 2x beside it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

int main() {
  namespace fs = std::filesystem;
  constexpr int kRecords = 32765;
  constexpr int kDumpRounds = 15;
  const fs::path dir = fs::temp_directory_path() / ("qb-bench-dump-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // Payees with code page 437 letters and the characters a dump escapes, beside plain ones.
  const char* const payees[] = {"GROCER; MAIN ST", "CAF\x82 \x94LE", "\"QUOTED\" \\ PAYEE", "RENT",
                                "\xC9\xCD\xBB BOX"};
  std::vector<qb::TransactionRecord> records(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    qb::TransactionRecord& r = records[static_cast<size_t>(i)];
    r.kind = std::string(1, "CCWDDIPB"[i % 8]);
    r.month = static_cast<int16_t>(1 + i % 12);
    r.day = static_cast<int16_t>(1 + i % 28);
    r.year = static_cast<int16_t>(80 + i % 20);
    r.taxFlag = "N";
    r.verifiedFlag = i % 3 == 0 ? "Y" : "N";
    r.checkNumber = static_cast<int16_t>(i % 30000);
    r.group = static_cast<int16_t>(i % 10);
    r.amount = (i % 100000) / 100.0;
    r.remarks = payees[i % 5];
  }
  bench::writeTransactionFile(dir / "CHECK1.DAT", records);

  const std::vector<std::string> program = {bench::programUnderTest(), "dump", "./CHECK1.DAT"};
  // The floor writes the bytes the dump writes: a copy of its output, read by cat after the file.
  if (!bench::runOnce(program, dir, dir / "dumped.txt").ok) {
    std::printf("dump: the program failed\n");
    return 1;
  }
  const std::vector<std::string> floor = {"cat", "CHECK1.DAT", "dumped.txt"};
  std::vector<double> programTimes, floorTimes;
  bool ok = true;
  for (int round = 0; round <= kDumpRounds; ++round) {  // round 0 warms up
    const bench::Measure p = bench::runOnce(program, dir, dir / "out.txt");
    const bench::Measure f = bench::runOnce(floor, dir, dir / "floor.txt");
    ok = ok && p.ok && f.ok;
    if (round == 0) continue;
    programTimes.push_back(p.ms);
    floorTimes.push_back(f.ms);
  }
  const auto written = fs::file_size(dir / "dumped.txt");
  fs::remove_all(dir);
  if (!ok) {
    std::printf("dump: a run failed\n");
    return 1;
  }
  const double p = bench::median(programTimes), f = bench::median(floorTimes);
  std::printf(
      "dump of %d records, %ju bytes written (median of %d)\n  read + write (cat): %.3f ms\n"
      "  quillbay dump: %.3f ms\n  ratio: %.2f (goal within 2.00)\n",
      kRecords, static_cast<uintmax_t>(written), kDumpRounds, f, p, p / f);
  return 0;
}
