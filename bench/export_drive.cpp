// The export of a 32,000-record data drive (eight checking accounts, the unpaid bills and the
// investment register, with their names files) against a plain read of the same files in the
// same run: stdio reads of every file record by record, touching each record.
//
// The export is timed from the files on disk to the finished text in memory: the drive read
// through the storage, decoded and written as a journal (and, apart, as CSV). Prints the times
// and the ratios; the journal export should stay within 5x of the plain read.
//
// Then `quillbay export` of the largest drive (bench::writeLargestDrive) in each format, a whole
// program with its output to a file, against its floor: `cat` reading the same files and
// writing as many bytes as the export wrote (a copy of its output). Rounds of the two are taken
// in turn and the medians compared, goal within 2x, with the export's peak memory (the child's
// ru_maxrss), goal at most 16 MiB.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "exchange/drive_files.h"
#include "exchange/export.h"
#include "foundation/files/records.h"
#include "foundation/files/textfile.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kAccounts = 8;
constexpr int kRecordsPerAccount = 3500;
constexpr int kBills = 500;
constexpr int kInvestments = 3500;
constexpr int kRounds = 7;
constexpr const char* kKinds = "CCCCWWRDDIPB";
const char* const kPayees[] = {"GROCER; MAIN ST", "GAS & ELECTRIC", "Dr. SMITH, DDS",
                               "CAF\x82",         "RENT",           "(ATM) CASH"};

