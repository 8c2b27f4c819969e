// Two checking reports of a 32,000-record checking file with 99 purchase groups, written to
// disk by the real program in scripted mode: the register report beside `ledger register`
// and `hledger register`, and the summary of purchases beside `ledger balance` and
// `hledger balance`, over a journal of the same transactions (one account per group). Each is
// also set against the floor of plain buffered I/O: reading the checking file once and
// writing an output of the report's size.
//
// Rounds of the program and the floor are taken in turn and their medians compared (the median
// of a few rounds for ledger and hledger, which take far longer). Prints the times, the ratios
// and the peak memory of each program, with the goals beside their ratios: the register report
// within 1.5x of its floor, the summary at least 100x faster than `ledger balance`. ledger and
// hledger are installed with apt-get when missing (run as root); a tool that cannot be had is
// reported and left out.
#include <unistd.h>

#include <algorithm>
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
using bench::report;

constexpr int kTransactions = 32000;
constexpr int kProgramRounds = 21;  // the program and the floor, in turn
constexpr int kToolRounds = 3;
constexpr int kGroups = 99;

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
    t.group = 1 + i % kGroups;
    t.amount = t.kind == 'D' ? 500.0 + i % 997 : 1.0 + (i * 37 % 20000) / 100.0;
    t.payee = "Payee number " + std::to_string(i % 5000);
    out.push_back(t);
  }
  return out;
}

void writeCheckingFile(const fs::path& path, const std::vector<Txn>& txns) {
  std::vector<qb::TransactionRecord> records;
  records.reserve(txns.size());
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
    records.push_back(r);
  }
  bench::writeTransactionFile(path, records);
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

// One report of Quillbay beside the same question put to ledger and hledger.
struct Comparison {
  const char* name;
  std::string keys;         // after the checking reports menu
  std::string reportFile;   // written on the data drive
  const char* toolCommand;  // ledger / hledger subcommand
  double ledgerGoal;        // at least this many times faster than ledger; 0: no goal
  double floorGoal;         // within this many times the floor; 0: no goal
};

// Runs argv `rounds` times (after one run that warms up): the median wall time, the largest
// peak memory, and whether every run succeeded.
Measure medianRun(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out,
                  int rounds) {
  Measure result;
  std::vector<double> times;
  for (int round = 0; round <= rounds; ++round) {
    const Measure m = bench::runOnce(argv, dir, out);
    result.ok = result.ok && m.ok;
    result.peakKb = std::max(result.peakKb, m.peakKb);
    if (round > 0) times.push_back(m.ms);
  }
  result.ms = bench::median(times);
  return result;
}

// A ratio, with its goal beside it when it has one.
void printRatio(const char* label, double ratio, const char* goalWords, double goal) {
  std::printf("%-20s%6.2fx", label, ratio);
  if (goal > 0) std::printf(" (goal %s %.*f)", goalWords, goal >= 100 ? 0 : 2, goal);
  std::printf("\n");
}

bool compare(const fs::path& dir, const Comparison& c) {
  // Title screen, checking menu, reports menu; then the report, to disk, the period as
  // offered; the keys end at the final prompt, which ends the run.
  std::ofstream(dir / "keys.txt") << "{Enter}1{Enter}6{Enter}" + c.keys;
  fs::remove(dir / c.reportFile);
  const std::vector<std::string> program = {bench::programUnderTest(), "--keys", "keys.txt",
                                            "--today", "01-01-1991"};
  // The first run gives the report's size, which the floor writes; it warms up the rest.
  Measure quillbay = bench::runOnce(program, dir, dir / "quillbay.out");
  const uintmax_t reportSize =
      fs::exists(dir / c.reportFile) ? fs::file_size(dir / c.reportFile) : 0;
  std::vector<double> programTimes, floorTimes;
  for (int round = 0; round < kProgramRounds; ++round) {
    const Measure m = bench::runOnce(program, dir, dir / "quillbay.out");
    quillbay.ok = quillbay.ok && m.ok;
    quillbay.peakKb = std::max(quillbay.peakKb, m.peakKb);
    programTimes.push_back(m.ms);
    floorTimes.push_back(bench::floorRound(dir / "CHECK1.DAT", dir / "floor.out", reportSize));
  }
  quillbay.ms = bench::median(programTimes);
  const double floorMs = bench::median(floorTimes);
  const Measure ledger = medianRun({"ledger", "-f", "bench.journal", c.toolCommand}, dir,
                                   dir / "ledger.out", kToolRounds);
  const Measure hledger = medianRun({"hledger", "-f", "bench.journal", c.toolCommand}, dir,
                                    dir / "hledger.out", kToolRounds);

  std::printf("\n%s: %d transactions, %d groups; report file %ju bytes (medians of %d, tools %d)\n",
              c.name, kTransactions, kGroups, reportSize, kProgramRounds, kToolRounds);
  report("quillbay, to disk", quillbay);
  report((std::string("ledger -f FILE ") + c.toolCommand).c_str(), ledger);
  report((std::string("hledger -f FILE ") + c.toolCommand).c_str(), hledger);
  std::printf("%-28s %10.1f ms\n", "plain buffered I/O floor", floorMs);
  if (!quillbay.ok || reportSize == 0) {
    std::printf("the quillbay run did not produce its report\n");
    return false;
  }
  if (ledger.ok)
    printRatio("ledger / quillbay:", ledger.ms / quillbay.ms, "at least", c.ledgerGoal);
  if (hledger.ok) printRatio("hledger / quillbay:", hledger.ms / quillbay.ms, "at least", 0);
  printRatio("quillbay / floor:", quillbay.ms / floorMs, "within", c.floorGoal);
  return true;
}

}  // namespace

int main() {
  bench::installWhenMissing();
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-register-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto txns = makeTransactions();
  writeCheckingFile(dir / "CHECK1.DAT", txns);
  std::vector<std::string> groups;
  for (int g = 1; g <= kGroups; ++g) groups.push_back("Group " + std::to_string(g));
  bench::writeNamesFile(dir / "GROUP1.DAT", groups);
  writeJournal(dir / "bench.journal", txns);

  const std::string toDisk = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}";
  const bool registerOk =
      compare(dir, {"register report (1)", "1{Enter}" + toDisk + "REGISTER{Enter}", "REGISTER.QWP",
                    "register", 0, 1.5});
  const bool summaryOk =
      compare(dir, {"summary of purchases (4)", "4{Enter}" + toDisk + "SUMMARY{Enter}",
                    "SUMMARY.QWP", "balance", 100, 0});
  if (!std::getenv("KEEP")) fs::remove_all(dir);
  return registerOk && summaryOk ? 0 : 1;
}
