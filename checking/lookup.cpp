// The lookup screen.
//
// Flow: write the lookup form below the caller's title and edit it until a kind of the entry
// screen is typed (any other kind is simply edited again). The kind picks the file: U the
// unpaid-bills file, every other kind the active account's file. A record number in range is
// taken as it is, whatever kind it holds (so a deleted record can be reached this way only);
// otherwise the other fields make the search criteria, and with none given, or no record
// matching, the lookup ends on the not-found screen. The record found is drawn on a fresh
// frame, where the change form edits it in place.
#include "checking/lookup.h"

#include <string>
#include <vector>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/kinds.h"
#include "foundation/kit/lists.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/kit/search.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
// Below the caller's title; the key letters are drawn after rows 7-9. The search hint follows
// in rows 21-23.
constexpr ScreenText kLookupTexts[] = {
    {7, 20, "Check    Deposit   Unpaid Bill    Withdrawal"},
    {8, 20, "cRedit   Interest  cash Purchase  Budget"},
    {9, 29, "[ ] Enter Transaction Type"},
    {7, 20, "C", ColorRole::Highlight},
    {7, 29, "D", ColorRole::Highlight},
    {7, 39, "U", ColorRole::Highlight},
    {7, 54, "W", ColorRole::Highlight},
    {8, 21, "R", ColorRole::Highlight},
    {8, 29, "I", ColorRole::Highlight},
    {8, 44, "P", ColorRole::Highlight},
    {8, 54, "B", ColorRole::Highlight},
    {12, 20, "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?"},
    {14, 24, "By Record Number               [    ]"},
    {15, 24, "By Check Number"},
    {15, 55, "[    ]"},
    {16, 24, "By Date"},
    // The date fields start out holding these letters, which read as 0.
    {16, 55, "MM/DD/YY"},
    {17, 24, "By Dollar Amount"},
    {17, 53, "$ [          ]"},
    {18, 24, "By Purchase Group"},
    {18, 55, "[  ]"},
};

constexpr int kTitleRow = 4, kTitleColumn = 20;

// The record display; the values go into the fields of the change form.
constexpr ScreenText kRecordTexts[] = {
    {6, 7, "Record Type (Blank = Help?)  [ ]"},
    {6, 45, "Check Number             [    ]"},
    {7, 7, "Record Date  MM/DD/YY                 Tax Deductible              [ ]"},
    {8, 7, "Dollar Amount      $[          ]      Purchase Group (0 = Help?) [  ]"},
    {9, 7, "To:  [                         ]      Verified on Statement       [ ]"},
};
// Over the tax and check-number labels for an unpaid bill.
constexpr ScreenText kBillTexts[] = {
    {7, 45, "Recurring Bill (Y,M,N)"},
    {6, 45, "Account # (0 = Help)    "},
};

struct Place {
  int row, column;
};
constexpr Place kKindAt{6, 37}, kCheckNumberAt{6, 71}, kDateAt{7, 31}, kTaxAt{7, 74},
    kAmountAt{8, 28}, kGroupAt{8, 73}, kRemarksAt{9, 13}, kVerifiedAt{9, 74};

constexpr std::string_view kCheckNumberTemplate = "####";
constexpr std::string_view kDateTemplate = "##/##/##";
constexpr std::string_view kAmountTemplate = "#######.##";
constexpr std::string_view kGroupTemplate = "##";

// ------------------------------------------------------------------ the form
// clang-format off
constexpr int kIdentifyNumbers[] = {8, 9,30,30, 14,56,59, 15,56,59, 16,55,56, 16,58,59,
                                    16,61,62, 17,56,65, 18,56,57};
// clang-format on
const Form kIdentifyForm = formFromNumbers<kIdentifyNumbers>();

enum class IdentifyField { Kind = 1, RecordNumber, CheckNumber, Month, Day, Year, Amount, Group };

// ------------------------------------------------------------------ criteria
// The kind typed, when it is one the entry screen makes (only those are looked up).
const TransactionKind* kindTyped(const FieldTexts& v) {
  const std::string& text = fieldText(v, IdentifyField::Kind);
  if (text.empty()) return nullptr;
  const TransactionKind* k = findKind(upperFirst(text));
  return k != nullptr && k->form != EntryFormKind::None ? k : nullptr;
}

