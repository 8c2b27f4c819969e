// What the benchmarks that time whole programs share: the data files they write, running a
// program in a directory with its output to a file (once, or the best wall time of a few rounds,
// peak memory), medians of rounds, the floor of plain buffered I/O to set it against, the
// comparison tools installed when missing, and one line of results per program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/files/records.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr int kRounds = 3;

// A transaction file of `records`, its header counting them.
inline void writeTransactionFile(const fs::path& path,
                                 const std::vector<qb::TransactionRecord>& records) {
  std::string bytes;
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(records.size() + 2);
  const auto h = qb::packFileHeader(header);
  bytes.append(h.begin(), h.end());
  for (const qb::TransactionRecord& r : records) {
    const auto b = qb::packRecord(r);
    bytes.append(b.begin(), b.end());
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// A names file holding `names` as names 1, 2, ...
inline void writeNamesFile(const fs::path& path, const std::vector<std::string>& names) {
  std::string bytes(qb::kNameRecordSize * (names.size() + 2), ' ');
  const auto count = qb::packNameCount(static_cast<int16_t>(names.size() + 3));
  bytes.replace(0, count.size(), reinterpret_cast<const char*>(count.data()), count.size());
  for (size_t k = 0; k < names.size(); ++k) {
    bytes.replace(qb::kNameRecordSize * (k + 2), names[k].size(), names[k]);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// The largest drive: 560,006 records, sixteen full checking files (32,765 records each), a full
// investment register and 3,001 unpaid bills, with the names files of every account. Its
// records pass the check: kinds, dates, groups and accounts each file holds, and deposits that
// keep each checking file's signed sum at its header's zero. Returns the names of its files.
inline std::vector<std::string> writeLargestDrive(const fs::path& dir) {
  constexpr int kFullFile = 32765;
  constexpr int kAccounts = 16;
  constexpr int kBills = 3001;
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
  return files;
}

struct Measure {
  double ms = 1e300;
  long peakKb = 0;
  bool ok = true;
};

// The program the benchmarks run: the one built beside them, or QUILLBAY_BENCH_PROGRAM when set
// (another build of it, to set two builds side by side on one machine at one time).
inline std::string programUnderTest() {
  const char* other = std::getenv("QUILLBAY_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : QUILLBAY_BINARY;
}

// Runs argv once in `dir` with stdout to `out`: its wall time and peak RSS.
inline Measure runOnce(const std::vector<std::string>& argv, const fs::path& dir,
                       const fs::path& out) {
  Measure m;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    m.ok = false;
    return m;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  m.peakKb = usage.ru_maxrss;
  return m;
}

// Runs argv in `dir` with stdout to `out`; best wall time of kRounds and the largest peak RSS.
inline Measure runProgram(const std::vector<std::string>& argv, const fs::path& dir,
                          const fs::path& out) {
  Measure best;
  for (int round = 0; round < kRounds; ++round) {
    const Measure m = runOnce(argv, dir, out);
    best.ok = best.ok && m.ok;
    best.ms = std::min(best.ms, m.ms);
    best.peakKb = std::max(best.peakKb, m.peakKb);
  }
  return best;
}

// The middle of `times` (the mean of the two middle ones for an even count). On a machine busy
// with other work a median of rounds taken in turn with the floor's is steadier than the best.
inline double median(std::vector<double> times) {
  if (times.empty()) return 0.0;
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
}

// One round of the floor: a transaction file read with stdio, an output of `size` bytes
// written with stdio and synced, as a report file is. Its time in milliseconds.
inline double floorRound(const fs::path& input, const fs::path& output, uintmax_t size) {
  std::vector<char> line(80, 'x');
  line[78] = '\r';
  line[79] = '\n';
  const auto start = Clock::now();
  FILE* in = std::fopen(input.c_str(), "rb");
  FILE* out = std::fopen(output.c_str(), "wb");
  unsigned char record[qb::kTransactionRecordSize];
  uintmax_t written = 0;
  unsigned checksum = 0;
  while (std::fread(record, 1, sizeof record, in) == sizeof record) {
    checksum += record[13];
    const size_t n = static_cast<size_t>(std::min<uintmax_t>(line.size(), size - written));
    written += std::fwrite(line.data(), 1, n, out);
  }
  while (written < size) {
    const size_t n = static_cast<size_t>(std::min<uintmax_t>(line.size(), size - written));
    written += std::fwrite(line.data(), 1, n, out);
  }
  std::fflush(out);
  fsync(fileno(out));
  std::fclose(out);
  std::fclose(in);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (checksum == 1) std::printf(" ");
  return ms;
}

// The floor as the best of kRounds rounds.
inline double plainFloor(const fs::path& input, const fs::path& output, uintmax_t size) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round)
    best = std::min(best, floorRound(input, output, size));
  return best;
}

inline bool haveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// ledger and hledger, installed with apt-get when missing (as root); a tool that cannot be
// had is reported and left out.
inline void installWhenMissing() {
  if (haveTool("ledger") && haveTool("hledger")) return;
  std::printf("installing ledger and hledger (apt-get)...\n");
  std::fflush(stdout);
  if (std::system("apt-get update -qq >/dev/null 2>&1 && "
                  "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ledger hledger "
                  ">/dev/null 2>&1") != 0) {
    std::printf("could not install them; they are left out\n");
  }
}

inline void report(const char* name, const Measure& m) {
  if (!m.ok) {
    std::printf("%-30s  failed or missing\n", name);
    return;
  }
  std::printf("%-30s %10.1f ms   peak %8ld KiB\n", name, m.ms, m.peakKb);
}

}  // namespace bench
