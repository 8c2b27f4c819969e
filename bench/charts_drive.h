// The drive the chart and overview benchmarks read: a checking register of `records` records
// with `groups` purchase groups, and an investment register of the same records as purchases,
// reinvestments and sales in as many investment accounts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/large_file.h"

namespace bench {

inline void writeChartsDrive(const fs::path& dir, int records, int groups) {
  qb::bench::writeLargeFile(dir / "CHECK1.DAT", records);
  std::vector<std::string> names;
  for (int g = 1; g <= groups; ++g) names.push_back("GROUP " + std::to_string(g));
  writeNamesFile(dir / "GROUP1.DAT", names);
  writeNamesFile(dir / "INVCAT.DAT", names);
  std::vector<qb::TransactionRecord> investments;
  for (int n = 2; n <= records; ++n) {
    qb::TransactionRecord r = qb::bench::largeFileRecord(n);
    r.kind = std::string(1, "PRS"[n % 3]);
    investments.push_back(r);
  }
  writeTransactionFile(dir / "INVEST.DAT", investments);
}

}  // namespace bench
