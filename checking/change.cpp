// The change and delete programs.
//
// Both loop: frame and title, the lookup, then the change form or the delete question, the
// save, and the lookup again. A lookup that finds nothing, Esc on the change form and any
// answer but Y to the delete question start a new lookup; Esc on the lookup screen returns to
// the checking-account menu.
//
// The balance follows the record: a change undoes the effect of the record as it was read
// from the file (held apart before the form is first edited, so corrections of the form never
// count twice) and applies the effect of the record as saved; a delete undoes the effect of
// the record it marks. The record is written first and the header after it, each as its own
// step, and the balance moves only once the record is on disk.
//
// A field the user leaves as the record screen showed it keeps the stored value, so a change
// alters only what was typed: an amount of 12.345 shown as 12.35, or a check number too wide
// for its four columns, is saved as it was.
#include "checking/change.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/kit/identify.h"
#include "foundation/files/kinds.h"
#include "foundation/kit/lists.h"
#include "foundation/kit/saves.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "foundation/kit/search.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr ScreenText kChangeTitle{4, 20, "CHECKING ACCOUNT TRANSACTION CHANGE PROGRAM"};
constexpr ScreenText kDeleteTitle{4, 20, " CHECKING ACCOUNT TRANSACTION DELETE PROGRAM ",
                                  ColorRole::Alert};

// ------------------------------------------------------------------ the lookup
// Below the title; the key letters are drawn after rows 7-9.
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

// clang-format off
constexpr int kLookupNumbers[] = {8, 9,30,30, 14,56,59, 15,56,59, 16,55,56, 16,58,59,
                                  16,61,62, 17,56,65, 18,56,57};
// clang-format on
const Form kLookupForm = formFromNumbers<kLookupNumbers>();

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
constexpr RecordValueAt kRecordValues[] = {
    {6, 37, RecordValue::Kind},    {6, 71, RecordValue::CheckNumber},  {7, 31, RecordValue::Date},
    {7, 74, RecordValue::TaxFlag}, {8, 28, RecordValue::Amount},       {8, 73, RecordValue::Group},
    {9, 13, RecordValue::Remarks}, {9, 74, RecordValue::VerifiedFlag},
};

// Only the kinds the entry screen makes are looked up, a bill (U) in the unpaid-bills file
// and every other kind in the active account's file.
const IdentifyScreen kLookupScreen{
    .formTexts = kLookupTexts,
    .form = kLookupForm,
    .fields = {.kind = 1,
               .recordNumber = 2,
               .checkNumber = 3,
               .month = 4,
               .day = 5,
               .year = 6,
               .amount = 7,
               .group = 8},
    .kinds = kindLetters(kTransactionKinds,
                         [](const TransactionKind& k) { return k.form != EntryFormKind::None; }),
    .unpaidKinds = kindLetters(
        kTransactionKinds,
        [](const TransactionKind& k) { return k.form != EntryFormKind::None && k.inUnpaidFile; }),
    .file = SearchedFile::AccountOrUnpaidBills,
    .openStep = Location::LookupOpenFiles,
    .criteriaStep = Location::LookupCriteria,
    .recordTexts = kRecordTexts,
    .unpaidRecordTexts = kBillTexts,
    .values = kRecordValues,
    .read = RecordRead::WithItsScreen,
    .readStep = Location::LookupShowRecord,
};

// ------------------------------------------------------------------ the type help
constexpr std::array<std::string_view, 5> kTypeHelpLines = {
    "BUDGET   INTEREST", "CHECK    WITHDRAWAL", "CREDIT   UNPAID BILL", "DEPOSIT  CASH PURCHASE",
    "DELETE [Z]"};
// Drawn after the type help: the rule about bills, then the key letter of each line.
constexpr ScreenText kTypeHelpTexts[] = {
    {21, 29, "No record may be changed to or from a [U]"},
    {16, 35, "B", ColorRole::Highlight},
    {17, 35, "C", ColorRole::Highlight},
    {18, 36, "R", ColorRole::Highlight},
    {19, 35, "D", ColorRole::Highlight},
    {20, 43, "Z", ColorRole::Highlight},
    {16, 44, "I", ColorRole::Highlight},
    {17, 44, "W", ColorRole::Highlight},
    {18, 44, "U", ColorRole::Highlight},
    {19, 49, "P", ColorRole::Highlight},
};

// ------------------------------------------------------------------ the form
// The fields sit where the record display wrote the values.
// clang-format off
constexpr int kChangeNumbers[] = {10, 6,37,37, 7,31,32, 7,34,35, 7,37,38, 8,28,37, 9,13,37,
                                  6,71,74, 7,74,74, 8,73,74, 9,74,74};
// clang-format on
const Form kChangeForm = formFromNumbers<kChangeNumbers>();

// CheckNumber holds the paying account of a bill, Tax its recurrence.
enum class ChangeField {
  Kind = 1,
  Month,
  Day,
  Year,
  Amount,
  Remarks,
  CheckNumber,
  Tax,
  Group,
  Verified
};

