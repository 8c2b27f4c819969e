// The identify screen of the investment register. The type is required for every way of
// identifying; a record number in range takes its record directly, whatever its type and even
// when it is deleted (so a deleted record can be changed back to a live type); otherwise the
// type, the date and the amount typed make a search of INVEST.DAT, forwards or, with B in the
// record-number field, backwards. A date without a year is no criterion, and with neither a
// date nor an amount nothing is searched at all. The record found is shown on a fresh frame in
// the fields of the change form.
#include "investments/identify.h"

#include <string>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/kit/lists.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/kit/search.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr ScreenText kIdentifyTexts[] = {
    {7, 20, "(F)ee        (P)urchase     (R)ollover Dividend"},
    {8, 20, "(S)ale       (I)ncome"},
    {9, 20, "[ ] Enter record type here"},
    {12, 20, "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?"},
    {14, 24, "By Record Number from report   [    ]"},
    {15, 24, "By Date                        MM/DD/YY"},
    {16, 24, "By Dollar Amount             $ [          ]"},
};

constexpr int kTitleRow = 4, kTitleColumn = 20;
constexpr ScreenText kRecordTexts[] = {
    {6, 3, "Record Type (Blank=Help?)      [ ]       For:    ["},
    {6, 78, "]"},
    {7, 3, "Record Date  MM/DD/YY"},
    {7, 44, "Investment Account (0=Help?)   [  ]"},
    {8, 3, "Amount              $ [          ]"},
};
// Where the record's values are drawn: the fields of the change form.
constexpr int kKindRow = 6, kKindColumn = 35;
constexpr int kRemarksRow = 6, kRemarksColumn = 53;
constexpr int kDateRow = 7, kDateColumn = 29;
constexpr int kAmountRow = 8, kAmountColumn = 26;
constexpr int kAccountRow = 7, kAccountColumn = 76;
constexpr std::string_view kDateTemplate = "##/##/##";
constexpr std::string_view kAmountTemplate = "#######.##";
constexpr std::string_view kAccountTemplate = "##";

// ------------------------------------------------------------------ the form
enum class IdentifyField { Type = 1, RecordNumber, Month, Day, Year, Amount };
// clang-format off
constexpr int kIdentifyNumbers[] = {6, 9,21,21, 14,56,59, 15,55,56, 15,58,59, 15,61,62,
                                    16,56,65};
// clang-format on
const Form kIdentifyForm = formFromNumbers<kIdentifyNumbers>();

std::string upperOrBlank(const std::string& text) { return text.empty() ? "" : upperFirst(text); }

// Edits the form until one of the five types is typed; false for Esc.
bool editUntilTyped(Session& s) {
  for (;;) {
    const EditEnd end = editForm(s, kIdentifyForm);
    const FieldTexts& v = s.editor.fieldValue;
    if (endedWithEsc(end, v)) return false;
    if (findInvestmentKind(upperOrBlank(fieldText(v, IdentifyField::Type))) != nullptr) return true;
  }
}

// The criteria of the form's texts; the date typed becomes the comparison date.
SearchCriteria criteriaOf(Session& s, const FieldTexts& v) {
  using F = IdentifyField;
  SearchCriteria c;
  c.kind = upperFirst(fieldText(v, F::Type)).front();
  c.direction = upperOrBlank(fieldText(v, F::RecordNumber)) == "B" ? SearchDirection::Backward
                                                                   : SearchDirection::Forward;
  s.dates.comparisonDate =
      DateValue{integerFromText(fieldText(v, F::Month)), integerFromText(fieldText(v, F::Day)),
                integerFromText(fieldText(v, F::Year))};
  c.date = s.dates.comparisonDate;
  c.amount = numberFromText(fieldText(v, F::Amount));
  return c;
}

void writeValue(Session& s, int row, int column, std::string_view tmpl, TemplateItem value) {
  writeAt(s, row, column, formatTemplate(tmpl, {std::move(value)}));
}

void showRecord(Session& s, std::string_view callerTitle) {
  drawFrame(s);
  writeAt(s, kTitleRow, kTitleColumn, callerTitle);
  drawTexts(s, kRecordTexts);
  const TransactionRecord& r = s.files.currentRecord;
  writeAt(s, kKindRow, kKindColumn, r.kind);
  writeAt(s, kRemarksRow, kRemarksColumn, r.remarks);
  writeAt(s, kDateRow, kDateColumn,
          formatTemplate(kDateTemplate, {int{r.month}, int{r.day}, int{r.year}}));
  writeValue(s, kAmountRow, kAmountColumn, kAmountTemplate, r.amount);
  writeValue(s, kAccountRow, kAccountColumn, kAccountTemplate, int{r.group});
}

}  // namespace

Identified identifyInvestment(Session& s, std::string_view callerTitle) {
  using F = IdentifyField;
  useTextColors(s);
  drawTexts(s, kIdentifyTexts);
  showSearchHelp(s);
  if (!editUntilTyped(s)) return {IdentifyEnd::Esc, 0};

  const FieldTexts& v = s.editor.fieldValue;
  int record = recordFromTypedNumber(fieldText(v, F::RecordNumber), s.files.nextRecord);
  if (record == 0) {
    const SearchCriteria criteria = criteriaOf(s, v);
    if (rangeDateKey(s) > 0 || criteria.amount > 0) record = findTransaction(s, criteria);
  }
  if (record == 0 ||
      !runStep(s, Location::InvestmentIdentify, [&] { readTransaction(s.files, record); })) {
    showRecordNotFound(s);
    return {IdentifyEnd::NotFound, 0};
  }
  showRecord(s, callerTitle);
  return {IdentifyEnd::Found, record};
}

}  // namespace qb
