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
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "checking/kinds.h"
#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/layouts.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "foundation/templates.h"
#include "shell/accounts.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
// Code page 437: DE is the right half block, DF the upper half block, C4 a horizontal line,
// FE a small square.
struct ScreenText {
  int row;
  int column;
  std::string_view text;
};

const ScreenText kFormTexts[] = {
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
};
constexpr int kRuleRow = 13;
constexpr int kRuleLength = 79;
constexpr char kRuleCharacter = '\xDF';

constexpr int kRecurrenceRow = 10;
constexpr int kRecurrenceColumn = 28;
constexpr std::string_view kRecurrenceLabel = "Recurring Bill (Y,M, or N)";

constexpr int kPayNextRow = 9;
constexpr int kPayNextColumn = 65;
constexpr std::string_view kPayNextLabel = "Pay Next Bill ";

constexpr std::string_view kGroupListTitle = "PURCHASE GROUPS        ";
constexpr std::string_view kGroupListMore = "ENTER [0 ] TO PRINT MORE ";
constexpr int kGroupListFirstRow = 15;
constexpr int kGroupListLastRow = 22;
constexpr int kListAreaRow = 14;
constexpr int kAccountListRow = 16;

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

constexpr int kHighestAccount = 10;

// ------------------------------------------------------------------ the three forms
// Field numbers of each value in a form; 0 where the form has no such field.
struct EntryForm {
  const FieldLayout* layout;
  int checkNumber, month, day, year, payee, amount, tax, group, account, action;
};