// The helps a refused field may ask for.
enum Help { kNoHelp = 0, kGroupHelp = 1, kAccountHelp = 2 };

constexpr char kDeletedKind = 'Z';

// ------------------------------------------------------------------ what the kinds allow
// A record keeps to its file: a bill stays a bill, and an account record becomes another kind
// the entry screen makes for the account file, or is deleted. (The delete program deletes
// bills.)
bool mayBecome(const TransactionKind& k, bool unpaidFile) {
  if (k.form == EntryFormKind::None) return !unpaidFile && k.letter == kDeletedKind;
  return unpaidFile ? k.inUnpaidFile : k.inAccountFile;
}

bool needsGroup(const TransactionKind& k) { return k.form != EntryFormKind::None && !k.noGroup; }
bool takesTaxFlag(const TransactionKind& k) {
  return k.form != EntryFormKind::None && !k.blankTaxFlag;
}

const TransactionKind* kindTyped(const FieldTexts& v) {
  const std::string& text = fieldText(v, ChangeField::Kind);
  return text.empty() ? nullptr : findKind(upperFirst(text));
}

bool answeredYes(const std::string& text) { return !text.empty() && upperFirst(text) == "Y"; }

// ------------------------------------------------------------------ the checks
struct ChangeLimits {
  bool unpaidFile;    // the record is a bill of the unpaid-bills file
  int highestGroup;   // highestGroupAccepted
  int activeAccount;  // a bill may be paid from it whatever its number
};

// The change's tests in their order: kind, date, amount, check number (a bill's account),
// group. A blank kind leaves the form for the type help. Raises failure 6 for a number too
// large for its field.
Verdict checkChange(const FieldTexts& v, const ChangeLimits& limits) {
  if (fieldText(v, ChangeField::Kind) == " ") return Verdict::leave();
  const TransactionKind* kind = kindTyped(v);
  if (kind == nullptr || !mayBecome(*kind, limits.unpaidFile)) {
    return Verdict::refuse(ChangeField::Kind);
  }

  if (Verdict date = checkDateFields(v, ChangeField::Month, ChangeField::Day, ChangeField::Year);
      !date.passed()) {
    return date;
  }

  if (!isAcceptableAmount(numberFromText(fieldText(v, ChangeField::Amount)))) {
    return Verdict::refuse(ChangeField::Amount);
  }

  const int number = integerFromText(fieldText(v, ChangeField::CheckNumber));
  if (limits.unpaidFile) {
    if (number == 0) return Verdict::refuse(ChangeField::CheckNumber, kAccountHelp);
    if (!isEntryAccount(number, limits.activeAccount)) {
      return Verdict::refuse(ChangeField::CheckNumber);
    }
  } else if (kind->form == EntryFormKind::Check && number <= 0) {
    return Verdict::refuse(ChangeField::CheckNumber);
  }

  const int group = integerFromText(fieldText(v, ChangeField::Group));
  if (group < 0 || group > limits.highestGroup) return Verdict::refuse(ChangeField::Group);
  if (group == 0 && needsGroup(*kind)) return Verdict::refuse(ChangeField::Group, kGroupHelp);
  return Verdict::pass();
}

// The record of a form that passed its checks.
TransactionRecord changedRecord(const FieldTexts& v) {
  const TransactionKind& kind = *kindTyped(v);
  TransactionRecord r;
  r.kind = std::string(1, kind.letter);
  r.month = integerFromText(fieldText(v, ChangeField::Month));
  r.day = integerFromText(fieldText(v, ChangeField::Day));
  r.year = integerFromText(fieldText(v, ChangeField::Year));
  r.amount = numberFromText(fieldText(v, ChangeField::Amount));
  r.checkNumber = integerFromText(fieldText(v, ChangeField::CheckNumber));
  r.group = integerFromText(fieldText(v, ChangeField::Group));
  r.taxFlag = "N";
  if (takesTaxFlag(kind)) {
    const std::string& tax = fieldText(v, ChangeField::Tax);
    if (answeredYes(tax)) {
      r.taxFlag = "Y";
    } else if (kind.inUnpaidFile && !tax.empty() && upperFirst(tax) == "M") {
      r.taxFlag = "M";
    }
  }
  r.verifiedFlag = answeredYes(fieldText(v, ChangeField::Verified)) ? "Y" : "N";
  r.remarks = fieldText(v, ChangeField::Remarks);
  // Cash purchases and budgets are verified from the start and carry no number.
  if (kind.verifiedFlag == 'Y') {
    r.verifiedFlag = "Y";
    r.checkNumber = 0;
  }
  return r;
}

// ------------------------------------------------------------------ the flow
void showTypeHelpForChecking(Session& s) {
  showTypeHelp(s, kTypeHelpLines);
  drawTexts(s, kTypeHelpTexts);
}

