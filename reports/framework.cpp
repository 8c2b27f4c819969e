// The report machinery. The scan reads the open transaction file once from record 2; the
// pager counts lines, writes headings and prompts, and keeps one page-table entry per screen
// page (the record after which the page starts and the running balance there), so paging back
// reads the records of the page again instead of keeping output in memory. Amounts are added
// to the totals only for records above highestRecordTotalled, so reading a page again never
// counts it twice.
#include "reports/framework.h"

#include <string>
#include <string_view>

#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/layouts.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "reports/channel.h"
#include "reports/register_report.h"

namespace qb {
namespace {

// ---- the report range form
constexpr std::string_view kRangeHeading = "PRINT ACCOUNT TRANSACTIONS BETWEEN:";
constexpr std::string_view kStartDateTemplate = "Start date: ##/##/##  [MM/DD/YY]";
constexpr std::string_view kEndDateTemplate = "End date:   ##/##/##";
constexpr std::string_view kPrintOption = "Select Print Option:  [S]";
constexpr std::string_view kDestinationChoices = "[D]isk, [P]rinter, or [S]creen";
constexpr std::string_view kPrinterPort = "Select printer port:  [1]";
constexpr std::string_view kFileNamePrompt = "Enter Disk File Name: [        ]";
constexpr int kFormColumn = 29;
constexpr int kHeadingRow = 8, kStartRow = 10, kEndRow = 11, kOptionRow = 14, kChoicesRow = 16,
              kPortRow = 18;
constexpr int kOptionField = 7, kPortField = 8;
constexpr std::string_view kScreenDestination = "SCRN:";
constexpr std::string_view kReportFileSuffix = ".QWP";

// ---- page heading
constexpr std::string_view kTitleTemplate =
    "##_/##_/##           \\                                           \\      ##_/##_/##&&";
constexpr char kScreenRule = '\xCD';  // ═
constexpr char kPaperRule = '-';
constexpr size_t kRuleLength = 79;

// ---- end-of-page prompt
constexpr std::string_view kNextPagePrompt = " PgDn for next page";
constexpr std::string_view kSummaryPrompt = " Press ENTER for summary";
constexpr std::string_view kDonePrompt = " Done. Home for Main Menu";
constexpr std::string_view kSubmenuPrompt = ", Esc for submenu  ";
constexpr std::string_view kPreviousPagePrompt = ", PgUp for previous page";
constexpr int kPromptRow = 24;

bool isRegisterCode(const Session& s) {
  return s.report.reportCode == "R" || s.report.reportCode == "I";
}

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
  writeAt(s, kHeadingRow, kFormColumn, kRangeHeading);
  locate(s, kStartRow, kFormColumn);
  writeText(s, formatTemplate(kStartDateTemplate,
                              {int{range.startMonth}, int{range.startDay}, int{range.startYear}}));
  locate(s, kEndRow, kFormColumn);
  writeText(s, formatTemplate(kEndDateTemplate,
                              {int{range.endMonth}, int{range.endDay}, int{range.endYear}}));
  writeAt(s, kOptionRow, kFormColumn, kPrintOption);
  writeAt(s, kChoicesRow, kFormColumn, kDestinationChoices);
  writeAt(s, kPortRow, kFormColumn, kPrinterPort);
}

// Runs the checks in order until all pass; each failure re-edits its field and starts over.
// False for Esc.
bool checkRangeForm(Session& s) {
  const auto& v = s.editor.fieldValue;
  for (;;) {
    if (v[1] == kEscMarker) return false;
    // After Home, PgUp or PgDn the fields keep what an earlier form left, possibly nothing.
    const std::string option = v[kOptionField].empty() ? "" : upperFirst(v[kOptionField]);
    if (option != "P" && option != "S" && option != "D") {
      reEditField(s, kOptionField);
      continue;
    }
    if (v[kPortField] != "1" && v[kPortField] != "2" && v[kPortField] != "3") {
      reEditField(s, kPortField);
      continue;
    }
    validateDateFields(s, 1, 2, 3);
    if (s.editor.currentField != 0) continue;
    validateDateFields(s, 4, 5, 6);
    if (s.editor.currentField != 0) continue;
    return true;
  }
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
  padToPageEnd(s);
  printPageHeading(s);
}

// The end-of-page prompt and its answers (from the choice of the prompt on). Returns with the
// scan to go on (next page, or back), or with exitChoice set and the scan to end.
void pagePrompt(Session& s) {
  ReportState& r = s.report;
  const bool screen = channelIsScreen(s);
  const bool atLast = atLastTransaction(s);
  bool totalsPage = atLast && isRegisterCode(s) && (r.reportMode == "A" || !screen);
  for (;;) {
    useTextColors(s);
    if (totalsPage) {
      showTotalsPage(s);  // ends with its own first piece of the prompt
      useTextColors(s);
    } else {
      locate(s, kPromptRow, 1);
      writeText(s, !atLast ? kNextPagePrompt : isRegisterCode(s) ? kSummaryPrompt : kDonePrompt);
    }
    writeText(s, kSubmenuPrompt);
    if (screen) {
      locate(s, s.platform.screen.cursorRow, s.platform.screen.cursorColumn - 2);
      writeText(s, kPreviousPagePrompt);
    }
    // Whatever the report has written so far is in the file before the user is asked.
    flushReportChannel(s, true);

    for (;;) {
      editForm(s, kReportPagePromptLayout);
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
      if (isRegisterCode(s)) break;  // the totals page (again)
      // Other reports: the prompt stays and waits for another answer.
    }
    totalsPage = true;
  }
}

}  // namespace

