// Where report text goes: the screen, a parallel printer port or a text file on the data drive.
// Report code writes through these calls only, so one report gives the same characters on
// every destination; only the line ends and the page filling differ.
//
// - Screen: text at the cursor in the current colours; a carriage return, a line feed or the
//   pair moves to column 1 of the next line, and a line end on row 24 scrolls rows 1-24 up.
// - Printer: the bytes go to the port as they are written, each write at once (the port adds
//   the line feed after every carriage return). A report is one print job, ended when the
//   report ends, so a spooler prints it then rather than when the program ends.
// - Disk: the bytes are gathered in memory and handed to the file in large pieces, so a long
//   report costs few system calls; everything gathered reaches the file, in order, before the
//   program waits for a key and when the channel is closed.
//
// Faults of the printer or the file go to the failure handler from here (runStep), so a
// report never sees them: out of paper and a drive that is not ready are retried, the others
// leave for the main menu with the output kept as far as it got.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "foundation/values/locations.h"
#include "foundation/session.h"
#include "foundation/values/templates.h"

namespace qb {

// The name endings of the files on the data drive: NAME.QWP for a report, NAME.SVG for a chart;
// a disk file name is the name typed and one of these.
inline constexpr std::string_view kReportFileSuffix = ".QWP";
inline constexpr std::string_view kChartFileSuffix = ".SVG";

// Closes the previous channel (if any) and opens `destination`: the screen, printer port 1-3,
// or a DOS file name such as "A:JAN.QWP", created empty. A file name without a name before
// ".QWP" is refused as a bad file name.
void openReportChannel(Session& s, const ReportDestination& destination);
// Hands gathered disk output to the file, syncs and closes it; ends a printer's job.
void closeReportChannel(Session& s);
// Ends the print job of a printer channel (the report is complete); the channel stays the
// printer, and the next bytes start a new job. Nothing to do for the others.
void endPrinterJob(Session& s);
// Closes every open output of the run: both data files (as the step `where`) and the report
// channel, a report file left open being completed first.
void closeAllOutputs(Session& s, Location where);

bool channelIsScreen(const Session& s);

void channelWrite(Session& s, std::string_view text);
// `items` through `tmpl`, then the channel's line end: for a disk file straight into the
// gathered output, elsewhere as channelWrite and channelEndLine would write them. When the
// template raises a failure nothing is written.
void channelWriteLine(Session& s, const CompiledTemplate& tmpl,
                      std::span<const TemplateItem> items);
// The channel's own line end: 13, 10 on disk; 13 on the screen and the printer.
void channelEndLine(Session& s);
// From column 1 of the current line: on the screen the cursor moves there, elsewhere spaces
// are written up to it.
void channelMoveToColumn(Session& s, int column);

// Hands gathered disk output to the file; `sync` also makes it durable.
void flushReportChannel(Session& s, bool sync);
// The same without the failure handler, for a report being abandoned by a failure or by the
// end of the key script: whatever can still be written is written and a printer's job is
// ended, errors are dropped.
void flushReportChannelQuietly(Session& s);

}  // namespace qb