void showHelp(Session& s, int help) {
  if (help == kGroupHelp) {
    runStep(s, Location::ChangeShowLists, [&] { showPurchaseGroups(s); });
  } else if (help == kAccountHelp) {
    showAccountsBelowForm(s);
  }
}

// The stored value behind each field that shows one (a field left as shown keeps it).
std::vector<StoredValue> storedValues(const TransactionRecord& r) {
  using F = ChangeField;
  return {
      storedValue(F::Month, storedText(r.month)),
      storedValue(F::Day, storedText(r.day)),
      storedValue(F::Year, storedText(r.year)),
      storedValue(F::Amount, storedText(r.amount)),
      storedValue(F::Remarks, r.remarks),
      storedValue(F::CheckNumber, storedText(r.checkNumber)),
      storedValue(F::Group, storedText(r.group)),
  };
}

// Edits the change form until it passes (true) or the user presses Esc (false). A blank kind
// shows the type help and edits the form again afresh, without the DATA ERROR notice.
bool editChange(Session& s, const ChangeLimits& limits, const ShownFields& shown) {
  const FormRun run{
      kChangeForm,
      [&](const FieldTexts& v) { return checkChange(keptValues(shown, v), limits); },
      [&](int help) { showHelp(s, help); },
      Location::ChangeCheckFields,
  };
  for (;;) {
    switch (runForm(s, run)) {
      case FormEnd::Esc:
        return false;
      case FormEnd::Left:
        showTypeHelpForChecking(s);
        break;
      case FormEnd::Passed:
        return true;
    }
  }
}

// Writes the changed record (in s.files.currentRecord) over its old self, then moves the
// account balance from the stored record's effect to the new one and writes the account's
// header. For a bill the account file is opened again first: its header is the one that
// holds the balance, and a bill moves none, so its change is the bill's record alone.
void saveChange(Session& s, int record, const TransactionRecord& stored) {
  if (!sameFileName(s.files.openTransactionFileName, s.files.checkFileName)) {
    // A bill: one place, as the header it writes after holds what it held.
    if (!runStep(s, Location::ChangeWriteRecord, [&] { writeTransaction(s.files, record); }))
      return;
    if (runStep(s, Location::ChangeOpenAccountFiles, [&] { openAccountFiles(s.files); }))
      runStep(s, Location::ChangeWriteHeader, [&] { writeHeader(s.files); });
    return;
  }
  FileState after = s.files;
  applyToBalance(after, after.currentRecord.kind, after.currentRecord.amount);
  applyToBalance(after, stored.kind, -stored.amount);
  saveRecordThenHeader(s, record, after, Location::ChangeWriteRecord, [&] {
    if (runStep(s, Location::ChangeOpenAccountFiles, [&] { openAccountFiles(s.files); }))
      runStep(s, Location::ChangeWriteHeader, [&] { finishSave(s.files); });
  });
}

// Marks the stored record deleted in the open file and takes its effect off the balance.
void saveDelete(Session& s, int record, const TransactionRecord& stored) {
  s.files.currentRecord = stored;
  s.files.currentRecord.kind = std::string(1, kDeletedKind);
  FileState after = s.files;
  applyToBalance(after, stored.kind, -stored.amount);
  saveRecordThenHeader(s, record, after, Location::DeleteWriteRecord, [&] {
    runStep(s, Location::DeleteWriteHeader, [&] { finishSave(s.files); });
  });
}

// A fresh frame with the program's title, and the lookup below it.
Identified lookUp(Session& s, const ScreenText& title) {
  drawFrame(s);
  drawText(s, title);
  return identifyRecord(s, kLookupScreen, title.text);
}

}  // namespace

Next changeTransactions(Session& s) {
  for (;;) {
    const Identified found = lookUp(s, kChangeTitle);
    if (found.end == Identified::End::Esc) return Next::CheckingMenu;
    if (found.end == Identified::End::Restart) continue;

    const TransactionRecord stored = s.files.currentRecord;
    const ChangeLimits limits{found.unpaidFile, highestGroupAccepted(s),
                              activeAccountNumber(s.files)};
    const ShownFields shown = shownFields(s, kChangeForm, storedValues(stored));
    if (!editChange(s, limits, shown)) continue;
    s.files.currentRecord = changedRecord(keptValues(shown, s.editor.fieldValue));
    saveChange(s, found.record, stored);
  }
}

Next deleteTransactions(Session& s) {
  for (;;) {
    const Identified found = lookUp(s, kDeleteTitle);
    if (found.end == Identified::End::Esc) return Next::CheckingMenu;
    if (found.end == Identified::End::Restart) continue;

    // The record display wrote the title in the text colours.
    drawText(s, kDeleteTitle);
    const TransactionRecord stored = s.files.currentRecord;
    if (confirmDelete(s)) saveDelete(s, found.record, stored);
  }
}

}  // namespace qb
