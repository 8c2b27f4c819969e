// The investment change and delete programs. Both loop: draw the frame and the program's
// title, identify a record (Esc leaves for the investment accounts menu, a record not found
// starts the program again), then act on it and start again.
//
// The change edits the record screen's fields and checks them from the top after every return
// from the editor; once they pass, the type, the date, the amount, the account and the remarks
// are all written as checked, in the record's own place, and the fields that mean nothing for
// an investment keep what was read; a field left as the record screen showed it keeps its
// stored value (an amount of 12.345 is not saved as the 12.35 shown). The delete asks the delete
// question and, on Y, gives the record the deleted mark, every other field as it was. Neither
// touches the file header.
#include "investments/investment_change.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/kit/identify.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "foundation/kit/search.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr ScreenText kChangeTitle{4, 20, "INVESTMENT ACCOUNT TRANSACTION CHANGE PROGRAM"};
constexpr ScreenText kDeleteTitle{4, 20, " INVESTMENT ACCOUNT TRANSACTION DELETE PROGRAM ",
                                  ColorRole::Alert};

// ------------------------------------------------------------------ the identify screen
constexpr ScreenText kIdentifyTexts[] = {
    {7, 20, "(F)ee        (P)urchase     (R)ollover Dividend"},
    {8, 20, "(S)ale       (I)ncome"},
    {9, 20, "[ ] Enter record type here"},
    {12, 20, "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?"},
    {14, 24, "By Record Number from report   [    ]"},
    {15, 24, "By Date                        MM/DD/YY"},
    {16, 24, "By Dollar Amount             $ [          ]"},
};

// clang-format off
constexpr int kIdentifyNumbers[] = {6, 9,21,21, 14,56,59, 15,55,56, 15,58,59, 15,61,62,
                                    16,56,65};
// clang-format on
const Form kIdentifyForm = formFromNumbers<kIdentifyNumbers>();

constexpr ScreenText kRecordTexts[] = {
    {6, 3, "Record Type (Blank=Help?)      [ ]       For:    ["},
    {6, 78, "]"},
    {7, 3, "Record Date  MM/DD/YY"},
    {7, 44, "Investment Account (0=Help?)   [  ]"},
    {8, 3, "Amount              $ [          ]"},
};
// In the fields of the change form; the account is held in the group.
constexpr RecordValueAt kRecordValues[] = {
    {6, 35, RecordValue::Kind},   {6, 53, RecordValue::Remarks}, {7, 29, RecordValue::Date},
    {8, 26, RecordValue::Amount}, {7, 76, RecordValue::Group},
};

// The type is required for every way of identifying; the search is of INVEST.DAT, opened by
// the program, by the type, the date and the amount. A record it cannot read counts as not
// found.
const IdentifyScreen kIdentifyScreen{
    .formTexts = kIdentifyTexts,
    .form = kIdentifyForm,
    .fields = {.kind = 1,
               .recordNumber = 2,
               .checkNumber = 0,
               .month = 3,
               .day = 4,
               .year = 5,
               .amount = 6,
               .group = 0},
    .kinds = kindLetters(kInvestmentKinds, [](const InvestmentKind&) { return true; }),
    .unpaidKinds = {},
    .file = SearchedFile::AsOpened,
    .openStep = Location::Unknown,
    .criteriaStep = std::nullopt,
    .recordTexts = kRecordTexts,
    .unpaidRecordTexts = {},
    .values = kRecordValues,
    .read = RecordRead::BeforeItsScreen,
    .readStep = Location::InvestmentIdentify,
};

// ------------------------------------------------------------------ the change form
enum class ChangeField { Type = 1, Month, Day, Year, Amount, Remarks, Account };
// clang-format off
constexpr int kChangeNumbers[] = {7, 6,35,35, 7,29,30, 7,32,33, 7,35,36, 8,26,35, 6,53,77,
                                  7,76,77};
// clang-format on
const Form kChangeForm = formFromNumbers<kChangeNumbers>();

enum Help { kNoHelp = 0, kTypeHelp = 1, kAccountHelp = 2 };

// The type help lines in the order of the kind table.
constexpr std::array<std::string_view, 5> typeHelpLines() {
  std::array<std::string_view, 5> lines{};
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = kInvestmentKinds[i].helpLine;
  return lines;
}
constexpr std::array<std::string_view, 5> kTypeHelpLines = typeHelpLines();

