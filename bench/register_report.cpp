// The register report of a 32,000-record checking file written to disk by the real program
// in scripted mode, side by side with `ledger register` and `hledger register` over a journal
// of the same transactions, and with the floor of plain buffered I/O: reading the checking
// file and writing an output of the report's size.
//
// Prints the times (best of a few runs), the ratios and the peak memory of each program.
// Targets: Quillbay at least 10x faster than both ledger and hledger, and within 5x of the
// floor. ledger and hledger are installed with apt-get when missing (run as root); a tool
// that cannot be had is reported and left out.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/spawn_measure.h"
#include "foundation/records.h"

namespace {

using bench::kRounds;
using bench::Measure;
using bench::runProgram;
namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kTransactions = 32000;

struct Txn {
  char kind;
  int month, day, year;
  int checkNumber;
  int group;
  double amount;
  std::string payee;
};

std::vector<Txn> makeTransactions() {
  std::vector<Txn> out;
  out.reserve(kTransactions);
  for (int i = 0; i < kTransactions; ++i) {
    const int days = i / 20;  // 20 a day, in date order
    Txn t;
    t.year = 80 + days / 336;
    t.month = 1 + (days / 28) % 12;
    t.day = 1 + days % 28;
    t.kind = i % 5 == 0 ? 'D' : i % 7 == 0 ? 'W' : 'C';
    t.checkNumber = t.kind == 'C' ? 1000 + i % 30000 : 0;
    t.group = 1 + i % 20;
    t.amount = t.kind == 'D' ? 500.0 + i % 997 : 1.0 + (i * 37 % 20000) / 100.0;
    t.payee = "Payee number " + std::to_string(i % 5000);
    out.push_back(t);
  }
  return out;
}

void writeCheckingFile(const fs::path& path, const std::vector<Txn>& txns) {
  std::string bytes;
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(txns.size() + 2);
  const auto h = qb::packFileHeader(header);
  bytes.append(h.begin(), h.end());
  for (const Txn& t : txns) {
    qb::TransactionRecord r;
    r.kind = std::string(1, t.kind);
    r.month = static_cast<int16_t>(t.month);
    r.day = static_cast<int16_t>(t.day);
    r.year = static_cast<int16_t>(t.year);
    r.taxFlag = t.kind == 'D' ? " " : "N";
    r.verifiedFlag = "N";
    r.checkNumber = static_cast<int16_t>(t.checkNumber);
    r.group = static_cast<int16_t>(t.group);
    r.amount = t.amount;
    r.remarks = t.payee;
    const auto b = qb::packRecord(r);
    bytes.append(b.begin(), b.end());
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

void writeJournal(const fs::path& path, const std::vector<Txn>& txns) {
  std::string text;
  char line[160];
  for (const Txn& t : txns) {
    std::snprintf(line, sizeof line, "19%02d/%02d/%02d %s%s\n", t.year, t.month, t.day,
                  t.checkNumber ? ("(" + std::to_string(t.checkNumber) + ") ").c_str() : "",
                  t.payee.c_str());
    text += line;
    if (t.kind == 'D') {
      std::snprintf(line, sizeof line, "    Assets:Checking    $%.2f\n    Income:Deposits\n\n",
                    t.amount);
    } else {
      std::snprintf(line, sizeof line, "    Expenses:Group%02d    $%.2f\n    Assets:Checking\n\n",
                    t.group, t.amount);
    }
    text += line;
  }
  std::ofstream(path, std::ios::binary) << text;
}

// The floor: the checking file read with stdio, an output of `size` bytes written with stdio
// and synced, as the report file is.
double plainFloor(const fs::path& input, const fs::path& output, uintmax_t size) {
  double best = 1e300;
  std::vector<char> line(80, 'x');
  line[78] = '\r';
  line[79] = '\n';
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock_::now();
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
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock_::now() - start).count());
    if (checksum == 1) std::printf(" ");
  }
  return best;
}

}  // namespace

int main() {
  bench::installWhenMissing();
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-register-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto txns = makeTransactions();
  writeCheckingFile(dir / "CHECK1.DAT", txns);
  writeJournal(dir / "bench.journal", txns);
  // Title screen, checking menu, reports menu, report 1; period as offered, to the disk file
  // REGISTER.QWP; the keys end at the final prompt, which ends the run.
  std::ofstream(dir / "keys.txt") << "{Enter}1{Enter}6{Enter}1{Enter}"
                                     "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}REGISTER{Enter}";

  const Measure quillbay = runProgram(
      {QUILLBAY_BINARY, "--keys", "keys.txt", "--today", "01-01-1991"}, dir, dir / "quillbay.out");
  const uintmax_t reportSize =
      fs::exists(dir / "REGISTER.QWP") ? fs::file_size(dir / "REGISTER.QWP") : 0;
  const Measure ledger =
      runProgram({"ledger", "-f", "bench.journal", "register"}, dir, dir / "ledger.out");
  const Measure hledger =
      runProgram({"hledger", "-f", "bench.journal", "register"}, dir, dir / "hledger.out");
  const double floorMs = plainFloor(dir / "CHECK1.DAT", dir / "floor.out", reportSize);

  std::printf("transactions: %d; report file %ju bytes\n", kTransactions, reportSize);
  bench::report("quillbay register to disk", quillbay);
  bench::report("ledger -f FILE register", ledger);
  bench::report("hledger -f FILE register", hledger);
  std::printf("%-28s %10.1f ms\n", "plain buffered I/O floor", floorMs);
  if (quillbay.ok && reportSize > 0) {
    if (ledger.ok)
      std::printf("ledger / quillbay:  %6.1fx (target at least 10x)\n", ledger.ms / quillbay.ms);
    if (hledger.ok)
      std::printf("hledger / quillbay: %6.1fx (target at least 10x)\n", hledger.ms / quillbay.ms);
    std::printf("quillbay / floor:   %6.1fx (target within 5x)\n", quillbay.ms / floorMs);
  } else {
    std::printf("the quillbay run did not produce its report\n");
  }
  fs::remove_all(dir);
  return quillbay.ok && reportSize > 0 ? 0 : 1;
}
