// The one-group list. Before the range form the user picks the group on a screen of its own
// (0 or nothing shows the next page of group names; a number that names no group is asked for
// again); the group's name completes the title of every page.
//
// The list shows the group's credits, checks, withdrawals and cash purchases of the period,
// the total starting at zero: credits add, spending subtracts. In its budget form it also
// shows the group's budget amounts (added), and the latest budget dated on or before the
// start date opens the list: it is held back while the file is read and listed, with its own
// record number and date, ahead of the first line of the period, after which the scan goes on
// with the record that brought it up. A group with nothing in the period lists no line at
// all. Paging back to the first page forgets the held budget, so the page is built again with
// its opening line and the same totals.
#include "reports/group_list.h"

#include <optional>
#include <string>
#include <string_view>

#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/kinds.h"
#include "foundation/kit/lists.h"
#include "foundation/values/locations.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"

namespace qb {
namespace {

// The group being listed and where its opening budget line stands: the report's own values.
struct GroupListState {
  int16_t group = 0;
  int openingBudgetRecord = 0;  // latest budget on or before the start date; 0: none yet
  int resumeRecord = 0;         // where the scan goes on after the opening line; 0: none
  bool openingShown = false;    // the opening line has been dealt with
};

// ---- the group choice
constexpr ScreenText kDetailHeading{5, 29, "DETAILED PURCHASES FOR ONE GROUP"};
constexpr ScreenText kBudgetHeading{5, 29, "BUDGET - DETAILED PURCHASES FOR ONE GROUP"};
constexpr ScreenText kChoicePrompt{8, 29, "[  ] SELECT A GROUP, PRESS ENTER"};

enum class ChoiceField { Group = 1 };
constexpr int kChoiceNumbers[] = {1, 8, 30, 31};
const Form kChoiceForm = formFromNumbers<kChoiceNumbers>();

// ---- the list
constexpr std::string_view kLineTemplate =
    "####  ##_/##_/##  \\     \\ ! \\                       \\ $$######.## $$#######.##";
constexpr std::string_view kDetailTitle = "LIST OF PURCHASES FOR: ";
constexpr std::string_view kBudgetTitle = "BUDGET DETAILS FOR: ";
constexpr std::string_view kHeading1 =
    " REC  TRANSA'N  CHECK   T        REMARKS              TRANSAC'N      TOTAL $";
constexpr std::string_view kHeading2 =
    " NO.    DATE     NO.    X                               AMOUNT";
constexpr std::string_view kDetailKinds = "PCWR";   // budget amounts never listed nor counted
constexpr std::string_view kBudgetKinds = "BPCWR";  // budget amounts counted

// The group choice screen; the chosen group's name is added to the title. Esc leads back to
// the reports menu.
std::optional<Next> chooseGroup(Session& s) {
  drawFrame(s);
  const ScreenText& heading = currentReport(s).budgetMode ? kBudgetHeading : kDetailHeading;
  drawText(s, heading);
  drawText(s, kChoicePrompt);
  showPurchaseGroups(s);
  int16_t group = 0;
  for (;;) {
    const EditEnd end = editForm(s, kChoiceForm);
    if (endedWithEsc(end, s.editor.fieldValue)) return Next::ReportsMenu;
    // Read as a whole number, so a fraction never selects part of a name record.
    group = integerFromText(fieldText(s.editor.fieldValue, ChoiceField::Group));
    if (group == 0) {
      showPurchaseGroups(s);
      continue;
    }
    // Group g is record g + 2 of the names file; records below nameCount hold names.
    if (group > 0 && group <= s.files.nameCount - 3) break;
  }
  startReportValues<GroupListState>(s).group = group;
  std::string name;
  runStep(s, Location::GroupListReadName, [&] { name = readNameRecord(s.files, group + 2); });
  s.report.reportTitle += name;
  return std::nullopt;
}

void forgetOpeningBudget(Session& s) {
  GroupListState& g = reportValues<GroupListState>(s);
  g.openingBudgetRecord = 0;
  g.resumeRecord = 0;
  g.openingShown = false;
}

void handleGroupRecord(Session& s) {
  ReportState& r = s.report;
  GroupListState& g = reportValues<GroupListState>(s);
  const TransactionRecord& record = s.files.currentRecord;
  const TransactionKind* kind = findKind(record.kind);
  if (record.group != g.group || kind == nullptr || !kindListed(s)) {
    skipReportRecord(s);
    return;
  }
  if (currentReport(s).budgetMode && !g.openingShown && kind->letter == 'B' &&
      r.currentDateKey <= r.rangeStartKey) {
    g.openingBudgetRecord = r.currentRecordNumber;  // a later one replaces it
    skipReportRecord(s);
    return;
  }
  if (!recordInPeriod(s)) {
    skipReportRecord(s);
    return;
  }
  if (g.openingBudgetRecord != 0) {
    // The held budget is listed first, under its own record number.
    g.resumeRecord = r.currentRecordNumber;
    r.currentRecordNumber = g.openingBudgetRecord;
    g.openingBudgetRecord = 0;
    g.openingShown = true;
    readReportRecord(s, r.currentRecordNumber);
    kind = findKind(record.kind);
  }
  r.runningBalance += signedAmount(kind->groupEffect, record.amount);
  const int listedRecord = r.currentRecordNumber;
  writeReportLine(s, {listedRecord - 1, int{record.month}, int{record.day}, int{record.year},
                      checkColumn(record), blankIfN(record.taxFlag), record.remarks, record.amount,
                      r.runningBalance});
  if (g.resumeRecord != 0) {
    // Unless the page prompt has moved the scan (back, or out), it goes on with the record
    // that brought the opening line up.
    if (r.currentRecordNumber == listedRecord) r.currentRecordNumber = g.resumeRecord - 1;
    g.resumeRecord = 0;
  }
}

constexpr ReportDefinition groupList(std::string_view title, std::string_view kinds,
                                     bool budgetMode) {
  return ReportDefinition{
      .title = title,
      .titleWithAccountName = false,
      .columnHeading1 = kHeading1,
      .columnHeading2 = kHeading2,
      .lineTemplate = kLineTemplate,
      .totalsLabels = {},
      .handleRecord = handleGroupRecord,
      .endPage = {},
      .returnTo = Next::ReportsMenu,
      .listedKinds = kinds,
      .budgetMode = budgetMode,
      .prepare = chooseGroup,
      .atFirstPage = forgetOpeningBudget,
  };
}

}  // namespace

const ReportDefinition kGroupDetailReport = groupList(kDetailTitle, kDetailKinds, false);
const ReportDefinition kBudgetDetailReport = groupList(kBudgetTitle, kBudgetKinds, true);

}  // namespace qb
