// The machinery every list report runs on: the report range form, the record scan, page
// headings and page filling, the end-of-page prompt with its paging keys, and the page table
// that lets the user page back on the screen by reading the records again.
//
// A report is one constant ReportDefinition handed to runReport; the framework knows no report
// by name. The definition's line function decides on each record (s.files.currentRecord) and
// lists it with writeReportLine; a record it does not list must call endOfPage when it is the
// last transaction (s.report.currentRecordNumber >= s.report.lastTransaction), so the last page
// always ends with its prompt. What a report keeps for its run (the group it lists, the
// account it reports on) is a type of its own file, held for the run in s.report.values and
// read back with reportValues.
//
// A report runs: its files opened, its own questions asked (such as which group), the range
// form, the totals cleared, then either the paged scan (headings, line function, prompts,
// end page) or, for a report without pages, the scan that only adds up (each record's summed
// fields to the definition's addRecord) and one end that writes the whole report. However it
// ends, its closing step runs last.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/kit/form.h"
#include "foundation/kit/navigation.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/session.h"
#include "foundation/values/templates.h"

namespace qb {

// How a report ends.
struct EndPage {
  // Writes the totals page that follows the last line and the start of its prompt; nullptr
  // for a report that ends with " Done. Home for Main Menu" under its last line.
  void (*showTotals)(Session& s) = nullptr;
  // A report without pages: the scan writes nothing (no heading, no prompt) and hands each
  // record's summed fields with its date key to addRecord in place of the line function (no
  // record is unpacked); afterwards writeUnpaged writes the whole report, asks its closing
  // question and says where the program goes.
  void (*addRecord)(Session& s, const SummedFields& record, float dateKey) = nullptr;
  Next (*writeUnpaged)(Session& s) = nullptr;
};

struct ReportDefinition {
  std::string_view title;           // on the title line of every page
  bool titleWithAccountName;        // the active account's name follows the title
  std::string_view columnHeading1;  // the two heading lines over the columns
  std::string_view columnHeading2;
  std::string_view lineTemplate;                 // one listed record
  std::array<std::string_view, 6> totalsLabels;  // the rows of the totals page
  void (*handleRecord)(Session& s);              // lists s.files.currentRecord (paged reports)
  EndPage endPage;
  Next returnTo;  // the menu Esc at the last prompt goes to
  // Report options the line function reads.
  bool summaryOnly = false;           // nothing is listed: the totals page alone
  std::string_view listedKinds = {};  // only these kinds are listed; empty: every kind
  bool budgetMode = false;  // budget amounts count, opened by the budget before the period

  // Steps of the reports that have them; nullptr for none.
  // Makes the files the report reads the open ones, before anything is shown.
  void (*openFiles)(Session& s) = nullptr;
  // Asks what the report needs before the range form and may add to s.report.reportTitle
  // (set from `title` already). A value leaves the report for that screen.
  std::optional<Next> (*prepare)(Session& s) = nullptr;
  // The scan is about to start on its first page: before the first record, and again when
  // the user pages back to the first page.
  void (*atFirstPage)(Session& s) = nullptr;
  // The last step, however the report ends (also when it leaves for a menu at once).
  void (*afterReport)(Session& s) = nullptr;
  // Shown on the range form's screen while a report without pages reads the file.
  ScreenText scanNotice{0, 0, ""};
};

// Runs the report: its files and its own questions, the range form, the totals cleared, the
// first heading (none for a summary alone or a report without pages), the scan with the
// definition's line function, its end and its closing step. Returns where the program goes
// next. `values` become the report's own values (reportValues) before its first step: what
// its caller chose for it, or nothing for a report whose steps start them.
Next runReport(Session& s, const ReportDefinition& report, std::any values = {});

// The definition of the report running.
const ReportDefinition& currentReport(const Session& s);

// The running report's own values: one value of a type only the report's file knows, which
// its caller handed to runReport or its steps started with startReportValues. A report reads
// only its own, so asking for another type is a program fault (Failure 5).
[[noreturn]] void failReportValues();
template <class Values>
Values& reportValues(Session& s) {
  Values* values = std::any_cast<Values>(&s.report.values);
  if (values == nullptr) failReportValues();
  return *values;
}
// Starts the running report's own values afresh, as a Values{}, and returns them.
template <class Values>
Values& startReportValues(Session& s) {
  return s.report.values.emplace<Values>();
}

// Lines of a list page on the screen and on paper, and where page filling stops.
inline constexpr int kScreenPageLines = 17;
inline constexpr int kPaperPageLines = 50;
inline constexpr int kPaperPadLimit = 60;

// The period and destination form. False when the user left with Esc (on the form or at the
// disk file name): the report then goes to the main menu. True when the range is set, the
// keys are computed and the channel is open. A disk file is named with `diskSuffix`: reports
// are NAME.QWP, charts NAME.SVG.
bool askReportRange(Session& s, std::string_view diskSuffix = kReportFileSuffix);

// Record n of the open transaction file into s.files.currentRecord, with its date key in
// s.report.currentDateKey. The records up to lastTransaction are read ahead in runs, so a scan
// costs few reads; the run is forgotten whenever a report or a scan starts.
void readReportRecord(Session& s, int n);
// Drops the records read ahead, for a scan that must see the file as it now is.
void forgetScanRun(Session& s);
bool recordInPeriod(const Session& s);  // the record last read, by its date key
// The record last read is of a kind the report lists (its listedKinds, or any kind).
bool kindListed(const Session& s);
// A record the report does not list: the last page still ends with its prompt when it is the
// last transaction.
void skipReportRecord(Session& s);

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

// Writes `items` through the line template, ends the line with the channel's line end and does the
// line bookkeeping (afterReportLine).
void writeReportLine(Session& s, std::initializer_list<TemplateItem> items);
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

// The computed rows of the totals page in both banks: slot 3 = slot 1 + slot 2 and slot 8 =
// slot 3 - slot 6 - slot 5 + slot 4, and the same eight slots up.
void completeTotals(Session& s);

// The totals page after the last line: the title line where the page needs one, its heading,
// six rows of the report's totalsLabels with the period slots 3-8 and the account slots 11-16,
// and the start of the " Done. Home for Main Menu" prompt.
void writeTotalsPage(Session& s);

}  // namespace qb
