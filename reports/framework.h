// The machinery every list report runs on: the report range form, the record scan, page
// headings and page filling, the end-of-page prompt with its paging keys, and the page table
// that lets the user page back on the screen by reading the records again.
//
// A report sets its definition in s.report (lineTemplate, reportCode, reportTitle, the two
// column headings, reportMode), then:
//
//   if (!askReportRange(s)) return Next::MainMenu;
//   clearTotals(s);                      // when it adds up amounts
//   startReportScan(s, /*heading=*/true);
//   return scanReport(s, [&] { ... decide on s.files.currentRecord, writeReportLine ... });
//
// The record handler lists a record with writeReportLine; a record that is not listed must
// call endOfPage when it is the last transaction (s.report.currentRecordNumber >=
// s.report.lastTransaction), so the last page always ends with its prompt.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "foundation/navigation.h"
#include "foundation/session.h"
#include "foundation/templates.h"

namespace qb {

// Lines of a list page on the screen and on paper, and where page filling stops.
inline constexpr int kScreenPageLines = 17;
inline constexpr int kPaperPageLines = 50;
inline constexpr int kPaperPadLimit = 60;

// The period and destination form. False when the user left with Esc (on the form or at the
// disk file name): the report then goes to the main menu. True when the range is set, the
// keys are computed and the channel is open.
bool askReportRange(Session& s);

// Record n of the open transaction file into s.files.currentRecord, with its date key in
// s.report.currentDateKey.
void readReportRecord(Session& s, int n);
bool recordInPeriod(const Session& s);  // the record last read, by its date key

void clearTotals(Session& s);  // slots 1-99

// currentRecordNumber = 1 and lastTransaction from the open file; then the first page
// heading when `heading` is set (a file without transactions leaves for the checking-account
// menu there).
void startReportScan(Session& s, bool heading);

// The page heading: title line, empty line, and (before the last transaction) the column
// headings and the rule. On paper the page before it is filled up first. A file without
// transactions ends the report at once (Unwind to the checking-account menu).
void printPageHeading(Session& s);
// The title line with the period and reportTitle, followed by two lineEnds.
void printTitleLine(Session& s);
// Screen: cleared. Paper: one lineEnd for each count from linesOnPage up to 60.
void padToPageEnd(Session& s);

// Writes `items` through lineTemplate, ends the line with the channel's line end and does the
// line bookkeeping (afterReportLine).
void writeReportLine(Session& s, const std::vector<TemplateItem>& items);
void afterReportLine(Session& s);

// Records the page in the page table and gives the end-of-page prompt with its answers.
void endOfPage(Session& s);

// Records currentRecordNumber + 1 to lastTransaction, each read and handed to handleRecord,
// then finishReport. Paging back from the last prompt starts the records again from the page
// chosen. Returns where the program goes next. Output still gathered for a disk file is
// written when a failure or the end of the keys leaves the report.
Next scanReport(Session& s, const std::function<void()>& handleRecord);

// The end of the scan: the end-of-report prompt when none was given yet, then the next
// screen. Empty when the user paged back from that prompt and the scan has to go on.
std::optional<Next> finishReport(Session& s);

}  // namespace qb
