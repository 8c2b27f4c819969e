// Checkbook balancing.
//
// Three screens in a row. The opening screen asks whether every transaction has been entered
// and for the statement's ending balance; any answer but Y leaves with nothing stored. The walk
// goes through the account's records in order: kinds that never count are passed over, verified
// ones are counted without being shown, and each other one is shown on one line of its form
// (checks with a check-number field, the other kinds without) for the user to answer Y or N and
// correct where needed. Each answered line is written at once, so a walk left with Esc keeps
// the answers given. The result screen shows the checkbook balance beside the statement balance
// adjusted for what is still outstanding (the program never compares them), lets the user mark
// the account balanced, and on every way out stores the checkbook balance in the header.
//
// Two rules keep the file right where a line is cut short or cannot show what is stored:
// - A corrected amount moves the header balance by its difference and the header is written
//   right after that record, so the header matches the records even if the walk ends with Esc.
// - A field the user did not type in keeps the record's stored value. A check number too long
//   for its four columns, or an amount too wide for its template, is shown cut or marked, and
//   reading that text back would change the record.
#include "checking/balance.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/failure/error_handler.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/saves.h"
#include "foundation/kit/screen.h"
#include "foundation/values/dates.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr std::string_view kProgramTitle = "CHECKBOOK BALANCING PROGRAM";
constexpr std::string_view kLastBalancedLabel = "Date Account Last Balanced:";

constexpr ScreenText kOpeningTexts[] = {
    {6, 29, kProgramTitle},
    {7, 29, kLastBalancedLabel},
    {12, 22, "Have you entered all transactions such as"},
    {13, 23, "interest and service charges? (Y/N) [ ]"},
    {20, 19, "Enter the statement ending balance: $[          ]"},
};
constexpr int kOpeningDateRow = 9, kOpeningDateColumn = 38;

// Code page 437: DC is the lower half block.
constexpr auto kRuleCells = [] {
  std::array<char, kColumns> cells{};
  cells.fill('\xDC');
  return cells;
}();

constexpr ScreenText kWalkTexts[] = {
    {1, 29, kProgramTitle},
    {13, 1,
     "RECORD   TRANSA'N      CHECK           REMARKS"
     "                        "  // 24 blanks
     "AMOUNT"},
    {14, 1, "NUMBER     DATE        NUMBER"},
    {15, 1, std::string_view(kRuleCells.data(), kRuleCells.size())},
    {5, 12, "Does the bank statement reflect this transaction? (Y/N) [ ]"},
    {6, 12, "Use cursor keys to edit the transaction if needed"},
};

// The transaction line: display number, date, check number or kind name, remarks, amount.
constexpr int kLineRow = 17;
constexpr std::string_view kLineTemplate =
    " ####    ##_/##_/##      \\     \\    \\                       \\      $#######.##";

constexpr int kMessageRow = 23, kMessageColumn = 31, kMessageWidth = 24;
constexpr std::string_view kCheckNumberMessage = "Enter valid check number";

constexpr ScreenText kResultTexts[] = {
    {6, 27, kProgramTitle},
    {8, 27, kLastBalancedLabel},
    {16, 26, "CHOOSE A FUNCTION"},
    {18, 27, "1. Consider the account balanced"},
    {19, 27, "2. Go to Checking Account Menu"},
    {20, 30, "to recheck transactions"},
    {22, 26, "[ ] Make a selection, press Enter"},
};
constexpr int kResultDateRow = 9, kResultDateColumn = 36;
constexpr int kBalancesColumn = 26, kCheckbookRow = 11, kStatementRow = 13;
constexpr std::string_view kCheckbookTemplate = "CHECKBOOK BALANCE= $#######.##";
constexpr std::string_view kStatementTemplate = "STATEMENT BALANCE= $#######.##";

constexpr std::string_view kVerified = "Y";
constexpr std::string_view kOutstanding = "N";

// ------------------------------------------------------------------ the forms
// clang-format off
constexpr int kStatementNumbers[] = {2, 13,60,60, 20,57,66};
constexpr int kCheckLineNumbers[] = {7, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,25,28,
                                     17,35,59, 17,67,76};
constexpr int kOtherLineNumbers[] = {6, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,35,59,
                                     17,67,76};
constexpr int kResultNumbers[] = {1, 22,27,27};
// clang-format on

enum class StatementField { Answer = 1, EndingBalance };
const Form kStatementForm = formFromNumbers<kStatementNumbers>();

enum class ResultField { Choice = 1 };
const Form kResultForm = formFromNumbers<kResultNumbers>();

enum class CheckLineField { Answer = 1, Month, Day, Year, CheckNumber, Remarks, Amount };
enum class OtherLineField { Answer = 1, Month, Day, Year, Remarks, Amount };

// A line form with the number of each of its fields; 0 where it has no such field.
struct LineForm {
  Form form;
  int answer, month, day, year, checkNumber, remarks, amount;
};

template <class Field>
constexpr int num(Field f) {
  return static_cast<int>(f);
}

