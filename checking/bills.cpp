// Unpaid bills: the due-bills scan and bill paying.
//
// Bill paying is a prompt (the date bills must fall due by, the bill number to start from) and
// the runs it starts. A run walks unpaid.dat in record order from the starting number, passing
// over deleted bills, other accounts' bills and bills not yet due, and presents each due bill of
// the active account on the entry screen: the first after the prompt on a new screen, one
// reached through "Pay Next Bill" on the form already there. After the entry screen:
//
//   Save Data      the bill moves on, back to the prompt (offering the bill after it)
//   Pay Next Bill  the bill moves on, on to the next due bill
//   Cancel Data    the bill stays, back to the prompt
//   Skip           the bill stays; on to the next due bill after Pay Next Bill, else the prompt
//   Esc            the checking-account menu
//
// The scan reads unpaid.dat afresh for every bill, since the entry screen opens the account's
// register in between, and the bill moved on is the one presented, by its own record number.
#include "checking/bills.h"

#include <string>
#include <string_view>

#include "checking/entry.h"
#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/records.h"
#include "foundation/files/scope_guard.h"
#include "foundation/kit/rewrite_screen.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// The reminder written over the banner of the checking-account menu.
constexpr std::string_view kDueBillsMessage = "You have unpaid bills to pay ";

// ------------------------------------------------------------------ the prompt
constexpr ScreenText kPromptTexts[] = {
    {8, 22, "Pay bills falling due on or before:"},
    {9, 22, "Starting with bill number:"},
    {11, 22, "(Enter `9999' to pack the Unpaid Bills file)"},
};
constexpr int kDateRow = 8, kDateColumn = 58;
constexpr std::string_view kDateTemplate = "[##_/##_/##]";
constexpr int kBillNumberRow = 9, kBillNumberColumn = 62;
constexpr std::string_view kBillNumberTemplate = "[####]";
constexpr int kPackBillNumber = 9999;

constexpr int kPayBillsNumbers[] = {4, 8, 59, 60, 8, 62, 63, 8, 65, 66, 9, 63, 66};
const Form kPayBillsForm = formFromNumbers<kPayBillsNumbers>();
enum class PayField { Month = 1, Day, Year, BillNumber };
constexpr size_t kMonthWidth = 2;

// ------------------------------------------------------------------ bills
constexpr char kDeletedKind = 'Z';
constexpr std::string_view kDeleted = "Z";
constexpr int16_t kPaidOnceYear = 99;
constexpr std::string_view kPayNextAction = "2";

enum class PromptEnd { Esc, Pack, Pay };

PromptEnd promptForBills(Session& s) {
  s.entry.lastAction = " ";
  s.entry.payingAccount = static_cast<int16_t>(activeAccountNumber(s.files));
  runStep(s, Location::PayBillsOpenFile, [&] { openUnpaidFile(s.files); });
  drawFrame(s);
  drawTexts(s, kPromptTexts);
  const DateValue& d = s.dates.comparisonDate;
  writeAt(s, kDateRow, kDateColumn,
          formatTemplate(kDateTemplate, {int{d.month}, int{d.day}, int{d.year}}));
  writeAt(s, kBillNumberRow, kBillNumberColumn,
          formatTemplate(kBillNumberTemplate, {s.shell.nextBillNumber}));

  bool pack = false;
  const FormRun run{
      kPayBillsForm,
      [&](const FieldTexts& v) {
        // Home, PgUp and PgDn leave their marker in the month and the other fields as an
        // earlier form left them: nothing but the month is read, and the month is refused.
        if (fieldText(v, PayField::Month).size() != kMonthWidth)
          return Verdict::refuse(PayField::Month);
        const int bill = integerFromText(fieldText(v, PayField::BillNumber));
        if (bill == kPackBillNumber) {
          pack = true;
          return Verdict::leave();
        }
        s.shell.nextBillNumber = bill;
        s.dates.comparisonDate = DateValue{integerFromText(fieldText(v, PayField::Month)),
                                           integerFromText(fieldText(v, PayField::Day)),
                                           integerFromText(fieldText(v, PayField::Year))};
        return checkDateFields(v, PayField::Month, PayField::Day, PayField::Year);
      },
      {},
      Location::PayBillsCheck,
  };
  switch (runForm(s, run)) {
    case FormEnd::Esc:
      return PromptEnd::Esc;
    case FormEnd::Left:
      return pack ? PromptEnd::Pack : PromptEnd::Esc;
    case FormEnd::Passed:
      break;
  }
  return PromptEnd::Pay;
}

