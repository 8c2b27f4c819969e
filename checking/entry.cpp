// The transaction entry screen.
//
// One pass of the screen is: draw (from one of four starting points, depending on what came
// before), edit the kind field, edit the form of that kind, check the form from the top after
// every return from the editor, and save. Normal entry loops over passes until Esc; in paying
// mode one pass shows one bill and hands the outcome back to bill paying.
//
// A save writes the record and then the header, each as its own step, so a retried failure
// never writes a record twice and the header never counts a record that is not on disk.
#include "checking/entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/kinds.h"
#include "foundation/kit/lists.h"
#include "foundation/files/pending_save.h"
#include "foundation/files/records.h"
#include "foundation/files/scope_guard.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
// Code page 437: DE is the right half block, DF the upper half block, C4 a horizontal line,
// FE a small square.
constexpr ScreenText kFormTexts[] = {
    {4, 21, "CHECKING ACCOUNT TRANSACTION ENTRY PROGRAM"},
    {6, 1, " Entry Type    [ ]      \xDE  Check Number             [    ] \xDE Action Desired [1]"},
    {7, 25, "\xDE  Date [MM/DD/YY]      [        ] \xDE 0  Cancel Data"},
    {8, 1, " Check         cRedit   \xDE  To: [                         ] \xDE 1  Save Data"},
    {9, 1, " Deposit       Interest \xDE  Amount            $[          ] \xDE 2  Save/Duplicate"},
    {10, 1,
     " Withdrawal    Skip     \xDE  Tax Deductible (Y or N)     [N] \xDE    \xC4\xC4\xC4 \xFE "
     "\xC4\xC4\xC4"},
    {11, 1, " Unpaid Bill   Budget   \xDE  Purchase Group             [  ] \xDE Account Balance:"},
    {12, 1, " cash Purchase"},
    {12, 25, "\xDE  Send Entry to Account:     [ "},
    {13, 1,
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
     "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"},
    // The key letter of each kind, in the order they are drawn.
    {8, 2, "C", ColorRole::Highlight},
    {9, 2, "D", ColorRole::Highlight},
    {12, 7, "P", ColorRole::Highlight},
    {10, 2, "W", ColorRole::Highlight},
    {11, 2, "U", ColorRole::Highlight},
    {8, 17, "R", ColorRole::Highlight},
    {9, 16, "I", ColorRole::Highlight},
    {10, 16, "S", ColorRole::Highlight},
    {11, 16, "B", ColorRole::Highlight},
};
constexpr ScreenText kRecurrenceLabel{10, 28, "Recurring Bill (Y,M, or N)"};
constexpr ScreenText kPayNextLabel{9, 65, "Pay Next Bill "};

// Where the defaults and the bill being paid are drawn.
constexpr int kDateRow = 7, kDateColumn = 50;
constexpr int kPayeeRow = 8, kPayeeColumn = 33;
constexpr int kAmountRow = 9, kAmountColumn = 48;
constexpr int kGroupRow = 11, kGroupColumn = 56;
constexpr int kCheckNumberRow = 6, kCheckNumberColumn = 54;
constexpr int kAccountRow = 12, kAccountColumn = 56;
constexpr int kBalanceRow = 12, kBalanceColumn = 63;

// Templates.
constexpr std::string_view kDateTemplate = "##/##/##";
constexpr std::string_view kAmountTemplate = "#######.##";
constexpr std::string_view kGroupTemplate = "##";
constexpr std::string_view kCheckNumberTemplate = "####";
constexpr std::string_view kAccountTemplate = "##] \xDE";
constexpr std::string_view kBalanceTemplate = "$########.##";

// ------------------------------------------------------------------ the forms
// The kind field, then one form per entry form of the kind table.
constexpr int kEntryTypeNumbers[] = {1, 6, 17, 17};
const Form kEntryTypeForm = formFromNumbers<kEntryTypeNumbers>();

// clang-format off
constexpr int kCheckNumbers[] = {10, 6,54,57, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57,
                                 10,57,57, 11,56,57, 12,56,57, 6,78,78};
constexpr int kGeneralNumbers[] = {9, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57, 10,57,57,
                                   11,56,57, 12,56,57, 6,78,78};
constexpr int kDepositNumbers[] = {7, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57, 12,56,57,
                                   6,78,78};
// clang-format on

// The values of an entry; each form maps them to its own field numbers.
enum class Value { CheckNumber, Month, Day, Year, Payee, Amount, Tax, Group, Account, Action };