using CF = CheckLineField;
using OF = OtherLineField;
const LineForm kCheckLine{formFromNumbers<kCheckLineNumbers>(),
                          num(CF::Answer),
                          num(CF::Month),
                          num(CF::Day),
                          num(CF::Year),
                          num(CF::CheckNumber),
                          num(CF::Remarks),
                          num(CF::Amount)};
const LineForm kOtherLine{formFromNumbers<kOtherLineNumbers>(),
                          num(OF::Answer),
                          num(OF::Month),
                          num(OF::Day),
                          num(OF::Year),
                          0,
                          num(OF::Remarks),
                          num(OF::Amount)};

// Checks carry a number of their own; every other kind shows its name in that slot.
bool isCheck(const TransactionRecord& r) {
  const TransactionKind* k = findKind(r.kind);
  return k != nullptr && k->form == EntryFormKind::Check;
}

const LineForm& lineFormFor(const TransactionRecord& r) {
  return isCheck(r) ? kCheckLine : kOtherLine;
}

// What a refused line shows below it before it is edited again: every refusal clears the
// message line, a refused check number then says so there.
enum Help { kClearMessage = 1, kCheckNumberHelp = 2 };

// ------------------------------------------------------------------ the line's values
// The stored value behind each field of a line that shows one (a field left as shown keeps it).
std::vector<StoredValue> storedValues(const LineForm& f, const TransactionRecord& stored) {
  return {
      {f.month, storedText(stored.month)}, {f.day, storedText(stored.day)},
      {f.year, storedText(stored.year)},   {f.checkNumber, storedText(stored.checkNumber)},
      {f.remarks, stored.remarks},         {f.amount, storedText(stored.amount)},
  };
}

// ------------------------------------------------------------------ the checks
// The line's checks in their order: answer, date, check number, amount.
Verdict checkLine(const FieldTexts& v, const LineForm& f) {
  const std::string answer = upperFirst(v[f.answer]);
  if (answer != kVerified && answer != kOutstanding) {
    return Verdict::refuse(f.answer, kClearMessage);
  }
  Verdict date = checkDateFields(v, f.month, f.day, f.year);
  if (!date.passed()) {
    date.help = kClearMessage;
    return date;
  }
  if (f.checkNumber != 0 && integerFromText(v[f.checkNumber]) <= 0) {
    return Verdict::refuse(f.checkNumber, kCheckNumberHelp);
  }
  if (!isAcceptableAmount(numberFromText(v[f.amount]))) {
    return Verdict::refuse(f.amount, kClearMessage);
  }
  return Verdict::pass();
}

// The record of a line that passed its checks; kind, tax flag and group stay as stored.
TransactionRecord answeredRecord(const FieldTexts& v, const LineForm& f, TransactionRecord r) {
  r.verifiedFlag = upperFirst(v[f.answer]);
  r.month = integerFromText(v[f.month]);
  r.day = integerFromText(v[f.day]);
  r.year = integerFromText(v[f.year]);
  if (f.checkNumber != 0) r.checkNumber = integerFromText(v[f.checkNumber]);
  r.remarks = v[f.remarks];
  r.amount = numberFromText(v[f.amount]);
  return r;
}

// ------------------------------------------------------------------ drawing
// The whole row: what a wider line before this one left at its end is blanked too.
std::string lineText(int recordNumber, const TransactionRecord& r) {
  const std::string slot = isCheck(r) ? checkNumberText(r.checkNumber) : shortKindName(r.kind);
  std::string line = formatTemplate(kLineTemplate, {recordNumber - 1, int{r.month}, int{r.day},
                                                    int{r.year}, slot, r.remarks, r.amount});
  line.resize(kColumns, ' ');
  return line;
}

void clearMessage(Session& s) {
  writeAt(s, kMessageRow, kMessageColumn, std::string(kMessageWidth, ' '));
}

void showHelp(Session& s, int help) {
  clearMessage(s);
  if (help == kCheckNumberHelp) writeAt(s, kMessageRow, kMessageColumn, kCheckNumberMessage);
}

// The last-balanced date as record 1 of the open file holds it (NULs before the first balancing).
std::string storedLastBalancedDate(Session& s, Location where) {
  std::string date = s.files.lastBalancedDate;
  runStep(s, where, [&] { date = unpackFileHeader(readHeader(s.files).data()).lastBalancedDate; });
  return date;
}

// Today as MM-DD-YY.
std::string balancedToday(Session& s) {
  const std::string today = todayText(s);  // MM-DD-YYYY
  return today.size() < 10 ? today : today.substr(0, 6) + today.substr(8, 2);
}

// ------------------------------------------------------------------ the three screens
struct Balances {
  double checkbook = 0.0;
  double statement = 0.0;
};

