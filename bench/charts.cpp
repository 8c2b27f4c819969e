// Each chart of the graphing menu over a 32,000-record register, worked out and written to disk
// as its SVG file, against the scan of the same file through the record module (the reads and
// unpacking every report scan does), in the same run.
//
// Prints each chart's time and its ratio to the scan; target: every chart within 2x.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/charts_drive.h"
#include "bench/large_file.h"
#include "bench/quiet_devices.h"
#include "exchange/chart_series.h"
#include "exchange/svg.h"
#include "foundation/files/records.h"
#include "foundation/session.h"
#include "platform/devices.h"
#include "platform/file_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock_ = std::chrono::steady_clock;

constexpr int kRecords = 32000;
constexpr int kGroups = 20;
constexpr int kRounds = 5;
// Records fetched by one read in the scan. 32,000 records make seven full runs of 4,096 and a last
// one of 3,328.
constexpr int kRunRecords = 4096;

double millisecondsOf(const std::function<void()>& work) {
  const auto start = Clock_::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
}

// The scan: every record read in runs and unpacked, as the report scan reads them.
void scan(qb::FileState& files, double& checksum) {
  // Closing first makes every scan pay for opening the files again; toDisk closes them before each
  // chart too, so both sides start alike.
  qb::closeDataFiles(files);
  qb::openAccountFiles(files);
  std::vector<uint8_t> bytes(static_cast<size_t>(kRunRecords) * qb::kTransactionRecordSize);
  qb::TransactionRecord record;
  // Records are numbered from 1 and the first is the file's header, so the data runs from 2 to
  // nextRecord - 1: 2 to 32,001 here.
  const int last = files.nextRecord - 1;
  for (int first = 2; first <= last; first += kRunRecords) {
    const int count = std::min(kRunRecords, last - first + 1);
    qb::readTransactionRun(files, first, count, bytes.data());
    for (int i = 0; i < count; ++i) {
      qb::unpackRecordInto(bytes.data() + static_cast<size_t>(i) * qb::kTransactionRecordSize,
                           record);
      // The sum gives the unpacked values a use and is printed at the end, so the work being timed
      // cannot be optimized away.
      checksum += record.amount;
    }
  }
}

}  // namespace

int main() {
  // The process id keeps two runs at the same time out of each other's directory, which is removed
  // at the end.
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-charts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::writeChartsDrive(dir, kRecords, kGroups);

  qb::Screen screen;
  bench::NoKeys keys;
  qb::Keyboard keyboard(keys);
  bench::QuietSpeaker speaker;
  qb::FixedClock clock("01-01-1992");
  clock.setTimeOfDay("00:00:00");
  qb::DirectoryStorage storage({}, dir.string());
  bench::NoPrinters printers;
  bench::NoLauncher launcher;
  qb::Session s(qb::Platform{screen, keyboard, speaker, clock, storage, printers, launcher});
  const qb::ReportRange year{1, 1, 91, 12, 31, 91};

  struct Chart {
    const char* name;
    std::function<qb::ChartSeries()> series;
  };
  // The lambdas hold `s` and `year` by reference, so they may run only while both are alive.
  const std::vector<Chart> charts = {
      {"1 balance", [&] { return qb::balanceSeries(s.files, 1, "HOUSE", year); }},
      {"2 spending", [&] { return qb::spendingSeries(s.files, 1, "HOUSE", year); }},
      {"3 income", [&] { return qb::incomeSeries(s.files, 1, "HOUSE", year); }},
      {"4 budget", [&] { return qb::budgetSeries(s.files, 1, "HOUSE", year); }},
      {"5 holdings", [&] { return qb::holdingsSeries(s.files, year); }},
  };
  const auto toDisk = [&](const Chart& chart) {
    qb::closeDataFiles(s.files);
    // The stream is a temporary, destroyed at the end of this statement, so flushing and closing
    // the file fall within the timed work. Every chart overwrites the same file.
    std::ofstream(dir / "CHART.SVG", std::ios::binary | std::ios::trunc)
        << qb::chartSvg(chart.series());
  };

  double checksum = 0;
  // An untimed pass of the scan and the charts, so the first timed round does not carry first-use
  // costs alone.
  scan(s.files, checksum);
  for (const Chart& chart : charts) toDisk(chart);  // warm-up
  double scanBest = 1e300;
  std::vector<double> best(charts.size(), 1e300);
  for (int round = 0; round < kRounds; ++round) {
    // The scan is timed in the same rounds as the charts, so a slow spell of the machine can touch
    // both sides of the ratio. The fastest round of each is kept.
    scanBest = std::min(scanBest, millisecondsOf([&] { scan(s.files, checksum); }));
    for (size_t c = 0; c < charts.size(); ++c) {
      best[c] = std::min(best[c], millisecondsOf([&] { toDisk(charts[c]); }));
    }
  }
  // Must be read before the directory is removed. The file is that of the last chart in the list,
  // the holdings.
  const uintmax_t svgSize = fs::file_size(dir / "CHART.SVG");
  qb::closeDataFiles(s.files);
  fs::remove_all(dir);

  std::printf("records: %d of %zu bytes\n", kRecords, qb::kTransactionRecordSize);
  std::printf("record-module scan:  %8.3f ms\n", scanBest);
  bool within = true;
  for (size_t c = 0; c < charts.size(); ++c) {
    const double ratio = best[c] / scanBest;
    // One chart over the limit settles the result: 20.1 ms against a scan of 10 ms is 2.01 and not
    // met. The exit status is 0 either way, so only the printed line tells.
    within = within && ratio <= 2.0;
    std::printf("chart %-11s %8.3f ms  ratio %.2f\n", charts[c].name, best[c], ratio);
  }
  std::printf("target: each within 2.00x of the scan: %s\n", within ? "met" : "NOT met");
  std::printf("(last SVG %ju bytes; checksum %.2f)\n", svgSize, checksum);
  return 0;
}