// The field of each value in a form; 0 where the form has no such field.
struct EntryForm {
  Form form;
  int checkNumber, month, day, year, payee, amount, tax, group, account, action;
  int operator[](Value v) const {
    const int fields[] = {checkNumber, month, day,   year,    payee,
                          amount,      tax,   group, account, action};
    return fields[static_cast<int>(v)];
  }
};

const EntryForm kCheckForm{formFromNumbers<kCheckNumbers>(), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const EntryForm kGeneralForm{formFromNumbers<kGeneralNumbers>(), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const EntryForm kDepositForm{formFromNumbers<kDepositNumbers>(), 0, 1, 2, 3, 4, 5, 0, 0, 6, 7};

const EntryForm& formFor(EntryFormKind kind) {
  if (kind == EntryFormKind::Check) return kCheckForm;
  if (kind == EntryFormKind::Deposit) return kDepositForm;
  return kGeneralForm;
}

// The helps a refused field may ask for.
enum Help { kNoHelp = 0, kGroupHelp = 1, kAccountHelp = 2 };

// ------------------------------------------------------------------ the checks
// What the checks need besides the texts.
struct EntryLimits {
  int highestGroup;   // highestGroupAccepted
  int activeAccount;  // a target whatever its number (isEntryAccount)
};

// The first character with bit 5 cleared; NUL for an empty text (a stale editor value).
char firstUpper(const std::string& text) { return text.empty() ? '\0' : upperFirst(text).front(); }

// The entry's tests in their order: action, check number, date, amount, group, account. Raises
// failure 6 for a number too large for its field.
Verdict checkEntry(const FieldTexts& v, const TransactionKind& kind, const EntryForm& f,
                   const EntryLimits& limits) {
  const std::string& action = v[f[Value::Action]];
  if (action == "0") return Verdict::leave();
  if (action != "1" && action != "2") return Verdict::refuse(f[Value::Action]);

  if (kind.form == EntryFormKind::Check && integerFromText(v[f[Value::CheckNumber]]) <= 0) {
    return Verdict::refuse(f[Value::CheckNumber]);
  }

  integerFromText(v[f[Value::Month]]);
  integerFromText(v[f[Value::Day]]);
  integerFromText(v[f[Value::Year]]);
  if (Verdict date = checkDateFields(v, f[Value::Month], f[Value::Day], f[Value::Year]);
      !date.passed()) {
    return date;
  }

  if (!isAcceptableAmount(numberFromText(v[f[Value::Amount]]))) {
    return Verdict::refuse(f[Value::Amount]);
  }

  if (!kind.noGroup) {
    const int group = integerFromText(v[f[Value::Group]]);
    if (group < 0 || group > limits.highestGroup) return Verdict::refuse(f[Value::Group]);
    if (group == 0) return Verdict::refuse(f[Value::Group], kGroupHelp);
  }

  const int account = integerFromText(v[f[Value::Account]]);
  if (account == 0) return Verdict::refuse(f[Value::Account], kAccountHelp);
  if (!isEntryAccount(account, limits.activeAccount)) return Verdict::refuse(f[Value::Account]);
  return Verdict::pass();
}

// The record of a form that passed its checks.
TransactionRecord entryRecord(const FieldTexts& v, const TransactionKind& kind,
                              const EntryForm& f) {
  TransactionRecord r;
  r.kind = std::string(1, kind.letter);
  // Only checks carry a number of their own (bills get their account when saved).
  r.checkNumber = kind.form == EntryFormKind::Check ? integerFromText(v[f[Value::CheckNumber]]) : 0;
  r.month = integerFromText(v[f[Value::Month]]);
  r.day = integerFromText(v[f[Value::Day]]);
  r.year = integerFromText(v[f[Value::Year]]);
  r.amount = numberFromText(v[f[Value::Amount]]);
  r.verifiedFlag = std::string(1, kind.verifiedFlag);
  r.group = kind.noGroup ? 0 : integerFromText(v[f[Value::Group]]);
  r.remarks = v[f[Value::Payee]];
  if (kind.blankTaxFlag) {
    r.taxFlag = " ";
  } else {
    const char tax = firstUpper(v[f[Value::Tax]]);
    r.taxFlag = (tax == 'Y' || (tax == 'M' && kind.letter == 'U')) ? std::string(1, tax) : "N";
  }
  return r;
}

// Where a pass of the screen starts drawing.
enum class DrawFrom {
  NewScreen,  // frame and group list first
  FormTexts,  // after Save Data: the frame and the list stay
  Date,       // the next bill after Pay Next Bill
  Defaults,   // after Save/Duplicate: every field stays as typed
};

enum class PassEnd { Esc, Cancelled, Skipped, SavedData, SavedDuplicate };

void writeNumber(Session& s, int row, int column, std::string_view tmpl, TemplateItem value) {
  writeAt(s, row, column, formatTemplate(tmpl, {std::move(value)}));
}

void openActiveFiles(Session& s) {
  runStep(s, Location::EntryOpenFiles, [&] { openAccountFiles(s.files); });
}

void drawFormTexts(Session& s) {
  useTextColors(s);
  drawTexts(s, kFormTexts);
}

void drawDate(Session& s) {
  const DateValue& d = s.entry.defaultEntryDate;
  writeAt(s, kDateRow, kDateColumn,
          formatTemplate(kDateTemplate, {int{d.month}, int{d.day}, int{d.year}}));
}

void drawBill(Session& s) {
  const TransactionRecord& bill = s.files.currentRecord;
  writeAt(s, kPayeeRow, kPayeeColumn, bill.remarks);
  writeNumber(s, kAmountRow, kAmountColumn, kAmountTemplate, bill.amount);
  writeAt(s, kPayNextLabel);
  writeNumber(s, kGroupRow, kGroupColumn, kGroupTemplate, int{bill.group});
}

void drawDefaults(Session& s) {
  showBalance(s);
  openActiveFiles(s);
  writeNumber(s, kCheckNumberRow, kCheckNumberColumn, kCheckNumberTemplate,
              s.files.lastCheckNumber + 1);
  writeNumber(s, kAccountRow, kAccountColumn, kAccountTemplate, activeAccountNumber(s.files));
}

void draw(Session& s, DrawFrom from, bool paying) {
  if (from == DrawFrom::NewScreen) {
    drawFrame(s);
    // The group list needs the active account's names file; the files may have been closed
    // since the menu opened them.
    openActiveFiles(s);
    runStep(s, Location::EntryShowLists, [&] { showPurchaseGroups(s); });
  }
  if (from == DrawFrom::NewScreen || from == DrawFrom::FormTexts) drawFormTexts(s);
  if (from != DrawFrom::Defaults) {
    drawDate(s);
    if (paying && s.files.currentRecord.kind == "U") drawBill(s);
  }
  drawDefaults(s);
}

// Edits the kind field until a kind of a form is typed (or Esc, or Skip while paying).
// Returns the kind, or nullptr for Esc; sets `skipped` for Skip.
const TransactionKind* chooseKind(Session& s, bool paying, bool& skipped) {
  skipped = false;
  for (;;) {
    const EditEnd end = editForm(s, kEntryTypeForm);
    if (endedWithEsc(end, s.editor.fieldValue)) return nullptr;
    char letter = firstUpper(s.editor.fieldValue[1]);
    if (letter == 'S' && paying) {
      skipped = true;
      return nullptr;
    }
    const TransactionKind* k = findKind(std::string_view(&letter, 1));
    if (k == nullptr || k->form == EntryFormKind::None) continue;
    if (k->letter == 'U') writeAt(s, kRecurrenceLabel);
    return k;
  }
}

void showHelp(Session& s, int help) {
  if (help == kGroupHelp) {
    runStep(s, Location::EntryShowLists, [&] { showPurchaseGroups(s); });
  } else if (help == kAccountHelp) {
    showAccountsBelowForm(s);
  }
}

// Writes the entry to the target account's file (bills to the unpaid-bills file) and makes
// the active account's files the selected ones again.
void save(Session& s, int activeAccount, int targetAccount) {
  TransactionRecord& r = s.files.currentRecord;
  s.entry.defaultEntryDate = DateValue{r.month, r.day, r.year};
  const TransactionKind* kind = findKind(r.kind);
  const bool toUnpaid = kind != nullptr && kind->inUnpaidFile;
  if (toUnpaid) r.checkNumber = static_cast<int16_t>(targetAccount);
  // The active account's files are selected again however the save ends, so a failure that
  // abandons the screen never leaves the rest of the run on the target account.
  ScopeExit activeAgain([&] { selectAccountFiles(s.files, activeAccount); });
  selectAccountFiles(s.files, targetAccount);
  // A target that could not be opened is not written: the open file may be another one.
  const bool opened = runStep(s, Location::EntryOpenTarget, [&] {
    if (toUnpaid) {
      openUnpaidFile(s.files);
    } else {
      openAccountFiles(s.files);
    }
  });
  // The record, then the header that counts it, each its own step (see appendTransaction).
  // A check that pays a bill also moves the bill on: the three places are one save
  // (foundation/files/pending_save.h), so a bill whose check is on disk is never due again.
  const std::optional<PendingWrite> advance = std::exchange(s.entry.billAdvance, std::nullopt);
  const bool saved = opened && runStep(s, Location::EntrySave, [&] {
    if (advance) beginSave(s.files, appendThenHeader(s.files, {*advance}));
    appendTransaction(s.files);
  });
  if (saved) {
    applyToBalance(s.files, r.kind, r.amount);
    runStep(s, Location::EntryWriteHeader, [&] {
      if (advance) {
        finishSave(s.files);
      } else {
        writeHeader(s.files);
      }
    });
  } else if (opened && advance) {
    // Nothing of the save was written; should even the removal fail, the next start writes
    // it whole.
    quietly([&] { abandonSave(s.files); })();
  }
  r.kind.clear();
  runStep(s, Location::EntryCloseFiles, [&] { closeDataFiles(s.files); });
}

PassEnd runPass(Session& s, DrawFrom from, bool paying) {
  draw(s, from, paying);
  bool skipped = false;
  const TransactionKind* kind = chooseKind(s, paying, skipped);
  if (skipped) return PassEnd::Skipped;
  if (kind == nullptr) return PassEnd::Esc;

  const EntryForm& form = formFor(kind->form);
  showBalance(s);
  const EntryLimits limits{highestGroupAccepted(s), activeAccountNumber(s.files)};
  const FormRun run{
      form.form,
      [&](const FieldTexts& v) {
        s.entry.lastAction = v[form[Value::Action]];
        const Verdict verdict = checkEntry(v, *kind, form, limits);
        // The number typed is the account's last check number from the moment it is tested.
        const bool actionPassed =
            verdict.kind != Verdict::Kind::Leave &&
            !(verdict.kind == Verdict::Kind::Refuse && verdict.field == form[Value::Action]);
        if (actionPassed && kind->form == EntryFormKind::Check) {
          s.files.lastCheckNumber = integerFromText(v[form[Value::CheckNumber]]);
        }
        return verdict;
      },
      [&](int help) { showHelp(s, help); },
      Location::EntryCheckFields,
  };
  switch (runForm(s, run)) {
    case FormEnd::Esc:
      return PassEnd::Esc;
    case FormEnd::Left:
      return PassEnd::Cancelled;
    case FormEnd::Passed:
      break;
  }
  s.files.currentRecord = entryRecord(s.editor.fieldValue, *kind, form);
  const bool duplicate = s.entry.lastAction == "2";
  save(s, limits.activeAccount, integerFromText(s.editor.fieldValue[form[Value::Account]]));
  if (!paying) openActiveFiles(s);
  return duplicate ? PassEnd::SavedDuplicate : PassEnd::SavedData;
}

PayingOutcome payingOutcome(PassEnd end) {
  switch (end) {
    case PassEnd::Esc:
      return PayingOutcome::Escaped;
    case PassEnd::Cancelled:
      return PayingOutcome::Cancelled;
    case PassEnd::Skipped:
      return PayingOutcome::Skipped;
    case PassEnd::SavedData:
    case PassEnd::SavedDuplicate:
      break;
  }
  return PayingOutcome::Saved;
}

}  // namespace

void showBalance(Session& s) {
  if (isBelowMinimum(s.files, s.files.balance)) {
    useAlertColors(s);
  } else {
    useTextColors(s);
  }
  writeNumber(s, kBalanceRow, kBalanceColumn, kBalanceTemplate, s.files.balance);
  useTextColors(s);
}

Next enterTransactions(Session& s) {
  s.entry.payingAccount = 0;
  s.files.currentRecord.kind.clear();
  DrawFrom from = DrawFrom::NewScreen;
  for (;;) {
    switch (runPass(s, from, false)) {
      case PassEnd::Esc:
        return Next::CheckingMenu;
      case PassEnd::Cancelled:
      case PassEnd::Skipped:
        from = DrawFrom::NewScreen;
        break;
      case PassEnd::SavedData:
        from = DrawFrom::FormTexts;
        break;
      case PassEnd::SavedDuplicate:
        from = DrawFrom::Defaults;
        break;
    }
  }
}

PayingOutcome payBillOnNewScreen(Session& s) {
  return payingOutcome(runPass(s, DrawFrom::NewScreen, true));
}

PayingOutcome payBillOnSameScreen(Session& s) {
  return payingOutcome(runPass(s, DrawFrom::Date, true));
}

}  // namespace qb