// The statement ending balance, or nothing when the user is not ready to balance.
std::optional<double> openingScreen(Session& s) {
  s.screen.titleName = s.shell.accountName;
  drawFrame(s);
  runStep(s, Location::BalanceOpenFiles, [&] { openAccountFiles(s.files); });
  const std::string lastBalanced = storedLastBalancedDate(s, Location::BalanceReadHeader);
  drawTexts(s, kOpeningTexts);
  writeAt(s, kOpeningDateRow, kOpeningDateColumn, lastBalanced);

  double statement = 0.0;
  const FormRun run{
      kStatementForm,
      [&](const FieldTexts& v) {
        const std::string& answer = fieldText(v, StatementField::Answer);
        if (answer != "Y" && answer != "y") return Verdict::leave();
        // A blank figure reads as 0 and a negative one is taken as it is; only a size the
        // record files cannot hold is refused, as on every amount field.
        statement = 0.0;
        runStep(s, Location::BalanceStatementFigure,
                [&] { statement = numberFromText(fieldText(v, StatementField::EndingBalance)); });
        if (!isAcceptableSignedAmount(statement)) {
          return Verdict::refuse(StatementField::EndingBalance);
        }
        return Verdict::pass();
      },
  };
  if (runForm(s, run) != FormEnd::Passed) return std::nullopt;
  return statement;
}

// Shows one transaction and edits its line until it passes its checks. The record as
// answered, or nothing when the user pressed Esc.
std::optional<TransactionRecord> answerLine(Session& s, int recordNumber,
                                            const TransactionRecord& stored) {
  const LineForm& f = lineFormFor(stored);
  const std::string line = lineText(recordNumber, stored);
  useTextColors(s);
  writeAt(s, kLineRow, 1, line);
  clearMessage(s);
  const ShownFields shown = shownFields(s, f.form, storedValues(f, stored));
  const FormRun run{
      f.form,
      [&](const FieldTexts& typed) { return checkLine(keptValues(shown, typed), f); },
      [&](int help) { showHelp(s, help); },
      Location::BalanceCheckLine,
  };
  if (runForm(s, run) == FormEnd::Esc) return std::nullopt;
  return answeredRecord(keptValues(shown, s.editor.fieldValue), f, stored);
}

// Writes an answered record; a changed amount then moves the header balance by the difference
// and the header is written too. Returns the record as the file now holds it.
TransactionRecord saveLine(Session& s, int recordNumber, const TransactionRecord& stored,
                           const TransactionRecord& answered) {
  s.files.currentRecord = answered;
  if (answered.amount == stored.amount) {
    if (!runStep(s, Location::BalanceWriteTransaction,
                 [&] { writeTransaction(s.files, recordNumber); })) {
      return stored;
    }
    return answered;
  }
  // A corrected amount: the record and the header that carries the difference are one save.
  FileState after = s.files;
  applyToBalance(after, answered.kind, answered.amount - stored.amount);
  if (!saveRecordThenHeader(s, recordNumber, after, Location::BalanceWriteTransaction, [&] {
        runStep(s, Location::BalanceWriteHeader, [&] { finishSave(s.files); });
      })) {
    return stored;
  }
  return answered;
}

// Counts every record and has each unverified one answered. False when left with Esc.
bool walk(Session& s, Balances& b) {
  useTextColors(s);
  clearScreen(s);
  drawTexts(s, kWalkTexts);
  const int end = s.files.nextRecord;
  for (int r = kFirstTransactionRecord; r < end; ++r) {
    // A record that could not be read is neither shown nor counted.
    if (!runStep(s, Location::BalanceReadTransaction, [&] { readTransaction(s.files, r); }))
      continue;
    TransactionRecord record = s.files.currentRecord;
    const BalanceEffect effect = balancingEffect(record.kind);
    if (effect == BalanceEffect::None) continue;
    if (record.verifiedFlag != kVerified) {
      const std::optional<TransactionRecord> answered = answerLine(s, r, record);
      if (!answered) return false;
      record = saveLine(s, r, record, *answered);
    }
    const double amount = signedAmount(effect, record.amount);
    b.checkbook += amount;
    if (record.verifiedFlag != kVerified) b.statement += amount;  // still outstanding
  }
  return true;
}

void resultScreen(Session& s, const Balances& b) {
  drawFrame(s);
  const std::string lastBalanced = storedLastBalancedDate(s, Location::BalanceResultReadHeader);
  drawTexts(s, kResultTexts);
  writeAt(s, kResultDateRow, kResultDateColumn, lastBalanced);
  writeAt(s, kCheckbookRow, kBalancesColumn, formatTemplate(kCheckbookTemplate, {b.checkbook}));
  writeAt(s, kStatementRow, kBalancesColumn, formatTemplate(kStatementTemplate, {b.statement}));

  const EditEnd end = editForm(s, kResultForm);
  const FieldTexts& v = s.editor.fieldValue;
  if (!endedWithEsc(end, v) && numberFromText(fieldText(v, ResultField::Choice)) == 1) {
    s.files.lastBalancedDate = balancedToday(s);
  }
  s.files.balance = b.checkbook;
  runStep(s, Location::BalanceResultWriteHeader, [&] { writeHeader(s.files); });
}

}  // namespace

Next balanceCheckbook(Session& s) {
  const std::optional<double> statement = openingScreen(s);
  if (!statement) return Next::CheckingMenu;
  Balances balances{0.0, *statement};
  if (walk(s, balances)) resultScreen(s, balances);
  return Next::CheckingMenu;
}

}  // namespace qb