const EntryForm kCheckForm{&kCheckEntryLayout, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const EntryForm kGeneralForm{&kOtherEntryLayout, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const EntryForm kDepositForm{&kDepositEntryLayout, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7};

const EntryForm& formFor(EntryFormKind kind) {
  if (kind == EntryFormKind::Check) return kCheckForm;
  if (kind == EntryFormKind::Deposit) return kDepositForm;
  return kGeneralForm;
}

// Where a pass of the screen starts drawing.
enum class DrawFrom {
  NewScreen,  // frame and group list first
  FormTexts,  // after Save Data: the frame and the list stay
  Date,       // the next bill after Pay Next Bill
  Defaults,   // after Save/Duplicate: every field stays as typed
};

enum class PassEnd { Esc, Cancelled, Skipped, SavedData, SavedDuplicate };

// The first character with bit 5 cleared; NUL for an empty text (a stale editor value).
char firstUpper(const std::string& text) { return text.empty() ? '\0' : upperFirst(text).front(); }

void writeNumber(Session& s, int row, int column, std::string_view tmpl, TemplateItem value) {
  writeAt(s, row, column, formatTemplate(tmpl, {std::move(value)}));
}

void showGroupList(Session& s) {
  showNamesList(s, std::string(kGroupListTitle), kGroupListFirstRow, kGroupListLastRow,
                std::string(kGroupListMore));
}

void openActiveFiles(Session& s) {
  runStep(s, Location::EntryOpenFiles, [&] { openAccountFiles(s); });
}

void drawFormTexts(Session& s) {
  useTextColors(s);
  for (const ScreenText& t : kFormTexts) writeAt(s, t.row, t.column, t.text);
  writeAt(s, kRuleRow, 1, std::string(kRuleLength, kRuleCharacter));
  highlightKeyLetters(s, kEntryKeyLetters);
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
  writeAt(s, kPayNextRow, kPayNextColumn, kPayNextLabel);
  writeNumber(s, kGroupRow, kGroupColumn, kGroupTemplate, int{bill.group});
}

void drawDefaults(Session& s) {
  showBalance(s);
  openActiveFiles(s);
  writeNumber(s, kCheckNumberRow, kCheckNumberColumn, kCheckNumberTemplate,
              s.files.lastCheckNumber + 1);
  writeNumber(s, kAccountRow, kAccountColumn, kAccountTemplate, activeAccountNumber(s));
}

void draw(Session& s, DrawFrom from, bool paying) {
  if (from == DrawFrom::NewScreen) {
    drawFrame(s);
    // The group list needs the active account's names file; the files may have been closed
    // since the menu opened them.
    openActiveFiles(s);
    runStep(s, Location::EntryShowLists, [&] { showGroupList(s); });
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
    editForm(s, kEntryTypeLayout);
    const std::string& v = s.editor.fieldValue[1];
    if (v == kEscMarker) return nullptr;
    char letter = firstUpper(v);
    if (letter == 'S' && paying) {
      skipped = true;
      return nullptr;
    }
    const TransactionKind* k = findKind(std::string_view(&letter, 1));
    if (k == nullptr || k->form == EntryFormKind::None) continue;
    if (k->letter == 'U') writeAt(s, kRecurrenceRow, kRecurrenceColumn, kRecurrenceLabel);
    return k;
  }
}

enum class Checked { Esc, Cancelled, ReEdit, Passed };

// One pass of the form's tests; a failing test has already re-edited its field.
Checked checkForm(Session& s, const TransactionKind& kind, const EntryForm& f) {
  const auto& v = s.editor.fieldValue;
  TransactionRecord& r = s.files.currentRecord;
  auto reEdit = [&](int field) {
    s.editor.currentField = field;
    reEditField(s, field);
    return Checked::ReEdit;
  };

  if (v[1] == kEscMarker) return Checked::Esc;
  const std::string& action = v[f.action];
  s.entry.lastAction = action;
  if (action == "0") return Checked::Cancelled;
  if (action != "1" && action != "2") return reEdit(f.action);

  r.kind = std::string(1, kind.letter);
  if (kind.form == EntryFormKind::Check) {
    r.checkNumber = integerFromText(v[f.checkNumber]);
    s.files.lastCheckNumber = r.checkNumber;
    if (r.checkNumber <= 0) return reEdit(f.checkNumber);
  } else {
    // Only checks carry a number of their own (bills get their account when saved).
    r.checkNumber = 0;
  }

  readDateFields(s, f.month, f.day, f.year);
  if (s.editor.currentField != 0) return Checked::ReEdit;

  r.amount = numberFromText(v[f.amount]);
  if (r.amount <= 0) return reEdit(f.amount);

  r.verifiedFlag = std::string(1, kind.verifiedFlag);

  if (kind.noGroup) {
    r.group = 0;
  } else {
    r.group = integerFromText(v[f.group]);
    if (r.group < 0 || r.group > s.files.nameCount - 2) return reEdit(f.group);
    if (r.group == 0) {
      runStep(s, Location::EntryShowLists, [&] { showGroupList(s); });
      return reEdit(f.group);
    }
  }

  r.remarks = v[f.payee];

  if (kind.blankTaxFlag) {
    r.taxFlag = " ";
  } else {
    char tax = firstUpper(v[f.tax]);
    r.taxFlag = (tax == 'Y' || (tax == 'M' && kind.letter == 'U')) ? std::string(1, tax) : "N";
  }

  int account = integerFromText(v[f.account]);
  if (account == 0) {
    clearWorkArea(s, kListAreaRow);
    showAccountList(s, kAccountListRow);
    return reEdit(f.account);
  }
  // Accounts above 10 carry no name and cannot be chosen as a target, but the active account
  // always can: otherwise the register of an active account 11-16 could never be written.
  const bool target =
      account >= 1 && (account <= kHighestAccount || account == activeAccountNumber(s));
  if (!target) return reEdit(f.account);
  selectAccountFiles(s, account);
  return Checked::Passed;
}

// Writes the entry to the target account's file (bills to the unpaid-bills file) and makes
// the active account's files the selected ones again.
void save(Session& s, int activeAccount, int targetAccount) {
  TransactionRecord& r = s.files.currentRecord;
  s.entry.defaultEntryDate = DateValue{r.month, r.day, r.year};
  const TransactionKind* kind = findKind(r.kind);
  const bool toUnpaid = kind != nullptr && kind->file == KindFile::Unpaid;
  if (toUnpaid) r.checkNumber = static_cast<int16_t>(targetAccount);
  // A target that could not be opened is not written: the open file may be another one.
  const bool opened = runStep(s, Location::EntryOpenTarget, [&] {
    if (toUnpaid) {
      openUnpaidFile(s);
    } else {
      openAccountFiles(s);
    }
  });
  // The record count is a 16-bit number: a file whose count cannot grow any more takes no
  // further entry, rather than wrapping the count round and overwriting its first records.
  if (opened && runStep(s, Location::EntrySave, [&] {
        if (s.files.nextRecord >= INT16_MAX) throw Failure(code::Overflow);
        writeTransaction(s, s.files.nextRecord);
      })) {
    s.files.nextRecord++;
    applyToBalance(s, r.kind, r.amount);
    runStep(s, Location::EntryWriteHeader, [&] { writeHeader(s); });
  }
  r.kind.clear();
  runStep(s, Location::EntryCloseFiles, [&] { closeDataFiles(s); });
  selectAccountFiles(s, activeAccount);
}

// Puts the active account's files back when a failure abandons the screen between choosing
// the target account and the end of the save, so the rest of the run keeps the right account.
struct ActiveAccountGuard {
  Session& s;
  int account;
  ~ActiveAccountGuard() {
    if (std::uncaught_exceptions() > 0) selectAccountFiles(s, account);
  }
};

PassEnd runPass(Session& s, DrawFrom from, bool paying) {
  draw(s, from, paying);
  bool skipped = false;
  const TransactionKind* kind = chooseKind(s, paying, skipped);
  if (skipped) return PassEnd::Skipped;
  if (kind == nullptr) return PassEnd::Esc;

  const EntryForm& form = formFor(kind->form);
  showBalance(s);
  editForm(s, *form.layout);

  const int activeAccount = activeAccountNumber(s);
  ActiveAccountGuard guard{s, activeAccount};
  for (;;) {
    Checked c = Checked::ReEdit;
    // A check that fails outright (a number too large for its field) refuses the form.
    if (!runStep(s, Location::EntryCheckFields, [&] { c = checkForm(s, *kind, form); })) {
      reEditField(s, 1);
      continue;
    }
    if (c == Checked::Esc) return PassEnd::Esc;
    if (c == Checked::Cancelled) return PassEnd::Cancelled;
    if (c == Checked::Passed) break;
  }
  const int target = activeAccountNumber(s);
  const bool duplicate = s.entry.lastAction == "2";
  save(s, activeAccount, target);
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
  if (isBelowMinimum(s, s.files.balance)) {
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
