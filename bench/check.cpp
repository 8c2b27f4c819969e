// `quillbay check` of the largest drive (bench::writeLargestDrive) against
// `cat` reading the same files, both whole programs. Rounds of the two are taken in turn and
// the medians compared; the ratio is printed, with the goal of 3x beside it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"

int main() {
  namespace fs = std::filesystem;
  constexpr int kCheckRounds = 11;
  const fs::path dir = fs::temp_directory_path() / ("qb-bench-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  const std::vector<std::string> files = bench::writeLargestDrive(dir);

  const std::vector<std::string> program = {
      bench::programUnderTest(), "check", "--drive", "A=.", "--data-drive", "A"};
  std::vector<std::string> floor = {"cat"};
  floor.insert(floor.end(), files.begin(), files.end());
  std::vector<double> programTimes, floorTimes;
  bool ok = true;
  for (int round = 0; round <= kCheckRounds; ++round) {  // round 0 warms up
    const bench::Measure p = bench::runOnce(program, dir, dir / "out.txt");
    const bench::Measure f = bench::runOnce(floor, dir, "/dev/null");
    ok = ok && p.ok && f.ok;
    if (round == 0) continue;
    programTimes.push_back(p.ms);
    floorTimes.push_back(f.ms);
  }
  std::string summary;
  if (FILE* out = std::fopen((dir / "out.txt").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) summary = line;
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    std::fclose(out);
  }
  fs::remove_all(dir);
  if (!ok) {
    std::printf("check: a run failed or reported a finding\n");
    return 1;
  }
  const double p = bench::median(programTimes), f = bench::median(floorTimes);
  std::printf(
      "check of the largest drive: %s  (median of %d)\n  cat: %.3f ms\n"
      "  quillbay check: %.3f ms\n  ratio: %.2f (goal within 3.00)\n",
      summary.c_str(), kCheckRounds, f, p, p / f);
  return 0;
}
