// Start-up: the program in scripted mode from its launch to the title screen (an empty key
// script, the title page dumped), against `true`, the floor of starting any program at all.
// Rounds of the two are taken in turn and the medians compared; the ratio is printed, with
// the goal of 1.5x beside it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

int main() {
  namespace fs = std::filesystem;
  constexpr int kStartRounds = 41;
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-startup-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "keys.txt").flush();

  const std::vector<std::string> program = {bench::programUnderTest(), "--keys", "keys.txt",
                                            "--dump", "title.txt"};
  const std::vector<std::string> floor = {"true"};
  std::vector<double> programTimes, floorTimes;
  bool ok = true;
  for (int round = 0; round <= kStartRounds; ++round) {  // round 0 warms up
    const bench::Measure p = bench::runOnce(program, dir, dir / "out.txt");
    const bench::Measure f = bench::runOnce(floor, dir, dir / "out.txt");
    ok = ok && p.ok && f.ok;
    if (round == 0) continue;
    programTimes.push_back(p.ms);
    floorTimes.push_back(f.ms);
  }
  fs::remove_all(dir);
  if (!ok) {
    std::printf("start-up: the program failed\n");
    return 1;
  }
  const double p = bench::median(programTimes), f = bench::median(floorTimes);
  std::printf(
      "start-up to the title screen (median of %d)\n  true: %.3f ms\n  quillbay: %.3f ms\n"
      "  ratio: %.2f (goal within 1.50)\n",
      kStartRounds, f, p, p / f);
  return 0;
}
