// The end of a group summary and its totals listing. The listing is written through the report
// channel; on the screen it places each line itself and pages by itself (38 names on the first
// page under the title and the rule, 40 on each later one), on printer and disk it runs
// without page breaks while the screen shows "Writing".
#include "foundation/reporting/totals_listing.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/values/locations.h"
#include "foundation/files/group_totals.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

constexpr std::string_view kTitleTemplate =
    "##_/##_/##        \\                                             \\      ##_/##_/##&&";
constexpr std::string_view kEntryTemplate = "\\\\ \\                   \\  $########.##&";
constexpr size_t kRuleLength = 78;
constexpr std::string_view kGrandTotalMark = "**";
constexpr std::string_view kGrandTotalName = "Grand Total";

constexpr ScreenText kWritingNotice{24, 5, "Writing"};
constexpr ScreenText kNextPagePrompt{24, 1, "PRESS ENTER FOR NEXT PAGE"};
constexpr ScreenText kClosingPrompt{24, 5, "Press Home for Main Menu, Esc for Sub Menu"};
constexpr int kNextPageNumbers[] = {1, 24, 26, 26};
const Form kNextPageForm = formFromNumbers<kNextPageNumbers>();
constexpr int kClosingNumbers[] = {1, 24, 1, 1};
const Form kClosingForm = formFromNumbers<kClosingNumbers>();

// Screen pages: the listing starts on row 3; a page ends after each 40th name record.
constexpr int kFirstListingRow = 3;
constexpr int kRecordsPerPage = 40;
constexpr int kLastBlankedRow = 24;
constexpr int kBlankWidth = 79;

// Records 3 to 101 hold names 1 to 99.
constexpr int kHighestNextNameRecord = kHighestGroup + 3;

// What a group summary adds up besides the report totals: the summary's own values.
struct GroupSummaryState {
  std::array<double, 100> openingBudget{};  // by group number 0-99; slot 0 is never listed
  double grandTotal = 0.0;
};

std::string twoCharacterNumber(int n) {
  std::string digits = std::to_string(n);
  return digits.size() < 2 ? " " + digits : digits;
}

void writeTitle(Session& s) {
  const ReportState& r = s.report;
  channelWrite(
      s, formatTemplate(kTitleTemplate,
                        {int{r.range.startMonth}, int{r.range.startDay}, int{r.range.startYear},
                         r.reportTitle, int{r.range.endMonth}, int{r.range.endDay},
                         int{r.range.endYear}, r.lineEnd, std::string(kRuleLength, '-')}));
  channelEndLine(s);
}

// Any answer that ends the field goes on to the next page: the listing cannot be left here.
void nextScreenPage(Session& s) {
  writeAt(s, kNextPagePrompt);
  editForm(s, kNextPageForm);
  const std::string blank(kBlankWidth, ' ');
  for (int row = kFirstListingRow; row <= kLastBlankedRow; ++row) writeAt(s, row, 1, blank);
  showCursor(s, false);
  locate(s, kFirstListingRow, 1);
  s.report.linesOnPage = kFirstListingRow;
}

}  // namespace

void addToGroupTotal(Session& s, int group, double amount) {
  if (groupCounted(group)) s.report.reportTotals[static_cast<size_t>(group)] += amount;
}

void setOpeningBudget(Session& s, int group, double amount) {
  if (groupCounted(group)) {
    reportValues<GroupSummaryState>(s).openingBudget[static_cast<size_t>(group)] = amount;
  }
}

void applyGroupAddition(Session& s, const GroupAddition& addition) {
  switch (addition.kind) {
    case GroupAddition::Kind::None:
      return;
    case GroupAddition::Kind::Total:
      addToGroupTotal(s, addition.group, addition.amount);
      return;
    case GroupAddition::Kind::OpeningBudget:
      setOpeningBudget(s, addition.group, addition.amount);
      return;
  }
}

void startGroupSummary(Session& s) { startReportValues<GroupSummaryState>(s); }

int listedNameRecords(Session& s) {
  std::string first;
  runStep(s, Location::TotalsListingReadNames, [&] { first = readNameRecord(s.files, 1); });
  if (first.size() < kNameRecordSize) return 0;
  const int next = int16At(reinterpret_cast<const uint8_t*>(first.data()), names::nextNameRecord);
  return std::min(next, kHighestNextNameRecord);
}

Next endGroupSummary(Session& s) {
  const ReportDefinition& report = currentReport(s);
  ReportState& r = s.report;
  GroupSummaryState& summary = reportValues<GroupSummaryState>(s);
  if (report.openFiles != nullptr) report.openFiles(s);
  const int nextNameRecord = listedNameRecords(s);
  for (int group = 1; group <= nextNameRecord - 3; ++group) {
    double& total = r.reportTotals[static_cast<size_t>(group)];
    total += summary.openingBudget[static_cast<size_t>(group)];
    summary.grandTotal += total;
  }
  clearScreen(s);
  r.linesOnPage = kFirstListingRow;
  const ListingAnswer answer = writeTotalsListing(s, nextNameRecord);
  return answer == ListingAnswer::Esc ? report.returnTo : Next::MainMenu;
}

ListingAnswer writeTotalsListing(Session& s, int nextNameRecord) {
  ReportState& r = s.report;
  const bool screen = channelIsScreen(s);
  writeTitle(s);
  if (!screen) writeAt(s, kWritingNotice);

  if (nextNameRecord >= kFirstNameRecord) {
    for (int record = kFirstNameRecord; record < nextNameRecord; ++record) {
      std::string name;
      runStep(s, Location::TotalsListingReadNames, [&] { name = readNameRecord(s.files, record); });
      // Odd records stand in the left half of a line, even records end it.
      const bool left = record % 2 == 1;
      if (screen && left) {
        locate(s, r.linesOnPage, 1);
        r.linesOnPage += 1;
      }
      const int number = record - 2;
      channelWrite(s, formatTemplate(kEntryTemplate, {twoCharacterNumber(number), name,
                                                      r.reportTotals[static_cast<size_t>(number)],
                                                      left ? std::string("  ") : r.lineEnd}));
      if (screen && record % kRecordsPerPage == 0) nextScreenPage(s);
    }
    // An open left half is closed; after a full line this leaves an empty line.
    channelEndLine(s);
    channelWrite(s, formatTemplate(kEntryTemplate,
                                   {std::string(kGrandTotalMark), std::string(kGrandTotalName),
                                    reportValues<GroupSummaryState>(s).grandTotal}));
    channelEndLine(s);
  }

  endPrinterJob(s);  // the listing is complete: a failed print job shows before the prompt
  writeAt(s, kClosingPrompt);
  // The whole listing is in the file before the user is asked.
  flushReportChannel(s, true);
  const EditEnd end = editForm(s, kClosingForm);
  if (endedWithEsc(end, s.editor.fieldValue)) return ListingAnswer::Esc;
  if (end == EditEnd::Home || s.editor.fieldValue[1] == kHomeMarker) return ListingAnswer::Home;
  return ListingAnswer::Other;
}

}  // namespace qb
