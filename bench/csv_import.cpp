// `quillbay import` of a bank's CSV statement of 30,000 lines, read by a rules file (a skipped
// heading, a skip-if pattern, payees of two columns, check and id columns, group rules), into a
// checking register of 2,000 records, against its floor: reading the statement, writing as many
// records as the import adds and one sync. The register and its ids are put back before every
// round, so each round adds the whole statement. Rounds of the two are taken in turn and the
// medians compared; the ratio is printed, with the goal of 2x beside it. The backup an import
// makes before it adds records (the drive's files copied, each synced, then its list and its
// folder) is a guarantee the floor leaves out: it is timed on its own, on the same files, and
// printed beside the ratio with the ratio it leaves.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/large_file.h"
#include "exchange/backup.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 30000;
constexpr int kRegisterRecords = 2000;
constexpr int kGroups = 20;
constexpr int kRounds = 5;

// Payees as banks write them: plain ones, accented and other letters code page 437 lacks, and
// quoted fields holding the separator.
std::string statementText() {
  const char* const payees[] = {"GROCER MAIN ST",
                                "Caf\xC3\xA9 M\xC3\xBCller",
                                "\"RENT, APT 4\"",
                                "\xC5\x81\xC3\xB3"
                                "d\xC5\xBA Sklep",
                                "FUEL STATION 17",
                                "\xE2\x82\xAC STORE",
                                "\"The \"\"Shop\"\"\"",
                                "PHARMACY"};
  std::string text = "Date,Reference,Payee,Detail,Amount,Check,Id\n";
  for (int i = 0; i < kLines; ++i) {
    const int days = i / 40;
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", 1 + (days / 28) % 12, 1 + days % 28,
                  2001 + days / 336);
    char amount[32];
    const bool deposit = i % 9 == 0;
    std::snprintf(amount, sizeof amount, "%s%d.%02d", deposit ? "" : "-", 1 + i % 900, i % 100);
    const bool check = !deposit && i % 11 == 0;
    text += std::string(date) + ",REF" + std::to_string(i) + "," + payees[i % 8] + ",Card " +
            std::to_string(i % 97) + "," + amount + "," +
            (check ? std::to_string(1000 + i % 20000) : std::string()) + ",TX" + std::to_string(i) +
            "\n";
    if (i % 1000 == 999) text += std::string(date) + ",,PENDING,,,,\n";
  }
  return text;
}

constexpr const char* kRules =
    "skip 1\nskip-if *,PENDING,*\ndate 1 MM/DD/YYYY\npayee 3 4\namount 5\ncheck 6\nid 7\n"
    "group 3 *GROCER*\ngroup 4 *RENT*\ngroup 5 CAF*\ngroup 6 *STATION*\n";

// The floor: the statement read with stdio, the records written and synced once.
double floorRun(const fs::path& statement, const fs::path& output, size_t recordBytes) {
  const auto start = bench::Clock::now();
  FILE* in = std::fopen(statement.c_str(), "rb");
  std::vector<char> buffer(65536);
  unsigned checksum = 0;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) checksum += buffer[0];
  std::fclose(in);
  FILE* out = std::fopen(output.c_str(), "wb");
  std::vector<char> record(qb::kTransactionRecordSize, static_cast<char>(checksum));
  for (size_t written = 0; written < recordBytes; written += record.size()) {
    std::fwrite(record.data(), 1, record.size(), out);
  }
  std::fflush(out);
  fsync(fileno(out));
  std::fclose(out);
  return std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
}

// The backup an import makes of the drive in `dir` as it is, in the same calls; it is then
// removed, so the drive is as before.
double backupRun(const fs::path& dir) {
  qb::DirectoryStorage storage({}, dir.string());
  const auto start = bench::Clock::now();
  qb::backUpBeforeChange(storage, "", "20000101-000000");
  const double ms = std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
  fs::remove_all(dir / "BACKUP" / "20000101-000000");
  return ms;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-csv-import-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  qb::bench::writeLargeFile(dir / "register.dat", kRegisterRecords + 1);
  std::vector<std::string> groups;
  for (int g = 1; g <= kGroups; ++g) groups.push_back("GROUP " + std::to_string(g));
  bench::writeNamesFile(dir / "group1.dat", groups);
  std::ofstream(dir / "statement.csv", std::ios::binary) << statementText();
  std::ofstream(dir / "rules.txt", std::ios::binary) << kRules;

  const std::vector<std::string> program = {bench::programUnderTest(),
                                            "import",
                                            "--account",
                                            "1",
                                            "--group",
                                            "1",
                                            "--rules",
                                            "rules.txt",
                                            "statement.csv"};
  auto freshRegister = [&] {
    fs::copy_file(dir / "register.dat", dir / "check1.dat", fs::copy_options::overwrite_existing);
    fs::remove(dir / "check1.ids");
  };
  std::vector<double> programTimes, floorTimes, backupTimes;
  bool ok = true;
  size_t added = 0;
  for (int round = 0; round <= kRounds; ++round) {  // round 0 warms up
    freshRegister();
    const double b = backupRun(dir);
    const bench::Measure p = bench::runOnce(program, dir, dir / "out.txt");
    ok = ok && p.ok;
    added = fs::file_size(dir / "check1.dat") - fs::file_size(dir / "register.dat");
    const double f = floorRun(dir / "statement.csv", dir / "floor.dat", added);
    if (round == 0) continue;
    programTimes.push_back(p.ms);
    floorTimes.push_back(f);
    backupTimes.push_back(b);
  }
  std::ifstream summary(dir / "out.txt");
  std::string line;
  std::getline(summary, line);
  fs::remove_all(dir);
  if (!ok || added == 0) {
    std::printf("csv import: a run failed\n");
    return 1;
  }
  const double p = bench::median(programTimes), f = bench::median(floorTimes);
  const double b = bench::median(backupTimes);
  std::printf(
      "CSV import of %d lines (%s; median of %d)\n"
      "  read statement + write records + sync: %.3f ms\n  quillbay import: %.3f ms\n"
      "  ratio: %.2f (goal within 2.00)\n"
      "  of the import, the backup before it (copies and syncs the floor has not): %.3f ms;\n"
      "  the import without it: ratio %.2f\n",
      kLines, line.c_str(), kRounds, f, p, p / f, b, (p - b) / f);
  return 0;
}
