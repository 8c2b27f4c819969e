// The check of the data files on the screen. Every data file of the data drive is read (each
// name shown as it is read) and checked by the check the command line makes
// (exchange/check.h); its lines are shown a page at a time: each finding, then the count of
// files and records, with "All files hold together" above it when nothing is reported. Nothing
// is written. Esc goes back to the graphing menu.
#include "graphs/check_screen.h"

#include "exchange/check.h"
#include "exchange/drive_files.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "graphs/utility_pages.h"

namespace qb {
namespace {

constexpr std::string_view kHeading = "CHECK THE DATA FILES";
constexpr int kReadingRow = 8;
constexpr std::string_view kReading = "Reading ";
constexpr std::string_view kAllHold = "All files hold together";

}  // namespace

Next checkDataFiles(Session& s) {
  drawFrame(s);
  drawText(s, ScreenText{4, 2, kHeading, ColorRole::Frame});
  showCursor(s, false);
  CheckReport report;
  const bool read = runExchangeStep(s, Location::CheckReadDrive, kHeading, [&] {
    report = checkDrive(readDataDrive(s.platform.storage, s.files.dataDrive, [&](auto name) {
      showProgress(s, kReadingRow, std::string(kReading) + std::string(name));
    }));
  });
  if (!read) return Next::GraphingMenu;
  std::vector<std::string> lines = checkReportLines(report);
  if (report.findings.empty()) lines.insert(lines.begin(), std::string(kAllHold));
  showPages(s, kHeading, screenLines(lines), false);
  return Next::GraphingMenu;
}

}  // namespace qb