// ------------------------------------------------------------------ the checks
// Type (a blank asks for the type help), date, amount, account (0 asks for the account list).
Verdict checkChange(const FieldTexts& v, int highestAccount) {
  using F = ChangeField;
  const std::string& type = fieldText(v, F::Type);
  if (type.empty() || type == " ") return Verdict::refuse(F::Type, kTypeHelp);
  if (findInvestmentKind(upperFirst(type)) == nullptr) return Verdict::refuse(F::Type);
  if (Verdict date = checkDateFields(v, F::Month, F::Day, F::Year); !date.passed()) return date;
  if (!isAcceptableAmount(numberFromText(fieldText(v, F::Amount)))) {
    return Verdict::refuse(F::Amount);
  }
  return checkAccountField(v, F::Account, highestAccount, kAccountHelp);
}

// The stored value behind each field that shows one (a field left as shown keeps it).
std::vector<StoredValue> storedValues(const TransactionRecord& r) {
  using F = ChangeField;
  return {
      storedValue(F::Month, storedText(r.month)), storedValue(F::Day, storedText(r.day)),
      storedValue(F::Year, storedText(r.year)),   storedValue(F::Amount, storedText(r.amount)),
      storedValue(F::Remarks, r.remarks),         storedValue(F::Account, storedText(r.group)),
  };
}

// The record as read, with every field the form checked.
TransactionRecord changedRecord(TransactionRecord record, const FieldTexts& v) {
  using F = ChangeField;
  record.kind = upperFirst(fieldText(v, F::Type));
  record.month = integerFromText(fieldText(v, F::Month));
  record.day = integerFromText(fieldText(v, F::Day));
  record.year = integerFromText(fieldText(v, F::Year));
  record.amount = numberFromText(fieldText(v, F::Amount));
  record.group = integerFromText(fieldText(v, F::Account));
  record.remarks = fieldText(v, F::Remarks);
  return record;
}

void writeRecord(Session& s, Location where, int record, const TransactionRecord& values) {
  runStep(s, where, [&] {
    s.files.currentRecord = values;
    writeTransaction(s.files, record);
  });
}

// Starts a pass of either program: the investment files open, a frame with the title.
void startPass(Session& s, const ScreenText& title) {
  openInvestmentFilesStep(s);
  drawFrame(s);
  drawText(s, title);
}

}  // namespace

Next changeInvestments(Session& s) {
  for (;;) {
    startPass(s, kChangeTitle);
    const Identified found = identifyRecord(s, kIdentifyScreen, kChangeTitle.text);
    if (found.end == Identified::End::Esc) return Next::InvestmentMenu;
    if (found.end == Identified::End::Restart) continue;
    const TransactionRecord read = s.files.currentRecord;

    const ShownFields shown = shownFields(s, kChangeForm, storedValues(read));
    const FormRun run{
        kChangeForm,
        [&](const FieldTexts& v) {
          return checkChange(keptValues(shown, v), highestInvestmentAccount(s));
        },
        [&](int help) {
          if (help == kTypeHelp) showTypeHelp(s, kTypeHelpLines);
          if (help == kAccountHelp) showInvestmentAccounts(s);
        },
        Location::InvestmentChangeCheckFields,
    };
    if (runForm(s, run) != FormEnd::Passed) continue;  // Esc: the edits are dropped
    writeRecord(s, Location::InvestmentChangeSave, found.record,
                changedRecord(read, keptValues(shown, s.editor.fieldValue)));
  }
}

Next deleteInvestments(Session& s) {
  for (;;) {
    startPass(s, kDeleteTitle);
    const Identified found = identifyRecord(s, kIdentifyScreen, kDeleteTitle.text);
    if (found.end == Identified::End::Esc) return Next::InvestmentMenu;
    if (found.end == Identified::End::Restart) continue;
    TransactionRecord record = s.files.currentRecord;
    drawText(s, kDeleteTitle);  // the record screen wrote it in plain colours
    if (!confirmDelete(s)) continue;
    record.kind = std::string(1, kDeletedInvestment);
    writeRecord(s, Location::InvestmentDeleteSave, found.record, record);
  }
}

}  // namespace qb
