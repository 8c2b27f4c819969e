// The report machinery. The scan reads the open transaction file once from record 2, a few
// thousand records at a read; the pager counts lines, writes headings and prompts, and keeps
// one page-table entry per screen page (the record after which the page starts and the running
// balance there), so paging back reads the records of the page again instead of keeping output
// in memory. Amounts are added to the totals only for records above highestRecordTotalled, so
// reading a page again never counts it twice. Every line of a report has the same template,
// which is read once and kept with the report state.
#include "foundation/reporting/report_framework.h"

#include <algorithm>
#include <any>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/files/register_totals.h"
#include "foundation/files/scope_guard.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/values/dates.h"
#include "foundation/values/locations.h"

namespace qb {
namespace {

// ---- the report range form
enum class RangeField {
  StartMonth = 1,
  StartDay,
  StartYear,
  EndMonth,
  EndDay,
  EndYear,
  Option,
  Port
};
constexpr int kRangeNumbers[] = {8,  10, 41, 42, 10, 44, 45, 10, 47, 48, 11, 41, 42,
                                 11, 44, 45, 11, 47, 48, 14, 52, 52, 18, 52, 52};
const Form kRangeForm = formFromNumbers<kRangeNumbers>();
constexpr int kFileNameNumbers[] = {1, 18, 52, 59};
const Form kFileNameForm = formFromNumbers<kFileNameNumbers>(/*fileNameMode=*/true);

constexpr ScreenText kRangeTexts[] = {
    {8, 29, "PRINT ACCOUNT TRANSACTIONS BETWEEN:"},
    {14, 29, "Select Print Option:  [S]"},
    {16, 29, "[D]isk, [P]rinter, or [S]creen"},
    {18, 29, "Select printer port:  [1]"},
};
constexpr ScreenText kFileNamePrompt{18, 29, "Enter Disk File Name: [        ]"};
constexpr std::string_view kStartDateTemplate = "Start date: ##/##/##  [MM/DD/YY]";
constexpr std::string_view kEndDateTemplate = "End date:   ##/##/##";
constexpr int kStartRow = 10, kEndRow = 11, kDateColumn = 29;

// ---- page heading
constexpr std::string_view kTitleTemplate =
    "##_/##_/##           \\                                           \\      ##_/##_/##&&";
constexpr char kScreenRule = '\xCD';  // ═
constexpr char kPaperRule = '-';
constexpr size_t kRuleLength = 79;

// ---- totals page
constexpr std::string_view kTotalsHeading =
    "TRANSACTION TYPE   TOTAL FOR PERIOD    TOTAL FOR ACCOUNT";
constexpr std::string_view kTotalsRowTemplate =
    "\\              \\    $########.##        $########.##";
constexpr int kTotalsColumn = 12;

// ---- scan
// Records read in one go by the scan (about 188 KB): a read this large is served whole, not
// through the storage's smaller read-ahead block.
constexpr int kScanRunRecords = 4096;

// ---- end-of-page prompt
constexpr std::string_view kNextPagePrompt = " PgDn for next page";
constexpr std::string_view kSummaryPrompt = " Press ENTER for summary";
constexpr std::string_view kDonePrompt = " Done. Home for Main Menu";
constexpr std::string_view kSubmenuPrompt = ", Esc for submenu  ";
constexpr std::string_view kPreviousPagePrompt = ", PgUp for previous page";
constexpr int kPromptRow = 24;
constexpr int kPagePromptNumbers[] = {1, 24, 1, 1};
const Form kPagePromptForm = formFromNumbers<kPagePromptNumbers>();

bool hasTotalsPage(const Session& s) { return currentReport(s).endPage.showTotals != nullptr; }

bool atLastTransaction(const Session& s) {
  return s.report.currentRecordNumber >= s.report.lastTransaction;
}

std::string trimRight(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void drawRangeForm(Session& s) {
  const ReportRange& range = s.report.range;
  drawFrame(s);
  drawTexts(s, kRangeTexts);
  locate(s, kStartRow, kDateColumn);
  writeText(s, formatTemplate(kStartDateTemplate,
                              {int{range.startMonth}, int{range.startDay}, int{range.startYear}}));
  locate(s, kEndRow, kDateColumn);
  writeText(s, formatTemplate(kEndDateTemplate,
                              {int{range.endMonth}, int{range.endDay}, int{range.endYear}}));
}

// The destination, the port, then the two dates.
Verdict checkRange(const FieldTexts& v) {
  using F = RangeField;
  // After Home, PgUp or PgDn the fields keep what an earlier form left, possibly nothing.
  const std::string& optionText = fieldText(v, F::Option);
  const std::string option = optionText.empty() ? "" : upperFirst(optionText);
  if (option != "P" && option != "S" && option != "D") return Verdict::refuse(F::Option);
  const std::string& port = fieldText(v, F::Port);
  if (port != "1" && port != "2" && port != "3") return Verdict::refuse(F::Port);
  if (Verdict start = checkDateFields(v, F::StartMonth, F::StartDay, F::StartYear);
      !start.passed()) {
    return start;
  }
  return checkDateFields(v, F::EndMonth, F::EndDay, F::EndYear);
}

// Entry `index` of the page table, growing the table as the report gets longer.
void ensurePageEntry(ReportState& r, int index) {
  const size_t needed = static_cast<size_t>(index) + 1;
  if (r.pageStartRecord.size() < needed) r.pageStartRecord.resize(needed, 0);
  if (r.pageStartBalance.size() < needed) r.pageStartBalance.resize(needed, 0.0);
}

void nextPage(Session& s) {
  padToPageEnd(s);
  printPageHeading(s);
}

void goBack(Session& s) {
  ReportState& r = s.report;
  // The page just ended has taken an entry already, so its start is two entries down.
  r.pageIndex = r.pageIndex <= 1 ? 0 : r.pageIndex - 2;
  ensurePageEntry(r, r.pageIndex);
  const int start = r.pageStartRecord[static_cast<size_t>(r.pageIndex)];
  r.currentRecordNumber = start == 0 ? 1 : start;
  r.runningBalance = r.pageStartBalance[static_cast<size_t>(r.pageIndex)];
  if (r.pageIndex == 0 && currentReport(s).atFirstPage != nullptr) {
    currentReport(s).atFirstPage(s);
  }
  padToPageEnd(s);
  printPageHeading(s);
}

// The end-of-page prompt and its answers (from the choice of the prompt on). Returns with the
// scan to go on (next page, or back), or with exitChoice set and the scan to end.
void pagePrompt(Session& s) {
  ReportState& r = s.report;
  const bool screen = channelIsScreen(s);
  const bool atLast = atLastTransaction(s);
  bool totalsPage = atLast && hasTotalsPage(s) && (currentReport(s).summaryOnly || !screen);
  for (;;) {
    useTextColors(s);
    if (totalsPage) {
      currentReport(s).endPage.showTotals(s);  // ends with its own first piece of the prompt
      useTextColors(s);
    } else {
      // A print job's end is known before "Done." is shown: a printer that failed it says so
      // here, not at the next key.
      if (atLast && !screen) endPrinterJob(s);
      locate(s, kPromptRow, 1);
      writeText(s, !atLast ? kNextPagePrompt : hasTotalsPage(s) ? kSummaryPrompt : kDonePrompt);
    }
    writeText(s, kSubmenuPrompt);
    if (screen) {
      locate(s, s.platform.screen.cursorRow, s.platform.screen.cursorColumn - 2);
      writeText(s, kPreviousPagePrompt);
    }
    // Whatever the report has written so far is in the file before the user is asked.
    flushReportChannel(s, true);

    for (;;) {
      editForm(s, kPagePromptForm);
      const std::string& answer = s.editor.fieldValue[1];
      if (answer == kHomeMarker) {
        if (!atLast) {
          nextPage(s);
        } else {
          r.exitChoice = ExitChoice::MainMenu;
        }
        return;
      }
      if (answer == kEscMarker) {
        r.exitChoice = ExitChoice::Submenu;
        r.currentRecordNumber = r.lastTransaction;
        return;
      }
      if (answer == kPgUpMarker && screen) {
        goBack(s);
        return;
      }
      if (!atLast) {
        nextPage(s);
        return;
      }
      if (hasTotalsPage(s)) break;  // the totals page (again)
      // Other reports: the prompt stays and waits for another answer.
    }
    totalsPage = true;
  }
}

// Reads the run of records from n (to lastTransaction, at most kScanRunRecords of them) into
// s.report.scanRun. False when the read failed and was passed over: no run is held then.
bool readScanRun(Session& s, int n) {
  ReportState& r = s.report;
  return runStep(s, Location::ReportScan, [&] {
    const int count = std::clamp(r.lastTransaction - n + 1, 1, kScanRunRecords);
    r.scanRunCount = 0;
    r.scanRun.resize(static_cast<size_t>(count) * kTransactionRecordSize);
    readTransactionRun(s.files, n, count, r.scanRun.data());
    r.scanRunFirst = n;
    r.scanRunCount = count;
  });
}

// Every record of the open transaction file through the definition's addRecord, for a report
// without pages, then its end. The records are read in runs and handed over as their summed
// fields, decoded in place; only the last record of each run is unpacked, into currentRecord,
// so the file's records leave the session as readReportRecord leaves them.
Next runUnpaged(Session& s, const ReportDefinition& report) {
  ReportState& r = s.report;
  if (!report.scanNotice.text.empty()) drawText(s, report.scanNotice);
  r.lastTransaction = s.files.nextRecord - 1;
  forgetScanRun(s);
  if (report.atFirstPage != nullptr) report.atFirstPage(s);
  ScopeExit flushOnFailure([&] { flushReportChannelQuietly(s); });
  const auto addRecord = report.endPage.addRecord;
  r.currentRecordNumber = kFirstTransactionRecord;
  while (r.currentRecordNumber <= r.lastTransaction) {
    if (!readScanRun(s, r.currentRecordNumber)) {
      // As in readReportRecord: a record passed over counts as the record before it, and the
      // next one is tried afresh.
      r.currentDateKey = recordDateKey(s.files);
      addRecord(s, summedFieldsOf(s.files.currentRecord), r.currentDateKey);
      ++r.currentRecordNumber;
      continue;
    }
    const uint8_t* record = r.scanRun.data();
    for (int i = 0; i < r.scanRunCount; ++i, ++r.currentRecordNumber) {
      record = r.scanRun.data() + static_cast<size_t>(i) * kTransactionRecordSize;
      const SummedFields fields = summedFieldsAt(record);
      addRecord(s, fields, dateKey(fields.month, fields.day, fields.year));
    }
    unpackRecordInto(record, s.files.currentRecord);
    r.currentDateKey = recordDateKey(s.files);
  }
  const Next next = report.endPage.writeUnpaged(s);
  flushOnFailure.dismiss();
  return next;
}

Next runReportSteps(Session& s, const ReportDefinition& report) {
  ReportState& r = s.report;
  r.definition = &report;
  if (r.lineTemplate.text() != report.lineTemplate)
    r.lineTemplate = CompiledTemplate(report.lineTemplate);
  forgetScanRun(s);
  r.reportTitle = std::string(report.title);
  if (report.titleWithAccountName) r.reportTitle += s.shell.accountName;
  if (report.openFiles != nullptr) report.openFiles(s);
  if (report.prepare != nullptr) {
    if (const std::optional<Next> leave = report.prepare(s)) return *leave;
  }

  if (!askReportRange(s)) return Next::MainMenu;
  clearTotals(s);
  r.highestRecordTotalled = 1;
  if (report.endPage.writeUnpaged != nullptr) return runUnpaged(s, report);
  // A summary alone prints no heading, so nothing would stop it on a file without
  // transactions: it goes back to its menu.
  if (report.summaryOnly && s.files.nextRecord <= kFirstTransactionRecord) return report.returnTo;
  startReportScan(s, !report.summaryOnly);
  if (report.atFirstPage != nullptr) report.atFirstPage(s);
  return scanReport(s, [&] { report.handleRecord(s); });
}

}  // namespace

// ------------------------------------------------------------------ the range form

bool askReportRange(Session& s, std::string_view diskSuffix) {
  using F = RangeField;
  ReportState& r = s.report;
  drawRangeForm(s);
  r.linesOnPage = 100;
  if (runForm(s, FormRun{kRangeForm, checkRange}) == FormEnd::Esc) return false;

  const FieldTexts& v = s.editor.fieldValue;
  r.range.startMonth = integerFromText(fieldText(v, F::StartMonth));
  r.range.startDay = integerFromText(fieldText(v, F::StartDay));
  r.range.startYear = integerFromText(fieldText(v, F::StartYear));
  r.range.endMonth = integerFromText(fieldText(v, F::EndMonth));
  r.range.endDay = integerFromText(fieldText(v, F::EndDay));
  r.range.endYear = integerFromText(fieldText(v, F::EndYear));
  r.rangeStartKey = dateKey(r.range.startMonth, r.range.startDay, r.range.startYear);
  r.rangeEndKey = dateKey(r.range.endMonth, r.range.endDay, r.range.endYear);
  r.runningBalance = 0.0;
  r.previousBalance = 0.0;
  // A report left through a failure never reached its end, where these are reset; without
  // this a later report would take its first page's balance and exit from that one.
  r.firstPageMarked = false;
  r.exitChoice = ExitChoice::None;
  ensurePageEntry(r, 0);
  r.pageStartBalance[0] = 0.0;

  ReportDestination destination;
  const std::string option = upperFirst(fieldText(v, F::Option));
  if (option == "S") {
    destination.kind = ChannelKind::Screen;
  } else if (option == "P") {
    destination.kind = ChannelKind::Printer;
    destination.printerPort = fieldText(v, F::Port)[0] - '0';
  } else {
    r.lineEnd = "\r\n";
    writeAt(s, kFileNamePrompt);
    if (endedWithEsc(editForm(s, kFileNameForm), v)) return false;
    destination.kind = ChannelKind::Disk;
    destination.fileName = dataFileName(s.files, trimRight(v[1]) + std::string(diskSuffix));
  }
  openReportChannel(s, destination);
  return true;
}

Next runReport(Session& s, const ReportDefinition& report, std::any values) {
  s.report.values = std::move(values);
  if (report.afterReport == nullptr) return runReportSteps(s, report);
  Next next = Next::MainMenu;
  try {
    next = runReportSteps(s, report);
  } catch (const Unwind&) {
    // Leaving for a menu at once (a file without transactions) still ends the report.
    report.afterReport(s);
    throw;
  }
  report.afterReport(s);
  return next;
}

const ReportDefinition& currentReport(const Session& s) {
  // Every report runs through runReport, which names it before anything reads it.
  if (s.report.definition == nullptr) throw Failure(code::IllegalFunctionCall);
  return *s.report.definition;
}

void failReportValues() { throw Failure(code::IllegalFunctionCall); }

// ------------------------------------------------------------------ scan

void readReportRecord(Session& s, int n) {
  ReportState& r = s.report;
  if (n < r.scanRunFirst || n >= r.scanRunFirst + r.scanRunCount) {
    // A record that fails to be read (and is passed over) leaves the record before it in
    // currentRecord, as a single read would; the next one is tried afresh.
    if (!readScanRun(s, n)) {
      r.currentDateKey = recordDateKey(s.files);
      return;
    }
  }
  const size_t at = static_cast<size_t>(n - r.scanRunFirst) * kTransactionRecordSize;
  unpackRecordInto(r.scanRun.data() + at, s.files.currentRecord);
  r.currentDateKey = recordDateKey(s.files);
}

void forgetScanRun(Session& s) { s.report.scanRunCount = 0; }

bool recordInPeriod(const Session& s) {
  const ReportState& r = s.report;
  return r.rangeStartKey <= r.currentDateKey && r.currentDateKey <= r.rangeEndKey;
}

bool kindListed(const Session& s) {
  const std::string_view kinds = currentReport(s).listedKinds;
  const std::string& kind = s.files.currentRecord.kind;
  if (kinds.empty()) return true;
  if (kind.empty()) return false;
  // A handful of letters, asked on every record: looked through without a search call.
  return std::any_of(kinds.begin(), kinds.end(), [&](char k) { return k == kind.front(); });
}

void skipReportRecord(Session& s) {
  if (atLastTransaction(s)) endOfPage(s);
}

void clearTotals(Session& s) {
  for (int slot = 1; slot <= 99; ++slot) s.report.reportTotals[static_cast<size_t>(slot)] = 0.0;
}

void startReportScan(Session& s, bool heading) {
  ReportState& r = s.report;
  r.currentRecordNumber = 1;
  forgetScanRun(s);
  // Taken before the first heading, which decides on it whether column headings follow.
  r.lastTransaction = s.files.nextRecord - 1;
  if (heading) printPageHeading(s);
}

Next scanReport(Session& s, const std::function<void()>& handleRecord) {
  ReportState& r = s.report;
  ScopeExit flushOnFailure([&] { flushReportChannelQuietly(s); });
  for (;;) {
    for (++r.currentRecordNumber; r.currentRecordNumber <= r.lastTransaction;
         ++r.currentRecordNumber) {
      readReportRecord(s, r.currentRecordNumber);
      handleRecord();
      r.previousBalance = r.runningBalance;
    }
    if (const std::optional<Next> next = finishReport(s)) {
      flushOnFailure.dismiss();
      return *next;
    }
  }
}

// ------------------------------------------------------------------ pages

void printTitleLine(Session& s) {
  const ReportState& r = s.report;
  channelWrite(s, formatTemplate(kTitleTemplate, {int{r.range.startMonth}, int{r.range.startDay},
                                                  int{r.range.startYear}, r.reportTitle,
                                                  int{r.range.endMonth}, int{r.range.endDay},
                                                  int{r.range.endYear}, r.lineEnd, r.lineEnd}));
}

void printPageHeading(Session& s) {
  ReportState& r = s.report;
  if (s.files.nextRecord <= kFirstTransactionRecord) throw Unwind{Next::CheckingMenu};
  useFrameColors(s);
  char rule = kPaperRule;
  if (channelIsScreen(s)) {
    clearScreen(s);
    rule = kScreenRule;
  } else {
    padToPageEnd(s);
  }
  printTitleLine(s);
  if (r.currentRecordNumber < r.lastTransaction) {
    std::string lines;
    lines.append(currentReport(s).columnHeading1).append(r.lineEnd);
    lines.append(currentReport(s).columnHeading2).append(r.lineEnd);
    lines.append(kRuleLength, rule).append(r.lineEnd);
    channelWrite(s, lines);
  }
  r.linesOnPage = 0;
  useTextColors(s);
}

void padToPageEnd(Session& s) {
  ReportState& r = s.report;
  if (channelIsScreen(s)) {
    clearScreen(s);
    return;
  }
  std::string fill;
  for (int count = r.linesOnPage; count <= kPaperPadLimit; ++count) fill += r.lineEnd;
  if (!fill.empty()) channelWrite(s, fill);
}

void writeReportLine(Session& s, std::initializer_list<TemplateItem> items) {
  // The report's line template, read when the report started.
  channelWriteLine(s, s.report.lineTemplate, std::span(items.begin(), items.size()));
  afterReportLine(s);
}

void afterReportLine(Session& s) {
  ReportState& r = s.report;
  if (r.linesOnPage == 0 && !r.firstPageMarked) {
    ensurePageEntry(r, 0);
    r.pageStartRecord[0] = r.currentRecordNumber - 1;
    r.pageStartBalance[0] = r.previousBalance;
    r.firstPageMarked = true;
    r.exitChoice = ExitChoice::None;
    r.highestRecordTotalled = 1;
  }
  useTextColors(s);
  r.linesOnPage += 1;
  const bool screen = channelIsScreen(s);
  if (!screen && r.linesOnPage == kPaperPageLines) {
    printPageHeading(s);
    return;
  }
  if ((screen && r.linesOnPage == kScreenPageLines) || atLastTransaction(s)) endOfPage(s);
}

void endOfPage(Session& s) {
  ReportState& r = s.report;
  r.pageIndex += 1;
  ensurePageEntry(r, r.pageIndex);
  r.pageStartRecord[static_cast<size_t>(r.pageIndex)] = r.currentRecordNumber;
  r.pageStartBalance[static_cast<size_t>(r.pageIndex)] = r.runningBalance;
  if (r.highestRecordTotalled < r.currentRecordNumber) {
    r.highestRecordTotalled = r.currentRecordNumber;
  }
  pagePrompt(s);
}

std::optional<Next> finishReport(Session& s) {
  ReportState& r = s.report;
  r.linesOnPage = 0;
  r.firstPageMarked = false;
  if (r.exitChoice == ExitChoice::None) {
    pagePrompt(s);
    if (r.exitChoice == ExitChoice::None) return std::nullopt;  // paged back
  }
  flushReportChannel(s, true);
  endPrinterJob(s);  // the report is complete: a spooler can print it now
  if (r.exitChoice == ExitChoice::MainMenu) return Next::MainMenu;
  return currentReport(s).returnTo;
}

// ------------------------------------------------------------------ totals page

void completeTotals(Session& s) { completeRegisterTotals(s.report.reportTotals); }

void writeTotalsPage(Session& s) {
  ReportState& r = s.report;
  const auto& t = r.reportTotals;
  if (r.linesOnPage > 40) padToPageEnd(s);
  r.linesOnPage = 0;
  if (channelIsScreen(s)) {
    clearScreen(s);
    printTitleLine(s);
  } else if (currentReport(s).summaryOnly) {
    printTitleLine(s);
  }

  channelWrite(s, r.lineEnd);
  channelMoveToColumn(s, kTotalsColumn);
  channelWrite(s, kTotalsHeading);
  channelWrite(s, r.lineEnd);
  channelWrite(s, r.lineEnd);
  channelMoveToColumn(s, kTotalsColumn);
  for (size_t row = 0; row < 6; ++row) {
    channelWrite(s, formatTemplate(kTotalsRowTemplate,
                                   {currentReport(s).totalsLabels[row], t[3 + row], t[11 + row]}));
    channelEndLine(s);
    channelMoveToColumn(s, kTotalsColumn);
  }
  channelWrite(s, "\r");
  channelEndLine(s);

  endPrinterJob(s);  // the report is complete, and its job's end shows before "Done."
  locate(s, kPromptRow, 1);
  writeText(s, kDonePrompt);
}

}  // namespace qb