// Reads the next due bill of the paying account into currentRecord and returns its file
// record; 0 when the scan has passed the last bill.
int nextDueBill(Session& s) {
  for (;;) {
    s.screen.dueBillsMessage.clear();
    const int bill = s.shell.nextBillNumber++;
    const int record = bill + 1;
    bool beyond = false;
    std::array<uint8_t, kTransactionRecordSize> stored{};
    const bool read = runStep(s, Location::PayBillsReadBill, [&] {
      openUnpaidFile(s.files);
      beyond = bill < 1 || record >= s.files.nextRecord;
      if (beyond) return;
      stored = readTransactionBytes(s.files, record);
      unpackRecordInto(stored.data(), s.files.currentRecord);
    });
    if (!read || beyond) return 0;

    const TransactionRecord& r = s.files.currentRecord;
    if (recordDateKey(s.files) <= rangeDateKey(s))
      s.screen.dueBillsMessage = std::string(kDueBillsMessage);
    if (r.kind == kDeleted || r.checkNumber != s.entry.payingAccount ||
        s.screen.dueBillsMessage.empty()) {
      continue;
    }
    s.entry.defaultEntryDate = DateValue{r.month, r.day, r.year};
    s.entry.billAdvance = billMovedOn(stored, record);
    return record;
  }
}

enum class RunEnd { Prompt, Menu };

// Presents the due bills one after another until the user goes back to the prompt or the
// menu, or the scan passes the last bill.
RunEnd payDueBills(Session& s) {
  // A bill's advance goes with its check's save and with nothing else, however the pass ends.
  ScopeExit forget([&] { s.entry.billAdvance.reset(); });
  for (;;) {
    s.entry.billAdvance.reset();
    const int record = nextDueBill(s);
    if (record == 0) return RunEnd::Menu;
    const bool sameScreen = s.entry.lastAction == kPayNextAction;
    switch (sameScreen ? payBillOnSameScreen(s) : payBillOnNewScreen(s)) {
      case PayingOutcome::Saved:
        reopenAfterPaying(s);
        if (s.entry.lastAction == kPayNextAction) continue;
        return RunEnd::Prompt;
      case PayingOutcome::Skipped:
        if (s.entry.lastAction == kPayNextAction) continue;
        return RunEnd::Prompt;
      case PayingOutcome::Cancelled:
        return RunEnd::Prompt;
      case PayingOutcome::Escaped:
        return RunEnd::Menu;
    }
  }
}

}  // namespace

void scanForDueBills(Session& s) {
  if (!s.screen.dueBillsMessage.empty()) return;
  runStep(s, Location::CheckingMenuScanBills, [&] {
    openUnpaidFile(s.files);
    const float today = rangeDateKey(s);
    // Every record counts, deleted bills and other accounts' bills included.
    for (int r = kFirstTransactionRecord; r < s.files.nextRecord; ++r) {
      readTransaction(s.files, r);
      if (recordDateKey(s.files) <= today) s.screen.dueBillsMessage = std::string(kDueBillsMessage);
    }
  });
}

Next payBills(Session& s) {
  for (;;) {
    switch (promptForBills(s)) {
      case PromptEnd::Esc:
        return Next::CheckingMenu;
      case PromptEnd::Pack:
        packUnpaidFile(s);
        return Next::CheckingMenu;
      case PromptEnd::Pay:
        break;
    }
    if (payDueBills(s) == RunEnd::Menu) return Next::CheckingMenu;
  }
}

std::optional<PendingWrite> billMovedOn(std::array<uint8_t, kTransactionRecordSize> bill,
                                        int record) {
  uint8_t* b = bill.data();
  int16_t month = int16At(b, txn::month);
  int16_t year = int16At(b, txn::year);
  switch (b[txn::taxFlag.offset]) {
    case 'N':
      b[txn::kind.offset] = kDeletedKind;
      year = kPaidOnceYear;
      break;
    case 'Y':
      ++year;
      break;
    case 'M':
      if (month == 12) {
        month = 1;
        ++year;
      } else {
        ++month;
      }
      break;
    default:
      return std::nullopt;  // no recurrence this system knows: the bill stays as it is
  }
  putInt16(b, txn::month, month);
  putInt16(b, txn::year, year);
  PendingSave place;
  place.writeRecord(kUnpaidFileName, record, b, bill.size());
  return place.writes.front();
}

void reopenAfterPaying(Session& s) {
  // The entry screen closed the files; the account's names file and header come back for the
  // next bill.
  runStep(s, Location::PayBillsAdvanceBill, [&] {
    openAccountFiles(s.files);
    openUnpaidFile(s.files);
  });
}

}  // namespace qb
