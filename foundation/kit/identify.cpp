// The identify screen of the change and delete programs, driven by the register's
// IdentifyScreen: the form edited until a kind is typed, the file of the kind, a record number
// or a search, the not-found screen, and the record screen with the values of the record found.
#include "foundation/kit/identify.h"

#include <cstdint>
#include <string>

#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/lists.h"
#include "foundation/kit/screen.h"
#include "foundation/kit/search.h"
#include "foundation/values/dates.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

constexpr int kTitleRow = 4, kTitleColumn = 20;

constexpr std::string_view kCheckNumberTemplate = "####";
constexpr std::string_view kDateTemplate = "##/##/##";
constexpr std::string_view kAmountTemplate = "#######.##";
constexpr std::string_view kGroupTemplate = "##";

// The letter of the kind typed when it is one the screen looks up; '\0' otherwise.
char kindTyped(const IdentifyScreen& screen, const FieldTexts& v) {
  const std::string& text = fieldText(v, screen.fields.kind);
  if (text.empty()) return '\0';
  const char letter = upperFirst(text).front();
  return screen.kinds.has(letter) ? letter : '\0';
}

// A criterion's number, 0 for a field the form does not have.
int16_t integerOfField(const FieldTexts& v, int field) {
  return field == 0 ? int16_t{0} : integerFromText(fieldText(v, field));
}

// Raises failure 6 for a number too large for its field.
SearchCriteria criteriaTyped(const IdentifyFields& f, const FieldTexts& v, char kind) {
  SearchCriteria c;
  c.kind = kind;
  const std::string& record = fieldText(v, f.recordNumber);
  c.direction = !record.empty() && upperFirst(record) == "B" ? SearchDirection::Backward
                                                             : SearchDirection::Forward;
  c.checkNumber = integerOfField(v, f.checkNumber);
  c.date.month = integerFromText(fieldText(v, f.month));
  c.date.day = integerFromText(fieldText(v, f.day));
  c.date.year = integerFromText(fieldText(v, f.year));
  c.amount = numberFromText(fieldText(v, f.amount));
  c.group = integerOfField(v, f.group);
  return c;
}

// Whether anything was typed to search by. A month or day without a year counts, although the
// date is then no criterion. Any amount above 0 counts: the smallest charges are found by
// their amount alone.
bool criteriaGiven(const SearchCriteria& c) {
  return dateKey(c.date.month, c.date.day, c.date.year) >= 1 || c.checkNumber >= 1 ||
         c.amount > 0 || c.group >= 1;
}

std::string valueText(const TransactionRecord& r, RecordValue value) {
  switch (value) {
    case RecordValue::Kind:
      return r.kind;
    case RecordValue::CheckNumber:
      return formatTemplate(kCheckNumberTemplate, {int{r.checkNumber}});
    case RecordValue::Date:
      return formatTemplate(kDateTemplate, {int{r.month}, int{r.day}, int{r.year}});
    case RecordValue::TaxFlag:
      return r.taxFlag;
    case RecordValue::Amount:
      return formatTemplate(kAmountTemplate, {r.amount});
    case RecordValue::Group:
      return formatTemplate(kGroupTemplate, {int{r.group}});
    case RecordValue::Remarks:
      return r.remarks;
    case RecordValue::VerifiedFlag:
      return r.verifiedFlag;
  }
  return {};
}

void drawRecordLabels(Session& s, const IdentifyScreen& screen, std::string_view callerTitle,
                      bool unpaidFile) {
  drawFrame(s);
  writeAt(s, kTitleRow, kTitleColumn, callerTitle);
  drawTexts(s, screen.recordTexts);
  if (unpaidFile) drawTexts(s, screen.unpaidRecordTexts);
}

void drawRecordValues(Session& s, const IdentifyScreen& screen) {
  for (const RecordValueAt& at : screen.values) {
    writeAt(s, at.row, at.column, valueText(s.files.currentRecord, at.value));
  }
}

}  // namespace

Identified identifyRecord(Session& s, const IdentifyScreen& screen, std::string_view callerTitle) {
  useTextColors(s);
  drawTexts(s, screen.formTexts);
  showSearchHelp(s);

  char kind = '\0';
  while (kind == '\0') {
    const EditEnd end = editForm(s, screen.form);
    if (endedWithEsc(end, s.editor.fieldValue)) return {Identified::End::Esc};
    kind = kindTyped(screen, s.editor.fieldValue);
  }
  const FieldTexts v = s.editor.fieldValue;
  const bool unpaid = screen.unpaidKinds.has(kind);
  const Identified restart{Identified::End::Restart};

  // A file that could not be opened is not looked into: the open file may be another one.
  if (screen.file == SearchedFile::AccountOrUnpaidBills && !runStep(s, screen.openStep, [&] {
        if (unpaid) {
          openUnpaidFile(s.files);
        } else {
          openAccountFiles(s.files);
        }
      })) {
    return restart;
  }

  int record = recordFromTypedNumber(fieldText(v, screen.fields.recordNumber), s.files.nextRecord);
  if (record == 0) {
    SearchCriteria criteria;
    const auto readCriteria = [&] { criteria = criteriaTyped(screen.fields, v, kind); };
    if (!screen.criteriaStep) {
      readCriteria();
    } else if (!runStep(s, *screen.criteriaStep, readCriteria)) {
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
  switch (screen.read) {
    case RecordRead::WithItsScreen:
      if (!runStep(s, screen.readStep, [&] {
            drawRecordLabels(s, screen, callerTitle, unpaid);
            readTransaction(s.files, record);
            drawRecordValues(s, screen);
          })) {
        return restart;
      }
      break;
    case RecordRead::BeforeItsScreen:
      if (!runStep(s, screen.readStep, [&] { readTransaction(s.files, record); })) {
        showRecordNotFound(s);
        return restart;
      }
      drawRecordLabels(s, screen, callerTitle, unpaid);
      drawRecordValues(s, screen);
      break;
  }
  return {Identified::End::Found, record, unpaid};
}

}  // namespace qb
