// The investment transaction entry screen.
//
// The screen is drawn once with the account help list below it. Each entry then edits the type
// field until one of the five type letters is typed, edits the data form and checks it from
// the top after every return from the editor, and saves: the investment files are read afresh
// from disk (so the record count and the accounts are current), the record is written at the
// end of INVEST.DAT and then the record count into its header. Save Data blanks the form for
// the next entry; Save/Duplicate leaves every value on the screen, so Enter twice stores the
// same transaction again. Esc and action 0 go back to the investment accounts menu.
#include "investments/investment_entry.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "investments/accounts_list.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
// Code page 437: DE is the right half block, DF the upper half block.
constexpr ScreenText kFormTexts[] = {
    {4, 25, "INVESTMENT TRANSACTION ENTRY PROGRAM"},
    {6, 1, " Entry Type        [ ]   \xDE Date                 [MM/DD/YY] \xDE Action Desired [1]"},
    {7, 26, "\xDE Amount            $[          ] \xDE 0  Cancel Data"},
    {8, 1, " Broker Fee"},
    {8, 26, "\xDE For [                         ] \xDE 1  Save Data"},
    {9, 1, " Cash Income"},
    {9, 26, "\xDE Investment Account Number  [  ] \xDE 2  Save/Duplicate"},
    {10, 1, " Purchase or Deposit     \xDE                                 \xDE"},
    {11, 1, " Reinvested Interest/Div \xDE                                 \xDE"},
    {12, 1, " Sale or Withdrawal      \xDE                                 \xDE"},
    {13, 1,
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"},
    // The key letter of each type.
    {8, 9, "F", ColorRole::Highlight},
    {9, 7, "I", ColorRole::Highlight},
    {10, 2, "P", ColorRole::Highlight},
    {11, 2, "R", ColorRole::Highlight},
    {12, 2, "S", ColorRole::Highlight},
};

// ------------------------------------------------------------------ the forms
constexpr int kTypeNumbers[] = {1, 6, 21, 21};
const Form kTypeForm = formFromNumbers<kTypeNumbers>();

enum class EntryField { Month = 1, Day, Year, Amount, For, Account, Action };
// clang-format off
constexpr int kEntryNumbers[] = {7, 6,50,51, 6,53,54, 6,56,57, 7,48,57, 8,33,57, 9,56,57,
                                 6,78,78};
// clang-format on
const Form kEntryForm = formFromNumbers<kEntryNumbers>();

enum Help { kNoHelp = 0, kAccountHelp = 1 };

// ------------------------------------------------------------------ the checks
// Action, date, amount, account, in this order. `highestAccount` is the number the next
// account added will receive; 0 asks for the next page of the account list.
Verdict checkEntry(const FieldTexts& v, int highestAccount) {
  using F = EntryField;
  const std::string& action = fieldText(v, F::Action);
  if (action == "0") return Verdict::leave();
  if (action != "1" && action != "2") return Verdict::refuse(F::Action);
  if (Verdict date = checkDateFields(v, F::Month, F::Day, F::Year); !date.passed()) return date;
  if (!isAcceptableAmount(numberFromText(fieldText(v, F::Amount)))) {
    return Verdict::refuse(F::Amount);
  }
  return checkAccountField(v, F::Account, highestAccount, kAccountHelp);
}

// The record of a form that passed its checks. The flags and the check number mean nothing in
// the investment file; they are stored as a new checking record would have them.
TransactionRecord entryRecord(const FieldTexts& v, const InvestmentKind& kind) {
  using F = EntryField;
  TransactionRecord r;
  r.kind = std::string(1, kind.letter);
  r.month = integerFromText(fieldText(v, F::Month));
  r.day = integerFromText(fieldText(v, F::Day));
  r.year = integerFromText(fieldText(v, F::Year));
  r.taxFlag = "N";
  r.verifiedFlag = "N";
  r.checkNumber = 0;
  r.group = integerFromText(fieldText(v, F::Account));
  r.amount = numberFromText(fieldText(v, F::Amount));
  r.remarks = fieldText(v, F::For);
  return r;
}

// ------------------------------------------------------------------ the flow
void drawFormTexts(Session& s) {
  useTextColors(s);
  drawTexts(s, kFormTexts);
}

// Edits the type field until one of the five letters is typed; nullptr for Esc.
const InvestmentKind* chooseType(Session& s) {
  for (;;) {
    const EditEnd end = editForm(s, kTypeForm);
    const FieldTexts& v = s.editor.fieldValue;
    if (endedWithEsc(end, v)) return nullptr;
    if (v[1].empty()) continue;
    if (const InvestmentKind* kind = findInvestmentKind(upperFirst(v[1]))) return kind;
  }
}

// Writes the record at the end of INVEST.DAT, then the new count into its header; each its
// own step (see appendTransaction).
void save(Session& s, const TransactionRecord& record) {
  s.files.openNamesFileName.clear();  // nameCount and nextRecord read afresh from disk
  if (!runStep(s, Location::InvestmentEntryReopen, [&] { openInvestmentFiles(s.files); })) return;
  s.files.currentRecord = record;
  if (!runStep(s, Location::InvestmentEntrySave, [&] { appendTransaction(s.files); })) return;
  runStep(s, Location::InvestmentEntryWriteHeader, [&] { writeInvestmentHeader(s.files); });
}

}  // namespace

Next enterInvestments(Session& s) {
  openInvestmentFilesStep(s);
  drawFrame(s);
  showInvestmentAccounts(s);
  drawFormTexts(s);
  for (;;) {
    const InvestmentKind* kind = chooseType(s);
    if (kind == nullptr) return Next::InvestmentMenu;
    const FormRun run{
        kEntryForm,
        [&](const FieldTexts& v) { return checkEntry(v, highestInvestmentAccount(s)); },
        [&](int help) {
          if (help == kAccountHelp) showInvestmentAccounts(s);
        },
        Location::InvestmentEntryCheckFields,
    };
    if (runForm(s, run) != FormEnd::Passed) return Next::InvestmentMenu;
    const FieldTexts& v = s.editor.fieldValue;
    const bool duplicate = fieldText(v, EntryField::Action) == "2";
    save(s, entryRecord(v, *kind));
    // Save Data: a blank form for the next entry, the help list as it is. Save/Duplicate: the
    // screen stays as it is, the values just saved offered again.
    if (!duplicate) drawFormTexts(s);
  }
}

}  // namespace qb