// Raises failure 6 for a check number too large for its field.
SearchCriteria criteriaTyped(const FieldTexts& v, char kind) {
  SearchCriteria c;
  c.kind = kind;
  const std::string& record = fieldText(v, IdentifyField::RecordNumber);
  c.direction = !record.empty() && upperFirst(record) == "B" ? SearchDirection::Backward
                                                             : SearchDirection::Forward;
  c.checkNumber = integerFromText(fieldText(v, IdentifyField::CheckNumber));
  c.date.month = integerFromText(fieldText(v, IdentifyField::Month));
  c.date.day = integerFromText(fieldText(v, IdentifyField::Day));
  c.date.year = integerFromText(fieldText(v, IdentifyField::Year));
  c.amount = numberFromText(fieldText(v, IdentifyField::Amount));
  c.group = integerFromText(fieldText(v, IdentifyField::Group));
  return c;
}

// Whether anything was typed to search by. A month or day without a year counts, although the
// date is then no criterion. Any amount above 0 counts: the smallest charges are found by
// their amount alone.
bool criteriaGiven(const SearchCriteria& c) {
  return dateKey(c.date.month, c.date.day, c.date.year) >= 1 || c.checkNumber >= 1 ||
         c.amount > 0 || c.group >= 1;
}

void writeValue(Session& s, Place at, std::string_view tmpl, std::vector<TemplateItem> items) {
  writeAt(s, at.row, at.column, formatTemplate(tmpl, items));
}

}  // namespace

void showTransaction(Session& s, std::string_view callerTitle, int record, bool billLabels) {
  drawFrame(s);
  writeAt(s, kTitleRow, kTitleColumn, callerTitle);
  drawTexts(s, kRecordTexts);
  if (billLabels) drawTexts(s, kBillTexts);
  readTransaction(s.files, record);
  const TransactionRecord& r = s.files.currentRecord;
  writeAt(s, kKindAt.row, kKindAt.column, r.kind);
  writeValue(s, kCheckNumberAt, kCheckNumberTemplate, {int{r.checkNumber}});
  writeValue(s, kDateAt, kDateTemplate, {int{r.month}, int{r.day}, int{r.year}});
  writeAt(s, kTaxAt.row, kTaxAt.column, r.taxFlag);
  writeValue(s, kAmountAt, kAmountTemplate, {r.amount});
  writeValue(s, kGroupAt, kGroupTemplate, {int{r.group}});
  writeAt(s, kRemarksAt.row, kRemarksAt.column, r.remarks);
  writeAt(s, kVerifiedAt.row, kVerifiedAt.column, r.verifiedFlag);
}

Identified identifyTransaction(Session& s, std::string_view callerTitle) {
  useTextColors(s);
  drawTexts(s, kLookupTexts);
  showSearchHelp(s);

  const TransactionKind* kind = nullptr;
  while (kind == nullptr) {
    const EditEnd end = editForm(s, kIdentifyForm);
    if (endedWithEsc(end, s.editor.fieldValue)) return {Identified::End::Esc};
    kind = kindTyped(s.editor.fieldValue);
  }
  const FieldTexts v = s.editor.fieldValue;
  const bool unpaid = kind->inUnpaidFile;
  Identified restart{Identified::End::Restart};

  // A file that could not be opened is not looked into: the open file may be another one.
  if (!runStep(s, Location::LookupOpenFiles, [&] {
        if (unpaid) {
          openUnpaidFile(s.files);
        } else {
          openAccountFiles(s.files);
        }
      })) {
    return restart;
  }

  int record = recordFromTypedNumber(fieldText(v, IdentifyField::RecordNumber), s.files.nextRecord);
  if (record == 0) {
    SearchCriteria criteria;
    if (!runStep(s, Location::LookupCriteria, [&] { criteria = criteriaTyped(v, kind->letter); })) {
      return restart;
    }
    s.dates.comparisonDate = criteria.date;
    if (criteriaGiven(criteria)) record = findTransaction(s, criteria);
  }
  if (record == 0) {
    showRecordNotFound(s);
    return restart;
  }
  // A record that could not be read is not offered: what is in memory is some other record.
  if (!runStep(s, Location::LookupShowRecord,
               [&] { showTransaction(s, callerTitle, record, unpaid); })) {
    return restart;
  }
  return {Identified::End::Found, record, unpaid};
}

}  // namespace qb
