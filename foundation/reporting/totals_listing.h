// The group summaries and the totals listing they end with: one total per name of the open
// names file (purchase groups, or investment accounts), two names to a line, and a grand
// total.
//
// A group summary is a report without pages (foundation/report_framework.h). Its adder is the
// mode's rule: it adds each record of the file into the total of the record's group
// (addToGroupTotal) and, in budget form, keeps each group's opening budget (setOpeningBudget).
// Its end adds the opening budgets in, forms the grand total over the names listed, writes the
// listing and routes the answer to its closing prompt: Esc to the definition's menu, anything
// else to the main menu.
//
// Group numbers index the totals only from 0 to 99; a record of any other group (a damaged or
// foreign file) is counted nowhere. Group 0 (no group) is counted in slot 0, which is neither
// listed nor in the grand total. The names listed come from the names file's own count, read
// once and held to 99 names, so the grand total is always the sum of the totals listed.
#pragma once

#include <string_view>

#include "foundation/files/group_totals.h"
#include "foundation/kit/navigation.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/session.h"

namespace qb {

// What a group summary is, as its caller passes it.
struct GroupSummaryMode {
  std::string_view title;  // the title line's text
  bool titleWithAccountName;
  // The mode's rule for one record, by its summed fields and date key: addToGroupTotal,
  // setOpeningBudget.
  void (*addRecord)(Session& s, const SummedFields& record, float dateKey);
  // Makes the summary's files the open ones: the transactions it reads, then the names it lists.
  void (*openFiles)(Session& s);
  Next escTo;                     // where Esc at the closing prompt leads
  std::string_view countedKinds;  // the kinds the rule takes (read with kindListed); empty: all
  bool budgetMode = false;
};

// The summary's end: the opening budgets and the grand total, the listing, its closing prompt.
Next endGroupSummary(Session& s);
// Before the file is read: no opening budgets, no grand total.
void startGroupSummary(Session& s);

inline constexpr ScreenText kSchemingNotice{21, 29, "SCHEMING"};

// The report definition of a group summary.
constexpr ReportDefinition groupSummaryReport(const GroupSummaryMode& mode) {
  return ReportDefinition{
      .title = mode.title,
      .titleWithAccountName = mode.titleWithAccountName,
      .columnHeading1 = "",
      .columnHeading2 = "",
      .lineTemplate = "",
      .totalsLabels = {},
      .handleRecord = nullptr,
      .endPage = EndPage{.addRecord = mode.addRecord, .writeUnpaged = endGroupSummary},
      .returnTo = mode.escTo,
      .listedKinds = mode.countedKinds,
      .budgetMode = mode.budgetMode,
      .openFiles = mode.openFiles,
      .atFirstPage = startGroupSummary,
      .scanNotice = kSchemingNotice,
  };
}

// Adds `amount` to the total of `group`; a group outside 0-99 is counted nowhere.
void addToGroupTotal(Session& s, int group, double amount);
// The opening budget of `group` becomes `amount`; a group outside 0-99 has none.
void setOpeningBudget(Session& s, int group, double amount);

// What one record adds (foundation/files/group_totals.h), into the totals or the opening budgets.
void applyGroupAddition(Session& s, const GroupAddition& addition);

// The names file's nextNameRecord as the listing uses it: read from record 1 of the open names
// file, at most 102 (names 1-99); below 3 when the file holds no names.
int listedNameRecords(Session& s);

// How the closing prompt of the listing was answered.
enum class ListingAnswer { Home, Esc, Other };

// Writes the listing of names 1 to nextNameRecord - 3 with their totals and the grand total
// to the report channel (on the screen in pages of 38 and then 40 names, starting at the row
// in s.report.linesOnPage), then asks the closing question. With nextNameRecord below 3 only
// the title is written.
ListingAnswer writeTotalsListing(Session& s, int nextNameRecord);

}  // namespace qb