// ------------------------------------------------------------------ the range form

bool askReportRange(Session& s) {
  ReportState& r = s.report;
  drawRangeForm(s);
  editForm(s, kReportRangeLayout);
  r.linesOnPage = 100;
  if (!checkRangeForm(s)) return false;

  const auto& v = s.editor.fieldValue;
  r.range.startMonth = integerFromText(v[1]);
  r.range.startDay = integerFromText(v[2]);
  r.range.startYear = integerFromText(v[3]);
  r.range.endMonth = integerFromText(v[4]);
  r.range.endDay = integerFromText(v[5]);
  r.range.endYear = integerFromText(v[6]);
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

  std::string destination;
  const std::string option = upperFirst(v[kOptionField]);
  if (option == "S") {
    destination = std::string(kScreenDestination);
  } else if (option == "P") {
    destination = "LPT" + v[kPortField] + ":";
  } else {
    r.lineEnd = "\r\n";
    writeAt(s, kPortRow, kFormColumn, kFileNamePrompt);
    s.editor.fileNameMode = true;
    try {
      editForm(s, kReportFileNameLayout);
    } catch (...) {
      s.editor.fileNameMode = false;
      throw;
    }
    s.editor.fileNameMode = false;
    if (v[1] == kEscMarker) return false;
    destination = dataFileName(s, trimRight(v[1]) + std::string(kReportFileSuffix));
  }
  openReportChannel(s, destination);
  return true;
}

// ------------------------------------------------------------------ scan

void readReportRecord(Session& s, int n) {
  runStep(s, Location::ReportScan, [&] { readTransaction(s, n); });
  s.report.currentDateKey = recordDateKey(s);
}

bool recordInPeriod(const Session& s) {
  const ReportState& r = s.report;
  return r.rangeStartKey <= r.currentDateKey && r.currentDateKey <= r.rangeEndKey;
}

void clearTotals(Session& s) {
  for (int slot = 1; slot <= 99; ++slot) s.report.reportTotals[static_cast<size_t>(slot)] = 0.0;
}

void startReportScan(Session& s, bool heading) {
  ReportState& r = s.report;
  r.currentRecordNumber = 1;
  // Taken before the first heading, which decides on it whether column headings follow.
  r.lastTransaction = s.files.nextRecord - 1;
  if (heading) printPageHeading(s);
}

Next scanReport(Session& s, const std::function<void()>& handleRecord) {
  ReportState& r = s.report;
  try {
    for (;;) {
      for (++r.currentRecordNumber; r.currentRecordNumber <= r.lastTransaction;
           ++r.currentRecordNumber) {
        readReportRecord(s, r.currentRecordNumber);
        handleRecord();
        r.previousBalance = r.runningBalance;
      }
      if (const std::optional<Next> next = finishReport(s)) return *next;
    }
  } catch (...) {
    flushReportChannelQuietly(s);
    throw;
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
    lines.append(r.columnHeading1).append(r.lineEnd);
    lines.append(r.columnHeading2).append(r.lineEnd);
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

void writeReportLine(Session& s, const std::vector<TemplateItem>& items) {
  channelWrite(s, formatTemplate(s.report.lineTemplate, items));
  channelEndLine(s);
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
  if (r.exitChoice == ExitChoice::MainMenu) return Next::MainMenu;
  return r.reportCode == "I" ? Next::InvestmentMenu : Next::ReportsMenu;
}

}  // namespace qb
