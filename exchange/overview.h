// The overview page: the books of a data drive as one HTML page that needs nothing else. The
// checking accounts with their balances and the investment accounts with what they hold, the
// five charts of the period (inline SVG, as the graphing program writes them), the bills
// overdue and due within 30 days, and each checking account's register of the period with its
// account summary.
//
// Every figure is the program's own: the balances are the headers', the holdings and the chart
// figures come from the chart series (the summaries' adding rules), and the registers run
// their balances and totals by the register report's rules (foundation/files/register_totals.h)
// from record 2 whatever the period, so the first line of a period shows the balance at that
// date. Amounts are written as the register report writes money; the texts of the files are
// code page 437, written as Unicode with markup characters escaped, so no name can become
// markup.
//
// The page holds no script and loads nothing: its style is inline, its Content-Security-Policy
// forbids scripts and every outside load, and it follows the reader's light or dark scheme and
// prints in black on white, a section to a page.
#pragma once

#include <optional>
#include <string>

#include "exchange/drive_files.h"
#include "foundation/session.h"

namespace qb {

struct OverviewOptions {
  ReportRange range;  // of the charts and the registers
  int account = 1;    // the checking account of the charts
  DateValue today;    // two-digit year, as the program compares bill dates
};

// The twelve months up to the last month that holds a live record of any checking file: from
// the first day of the first to the last day of the last; none when no file holds a record.
std::optional<ReportRange> lastTwelveMonths(const DriveFiles& drive);

// The page. `files` reads the same drive as `drive` (exchange/drive_storage.h) for the charts;
// raises what the record module raises.
std::string overviewPage(const DriveFiles& drive, FileState& files, const OverviewOptions& options);

}  // namespace qb
