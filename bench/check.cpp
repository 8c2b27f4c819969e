// `quillbay check` of the largest drive (560,006 records: sixteen full checking files, a full
// investment register and 3,001 unpaid bills, with the names files of every account) against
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
  constexpr int kFullFile = 32765;
  constexpr int kAccounts = 16;
  constexpr int kBills = 3001;
  constexpr int kCheckRounds = 11;
  const fs::path dir = fs::temp_directory_path() / ("qb-bench-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // Records the check passes: kinds, dates, groups and accounts each file holds.
  auto records = [](int count, const char* kinds, bool bills) {
    std::vector<qb::TransactionRecord> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      qb::TransactionRecord& r = out[static_cast<size_t>(i)];
      r.kind = std::string(1, kinds[i % static_cast<int>(std::char_traits<char>::length(kinds))]);
      r.month = static_cast<int16_t>(1 + i % 12);
      r.day = static_cast<int16_t>(1 + i % 28);
      r.year = static_cast<int16_t>(80 + i % 20);
      r.taxFlag = "N";
      r.verifiedFlag = "N";
      r.checkNumber = static_cast<int16_t>(bills ? 1 + i % kAccounts : i % 30000);
      r.group = static_cast<int16_t>(1 + i % 5);
      r.amount = (i % 1000) / 10.0;
      r.remarks = "PAYEE " + std::to_string(i % 97);
    }
    return out;
  };
  std::vector<std::string> files;
  const std::vector<std::string> names = {"FOOD", "RENT", "CAR", "FUN", "GIFTS"};
  for (int account = 1; account <= kAccounts; ++account) {
    // Deposits keep the signed sum at what the header says: zero, as a new file's.
    std::vector<qb::TransactionRecord> checking = records(kFullFile, "CD", false);
    for (size_t i = 0; i + 1 < checking.size(); i += 2) checking[i + 1].amount = checking[i].amount;
    if (checking.size() % 2 == 1) checking.back().kind = "Z";
    const std::string n = std::to_string(account);
    bench::writeTransactionFile(dir / ("CHECK" + n + ".DAT"), checking);
    bench::writeNamesFile(dir / ("GROUP" + n + ".DAT"), names);
    files.push_back("CHECK" + n + ".DAT");
    files.push_back("GROUP" + n + ".DAT");
  }
  bench::writeTransactionFile(dir / "INVEST.DAT", records(kFullFile, "FIPRS", false));
  bench::writeNamesFile(dir / "INVCAT.DAT", names);
  bench::writeTransactionFile(dir / "UNPAID.DAT", records(kBills, "U", true));
  for (const char* f : {"INVEST.DAT", "INVCAT.DAT", "UNPAID.DAT"}) files.push_back(f);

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
