// The overview of a 32,000-record data drive (one register of 32,000 records with 20 groups,
// the investment register of the same size), the whole century as its period so every record is
// a line of the page: the program writing the page, and headless Chromium opening it to its
// DOM, against the export of the same drive (the tools' baseline: the drive read and written
// out as text), all in the same run.
//
// Prints each time and its ratio to the export. Target: the page written within 10x of the
// export, and opened by Chromium in a few seconds.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/charts_drive.h"
#include "bench/large_file.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 32000;
constexpr int kGroups = 20;

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qb-bench-overview-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::writeChartsDrive(dir, kRecords, kGroups);

  const std::string program = bench::programUnderTest();
  const fs::path page = dir / "page.html";
  const bench::Measure exported =
      bench::runProgram({program, "export"}, dir, dir / "books.journal");
  const bench::Measure written = bench::runProgram(
      {program, "overview", "--from", "01/01/01", "--to", "12/31/99", "--today", "01-01-1992"}, dir,
      page);
  bench::report("export (baseline)", exported);
  bench::report("overview written", written);
  std::printf("page: %ju bytes; written / export: %.2fx\n",
              static_cast<uintmax_t>(fs::file_size(page)), written.ms / exported.ms);

  if (bench::haveTool("chromium")) {
    std::vector<std::string> browser = {"chromium",
                                        "--headless",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + (dir / "profile").string()};
    if (::geteuid() == 0) browser.push_back("--no-sandbox");
    browser.insert(browser.end(), {"--dump-dom", "file://" + page.string()});
    const bench::Measure opened = bench::runProgram(browser, dir, dir / "dom.html");
    bench::report("overview opened (chromium)", opened);
    std::printf("opened / export: %.2fx; DOM %ju bytes\n", opened.ms / exported.ms,
                static_cast<uintmax_t>(fs::file_size(dir / "dom.html")));
  } else {
    std::printf("chromium is not installed (scripts/deps installs it): the page is not opened\n");
  }
  fs::remove_all(dir);
  return 0;
}
