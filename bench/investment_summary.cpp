// The summary of investments of a 32,000-record INVEST.DAT over 99 investment accounts, written
// to disk by the real program in scripted mode, side by side with `ledger balance` and
// `hledger balance` over a journal of the same transactions (each account's holdings: its
// purchases and reinvested amounts less its sales; fees and cash income go to accounts of
// their own, as they leave the holdings alone).
//
// Prints the times (best of a few runs), the peak memory of each program and the ratios, and
// for scale the floor of plain buffered I/O: reading INVEST.DAT and writing the summary's size.
// Target: Quillbay at least 100x faster than both ledger and hledger. They are installed with
// apt-get when missing (run as root); a tool that cannot be had is reported and left out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/files/records.h"

namespace {

namespace fs = std::filesystem;
using bench::Measure;
using bench::runProgram;

constexpr int kTransactions = 32000;
constexpr int kAccounts = 99;
constexpr char kKinds[] = {'P', 'R', 'S', 'F', 'I', 'P', 'R'};

struct Txn {
  char kind;
  int month, day, year;
  int account;
  double amount;
  std::string remarks;
};

std::vector<Txn> makeTransactions() {
  std::vector<Txn> out;
  out.reserve(kTransactions);
  for (int i = 0; i < kTransactions; ++i) {
    const int days = i / 10;  // 10 a day, in date order
    Txn t;
    t.year = 80 + days / 336;
    t.month = 1 + (days / 28) % 12;
    t.day = 1 + days % 28;
    t.kind = kKinds[i % 7];
    t.account = 1 + i % kAccounts;
    t.amount = 10.0 + (i * 37 % 50000) / 100.0;
    t.remarks = "Trade number " + std::to_string(i % 5000);
    out.push_back(t);
  }
  return out;
}

void writeInvestmentFiles(const fs::path& dir, const std::vector<Txn>& txns) {
  std::vector<qb::TransactionRecord> records;
  records.reserve(txns.size());
  for (const Txn& t : txns) {
    qb::TransactionRecord r;
    r.kind = std::string(1, t.kind);
    r.month = static_cast<int16_t>(t.month);
    r.day = static_cast<int16_t>(t.day);
    r.year = static_cast<int16_t>(t.year);
    r.taxFlag = "N";
    r.verifiedFlag = "N";
    r.group = static_cast<int16_t>(t.account);
    r.amount = t.amount;
    r.remarks = t.remarks;
    records.push_back(r);
  }
  bench::writeTransactionFile(dir / "INVEST.DAT", records);
  std::vector<std::string> names;
  for (int k = 1; k <= kAccounts; ++k) names.push_back("Investment " + std::to_string(k));
  bench::writeNamesFile(dir / "INVCAT.DAT", names);
}

void writeJournal(const fs::path& path, const std::vector<Txn>& txns) {
  std::string text;
  char line[200];
  for (const Txn& t : txns) {
    std::snprintf(line, sizeof line, "19%02d/%02d/%02d %s\n", t.year, t.month, t.day,
                  t.remarks.c_str());
    text += line;
    const char* account = nullptr;
    double amount = t.amount;
    if (t.kind == 'F') {
      std::snprintf(line, sizeof line, "    Expenses:Fees    $%.2f\n    Assets:Cash\n\n", amount);
    } else if (t.kind == 'I') {
      std::snprintf(line, sizeof line, "    Assets:Cash    $%.2f\n    Income:Cash\n\n", amount);
    } else {
      account = "Assets:Investments";
      if (t.kind == 'S') amount = -amount;
      std::snprintf(line, sizeof line, "    %s:Investment%02d    $%.2f\n    Assets:Cash\n\n",
                    account, t.account, amount);
    }
    text += line;
  }
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main() {
  bench::installWhenMissing();
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-investments-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto txns = makeTransactions();
  writeInvestmentFiles(dir, txns);
  writeJournal(dir / "bench.journal", txns);
  // Title screen, main menu 2, choice 4; the period as offered, to the disk file SUMMARY; the
  // keys end at the listing's closing prompt, which ends the run.
  std::ofstream(dir / "keys.txt") << "{Enter}2{Enter}4{Enter}"
                                     "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}SUMMARY{Enter}";

  const Measure quillbay = runProgram(
      {QUILLBAY_BINARY, "--keys", "keys.txt", "--today", "01-01-1991"}, dir, dir / "quillbay.out");
  const uintmax_t size = fs::exists(dir / "SUMMARY.QWP") ? fs::file_size(dir / "SUMMARY.QWP") : 0;
  const Measure ledger =
      runProgram({"ledger", "-f", "bench.journal", "balance"}, dir, dir / "ledger.out");
  const Measure hledger =
      runProgram({"hledger", "-f", "bench.journal", "balance"}, dir, dir / "hledger.out");
  const double floorMs = bench::plainFloor(dir / "INVEST.DAT", dir / "floor.out", size);

  std::printf("transactions: %d over %d accounts; summary file %ju bytes\n", kTransactions,
              kAccounts, size);
  bench::report("quillbay summary to disk", quillbay);
  bench::report("ledger -f FILE balance", ledger);
  bench::report("hledger -f FILE balance", hledger);
  std::printf("%-30s %10.1f ms\n", "plain buffered I/O floor", floorMs);
  const bool ran = quillbay.ok && size > 0;
  if (ran) {
    if (ledger.ok)
      std::printf("ledger / quillbay:  %7.1fx (target at least 100x)\n", ledger.ms / quillbay.ms);
    if (hledger.ok)
      std::printf("hledger / quillbay: %7.1fx (target at least 100x)\n", hledger.ms / quillbay.ms);
    std::printf("quillbay / floor:   %7.1fx\n", quillbay.ms / floorMs);
  } else {
    std::printf("the quillbay run did not produce its summary\n");
  }
  if (!std::getenv("KEEP")) fs::remove_all(dir);
  return ran ? 0 : 1;
}