void writeFile(const fs::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string namesFile(int count, const std::string& stem) {
  std::string bytes(qb::kNameRecordSize * 2, ' ');
  const auto first = qb::packNameCount(static_cast<int16_t>(count + 3));
  std::copy(first.begin(), first.end(), bytes.begin());
  for (int i = 1; i <= count; ++i) {
    std::string name = stem + " " + std::to_string(i);
    name.resize(qb::kNameRecordSize, ' ');
    bytes += name;
  }
  return bytes;
}

// `bills`: checkNumber names the paying account, as in unpaid.dat.
std::string transactionFile(int records, const std::string& kinds, double& balance, int seed,
                            bool bills = false) {
  qb::FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(records + 2);
  std::string body;
  qb::TransactionRecord r;
  balance = 0;
  for (int i = 0; i < records; ++i) {
    const int k = (i * 7 + seed) % static_cast<int>(kinds.size());
    r.kind = std::string(1, kinds[static_cast<size_t>(k)]);
    r.month = static_cast<int16_t>(1 + i % 12);
    r.day = static_cast<int16_t>(1 + (i * 3) % 31);
    r.year = static_cast<int16_t>(86 + i % 10);
    r.taxFlag = i % 5 == 0 ? "Y" : "N";
    r.verifiedFlag = i % 2 == 0 ? "Y" : "N";
    r.checkNumber = static_cast<int16_t>(bills ? 1 + i % kAccounts : 100 + i);
    r.group = static_cast<int16_t>(1 + i % 20);
    r.amount = ((i * 7919) % 100000) / 100.0;
    r.remarks = kPayees[i % 6];
    if (r.kind == "C" || r.kind == "W") balance -= r.amount;
    if (r.kind == "R" || r.kind == "D" || r.kind == "I") balance += r.amount;
    const auto b = qb::packRecord(r);
    body.append(b.begin(), b.end());
  }
  header.balance = balance;
  const auto h = qb::packFileHeader(header);
  return std::string(h.begin(), h.end()) + body;
}

// The baseline: stdio reads of fixed-size records, touching each one.
double plainRead(const std::vector<std::pair<fs::path, size_t>>& files, double& checksum) {
  const auto start = Clock_::now();
  uint8_t record[qb::kTransactionRecordSize];
  for (const auto& [path, size] : files) {
    FILE* f = std::fopen(path.c_str(), "rb");
    while (std::fread(record, 1, size, f) == size) checksum += record[0];
    std::fclose(f);
  }
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

double exportTime(qb::Storage& storage, qb::ExportFormat format, double& checksum) {
  const auto start = Clock_::now();
  qb::ExportOptions options;
  options.format = format;
  const qb::ExportResult r = qb::exportDrive(qb::readDriveFiles(storage, ""), options);
  checksum += static_cast<double>(r.text.size());
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

// The command of each format on the largest drive against its floor; 1 when a run failed.
int exportLargestDrive() {
  constexpr int kCommandRounds = 5;
  constexpr long kPeakGoalKb = 16 * 1024;
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-export-largest-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<std::string> files = bench::writeLargestDrive(dir);
  bool ok = true;
  std::printf(
      "export of the largest drive (median of %d; floor: cat of its files and the "
      "output)\n",
      kCommandRounds);
  for (const char* format : {"ledger", "csv", "qif", "beancount"}) {
    const std::vector<std::string> program = {bench::programUnderTest(),
                                              "export",
                                              "--drive",
                                              "A=.",
                                              "--data-drive",
                                              "A",
                                              "--format",
                                              format};
    if (!bench::runOnce(program, dir, dir / "exported.txt").ok) {
      std::printf("  %-9s  the program failed\n", format);
      ok = false;
      continue;
    }
    std::vector<std::string> floor = {"cat"};
    floor.insert(floor.end(), files.begin(), files.end());
    floor.push_back("exported.txt");
    std::vector<double> programTimes, floorTimes;
    long peakKb = 0;
    for (int round = 0; round <= kCommandRounds; ++round) {  // round 0 warms up
      const bench::Measure p = bench::runOnce(program, dir, dir / "out.txt");
      const bench::Measure f = bench::runOnce(floor, dir, dir / "floor.txt");
      ok = ok && p.ok && f.ok;
      if (round == 0) continue;
      programTimes.push_back(p.ms);
      floorTimes.push_back(f.ms);
      peakKb = std::max(peakKb, p.peakKb);
    }
    const double p = bench::median(programTimes), f = bench::median(floorTimes);
    std::printf(
        "  %-9s  %9ju bytes  floor %8.3f ms  export %8.3f ms  ratio %.2f (goal within "
        "2.00)  peak %ld KiB (goal at most %ld)\n",
        format, static_cast<uintmax_t>(fs::file_size(dir / "exported.txt")), f, p, p / f, peakKb,
        kPeakGoalKb);
  }
  fs::remove_all(dir);
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-export-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::pair<fs::path, size_t>> files;
  auto put = [&](const std::string& name, const std::string& bytes, size_t recordSize) {
    writeFile(dir / name, bytes);
    files.emplace_back(dir / name, recordSize);
  };

  std::vector<std::string> names;
  int records = 0;
  double balance = 0;
  for (int a = 1; a <= kAccounts; ++a) {
    put(qb::checkFileNameFor(a), transactionFile(kRecordsPerAccount, kKinds, balance, a),
        qb::kTransactionRecordSize);
    put(qb::namesFileNameFor(a), namesFile(19, "Group"), qb::kNameRecordSize);
    names.push_back("Account " + std::to_string(a));
    records += kRecordsPerAccount;
  }
  put("account.qw", qb::writeTextItems(names), qb::kNameRecordSize);
  put("UNPAID.DAT", transactionFile(kBills, "UUUZ", balance, 0, true), qb::kTransactionRecordSize);
  put("INVEST.DAT", transactionFile(kInvestments, "FIPRSZ", balance, 0),
      qb::kTransactionRecordSize);
  put("INVCAT.DAT", namesFile(19, "Fund"), qb::kNameRecordSize);
  records += kBills + kInvestments;

  qb::DirectoryStorage storage({}, dir.string());
  // Best of several rounds for each, alternating, after one warm-up of each.
  double checksum = 0;
  plainRead(files, checksum);
  exportTime(storage, qb::ExportFormat::Ledger, checksum);
  exportTime(storage, qb::ExportFormat::Csv, checksum);
  double plainBest = 1e300, journalBest = 1e300, csvBest = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    plainBest = std::min(plainBest, plainRead(files, checksum));
    journalBest = std::min(journalBest, exportTime(storage, qb::ExportFormat::Ledger, checksum));
    csvBest = std::min(csvBest, exportTime(storage, qb::ExportFormat::Csv, checksum));
  }
  fs::remove_all(dir);

  std::printf("records: %d in %zu files\n", records, files.size());
  std::printf("plain read:     %.3f ms\n", plainBest);
  std::printf("journal export: %.3f ms\n", journalBest);
  std::printf("CSV export:     %.3f ms\n", csvBest);
  std::printf("ratio journal/plain: %.2f (target within 5.00)\n", journalBest / plainBest);
  std::printf("ratio CSV/plain:     %.2f\n", csvBest / plainBest);
  std::printf("(checksum %.0f)\n", checksum);
  return exportLargestDrive();
}
