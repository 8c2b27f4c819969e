// The help lists. The names list keeps its place in s.namesList between calls, so the same
// call shows the next page; drawFrame starts it afresh on every new screen.
#include "foundation/kit/lists.h"

#include <algorithm>
#include <string_view>

#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// Account list.
constexpr std::string_view kAccountLabel = "ACCOUNT #";
constexpr int kLeftListColumn = 2, kRightListColumn = 40;
constexpr int kBelowFormRow = 14, kAccountsBelowFormRow = 16;

// Names list.
constexpr std::string_view kNoNamesNotice = "Enter Groups/Accounts from Utilities Menu";
constexpr int kNoNamesColumn = 23;
constexpr int kNamesTitleColumn = 29;
constexpr std::string_view kNameEntryTemplate = "### \\                  \\ ";
constexpr int kNamesColumn = 2;
constexpr int kMorePromptRow = 23, kMorePromptColumn = 3;

// Purchase groups below the checking forms.
constexpr std::string_view kGroupListTitle = "PURCHASE GROUPS        ";
constexpr std::string_view kGroupListMore = "ENTER [0 ] TO PRINT MORE ";
constexpr int kGroupListFirstRow = 15;
constexpr int kGroupListLastRow = 22;
constexpr int kMostNames = 99;

// Search hint.
constexpr int kSearchHelpColumn = 20;
constexpr std::string_view kSearchHelp[] = {
    "For non-record number searches,",
    "specify as much data as possible.",
    "Use Record Number = [B   ] for backwards searches.",
};
constexpr int kSearchHelpFirstRow = 21;

// Pads a single digit with a blank, so 7 gives " 7" beside "10" and the colons of the account list
// line up.
std::string rightAligned2(int k) {
  std::string digits = std::to_string(k);
  return digits.size() < 2 ? " " + digits : digits;
}

}  // namespace

// Accounts fill the left column downwards first, then the right: with firstRow 16, account 5
// stands on row 20 and account 6 is back on row 16 at column 40.
void showAccountList(Session& s, int firstRow) {
  s.namesList.restart();
  for (int k = 1; k <= kNamedAccounts; ++k) {
    const int row = firstRow + (k - 1) % 5;
    const int column = k <= 5 ? kLeftListColumn : kRightListColumn;
    writeAt(s, row, column,
            std::string(kAccountLabel) + rightAligned2(k) + ": " + s.shell.accountNames[k]);
  }
}

void showAccountsBelowForm(Session& s) {
  clearWorkArea(s, kBelowFormRow);
  showAccountList(s, kAccountsBelowFormRow);
}

// The place in s.namesList decides what a call shows: a fresh start, the page after the last one,
// or the first page again once every name has been shown.
void showNamesList(Session& s, const std::string& title, int firstRow, int lastRow,
                   const std::string& morePrompt) {
  showCursor(s, false);
  NamesListState& list = s.namesList;
  for (;;) {
    if (!list.continued) {
      list.next = kFirstNameRecord;
      // nameCount is one past the last name's record number, so this means no names. `continued`
      // stays false, and the next call looks again.
      if (s.files.nameCount <= kFirstNameRecord) {
        writeAt(s, firstRow - 1, kNoNamesColumn, kNoNamesNotice);
        return;
      }
      writeAt(s, firstRow - 1, kNamesTitleColumn, title);
      list.continued = true;
    }
    // Going round again ends at the latest on the second pass: the restart sets `next` to the
    // first record, which the test above has shown to be below nameCount.
    if (list.next < s.files.nameCount) break;
    list.continued = false;  // past the last name: start again with the first page
  }

  clearWorkArea(s, firstRow);
  int row = firstRow;
  for (int r = list.next; r < s.files.nameCount; ++r) {
    // Only the first entry of a line is positioned; the other two follow at the cursor. Records
    // 27, 28 and 29 share a line.
    if (r % 3 == 0) locate(s, row, kNamesColumn);
    if (r % 3 == 2) ++row;  // this entry ends the line; the next one starts below
    writeText(s, formatTemplate(kNameEntryTemplate, {r - 2, readNameRecord(s.files, r)}));
    // Saved after each entry, so the place is right whether the page fills up or the names run
    // out.
    list.next = r + 1;
    // `row` moves on only after a line's third entry, so a full page ends on a whole line and the
    // next page begins with a record that positions itself.
    if (row > lastRow) {
      writeAt(s, kMorePromptRow, kMorePromptColumn, morePrompt);
      return;
    }
  }
}

void showPurchaseGroups(Session& s) {
  showNamesList(s, std::string(kGroupListTitle), kGroupListFirstRow, kGroupListLastRow,
                std::string(kGroupListMore));
}

// Names are numbered record minus 2: with nameCount 12 the last record, 11, is group 9, and 10 is
// the highest accepted.
int highestGroupAccepted(const Session& s) { return std::min(s.files.nameCount - 2, kMostNames); }

void showSearchHelp(Session& s) {
  int row = kSearchHelpFirstRow;
  for (std::string_view line : kSearchHelp) writeAt(s, row++, kSearchHelpColumn, line);
}

}  // namespace qb
