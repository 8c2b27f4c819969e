// The search, the not-found screen, the type help and the delete question.
//
// The search reads each record as raw bytes and looks at its kind byte first: most records of
// a large file are passed over without unpacking them, so finding the last record costs little
// more than reading the file.
#include "foundation/kit/search.h"

#include <cmath>
#include <string>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr ScreenText kLooking{9, 37, "LOOKING"};
constexpr ScreenText kNotFound{9, 30, "RECORD NOT FOUND"};
constexpr ScreenText kTypeHelpTitle{14, 35, "TRANSACTION TYPES"};
constexpr int kTypeHelpRow = 16, kTypeHelpColumn = 35;
constexpr int kTypeHelpAreaRow = 14;
constexpr ScreenText kDeleteQuestion{11, 15,
                                     "This record will be deleted.  Are you sure (Y or N)? [ ]"};

// The two tones of a search that found nothing: frequency, ticks.
constexpr int kNotFoundTones[][2] = {{2000, 15}, {1000, 2}};

// ------------------------------------------------------------------ the delete question
constexpr int kDeleteConfirmNumbers[] = {1, 11, 69, 69};
const Form kDeleteConfirmForm = formFromNumbers<kDeleteConfirmNumbers>();

// ------------------------------------------------------------------ matching
bool matches(const uint8_t* record, const SearchCriteria& c, float dateKeyWanted) {
  if (static_cast<char>(record[txn::kind.offset]) != c.kind) return false;
  if (c.date.year != 0 && dateKey(int16At(record, txn::month), int16At(record, txn::day),
                                  int16At(record, txn::year)) != dateKeyWanted) {
    return false;
  }
  if (c.checkNumber != 0 && int16At(record, txn::checkNumber) != c.checkNumber) return false;
  if (c.amount != 0.0 && !amountsMatch(c.amount, mbfAt(record, txn::amount))) return false;
  if (c.group != 0 && int16At(record, txn::group) != c.group) return false;
  return true;
}

}  // namespace

int recordFromTypedNumber(std::string_view text, int nextRecord) {
  const double record = std::round(numberFromText(text) + 1);  // halves away from zero
  if (!(record >= kFirstTransactionRecord && record <= nextRecord - 1)) return 0;
  return static_cast<int>(record);
}

int findTransaction(Session& s, const SearchCriteria& criteria) {
  drawFrame(s);
  writeAt(s, kLooking);
  showCursor(s, false);

  const float wanted = dateKey(criteria.date.month, criteria.date.day, criteria.date.year);
  const bool forward = criteria.direction == SearchDirection::Forward;
  int found = 0;
  runStep(s, Location::SearchTransactions, [&] {
    found = 0;
    const int last = s.files.nextRecord - 1;
    for (int n = forward ? kFirstTransactionRecord : last;
         forward ? n <= last : n >= kFirstTransactionRecord; n += forward ? 1 : -1) {
      if (matches(readTransactionBytes(s.files, n).data(), criteria, wanted)) {
        found = n;
        return;
      }
    }
  });
  return found;
}

void showRecordNotFound(Session& s) {
  useTextColors(s);
  clearScreen(s);
  writeAt(s, kNotFound);
  showCursor(s, false);
  for (const auto& [frequency, ticks] : kNotFoundTones) s.platform.speaker.tone(frequency, ticks);
}

void showTypeHelp(Session& s, const std::array<std::string_view, 5>& lines) {
  clearWorkArea(s, kTypeHelpAreaRow);
  useTextColors(s);
  writeAt(s, kTypeHelpTitle);
  int row = kTypeHelpRow;
  for (std::string_view line : lines) writeAt(s, row++, kTypeHelpColumn, line);
}

bool confirmDelete(Session& s) {
  useTextColors(s);
  writeAt(s, kDeleteQuestion);
  const EditEnd end = editForm(s, kDeleteConfirmForm);
  const std::string& answer = s.editor.fieldValue[1];
  // Esc leaves its marker, which is no Y.
  return end == EditEnd::Enter && !answer.empty() && upperFirst(answer) == "Y";
}

}  // namespace qb
