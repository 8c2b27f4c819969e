// The form kit: what every screen is written with.
//
// A screen file holds, at its top, its texts as a table of ScreenText, and per form a Form (the
// field layout as the number list it was designed with, checked when the program is built,
// and whether its fields take file-name characters only) with an enum that names its fields.
// Its checks are pure functions from the field texts to a Verdict: the first bad field, with
// the help to show before it is edited again, or pass, or leave. runForm is the one loop
// over them: edit, check, re-edit the bad field with the DATA ERROR notice, until the check
// passes or leaves or the user presses Esc. A form that shows a stored record keeps, for each
// field the user leaves as shown, the stored value (ShownFields).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/session.h"
#include "foundation/values/dates.h"
#include "foundation/values/locations.h"

namespace qb {

// ------------------------------------------------------------------ screen texts
// The colour settings by role; a screen never names a colour number.
enum class ColorRole { Text, Frame, Highlight, Reversed, Alert };

void useColors(Session& s, ColorRole role);

// One text of a screen at its place, in the colours of its role.
struct ScreenText {
  int row;
  int column;
  std::string_view text;
  ColorRole role = ColorRole::Text;
};

// Writes every text of the table in order, then leaves the text colours set.
void drawTexts(Session& s, std::span<const ScreenText> texts);
// One text in the colours of its role, then the text colours, as drawTexts.
void drawText(Session& s, const ScreenText& text);
// One text at its place in the colours already set (its role is not used), for the texts that
// take the colours of the screen they stand on.
void writeAt(Session& s, const ScreenText& text);
// A notice of any length in the alert colours, from column 3 of `firstRow` on, broken between
// words into lines of up to 76 columns; then waits for a key unless told not to.
void showNotice(Session& s, int firstRow, std::string_view cp437, bool wait = true);

// ------------------------------------------------------------------ forms
struct Form {
  FieldLayout layout;
  bool fileNameMode = false;  // the fields take letters, digits and blanks only
};

namespace detail {
template <std::size_t N>
constexpr bool wellFormedLayout(const int (&n)[N]) {
  if (N < 4 || n[0] < 1 || n[0] > 11 || N != static_cast<std::size_t>(1 + 3 * n[0])) return false;
  for (std::size_t i = 1; i < N; i += 3) {
    const int row = n[i], first = n[i + 1], last = n[i + 2];
    if (row < 1 || row > 25 || first < 1 || first > last || last > 80) return false;
  }
  return true;
}
}  // namespace detail

// Builds a layout from its number list: count, then count triples (row, first, last).
FieldLayout layoutFromNumbers(const int* numbers, int size);

// A form from its number list, checked at compile time so a typo cannot reach a screen:
//   constexpr int kRangeNumbers[] = {8, 10,41,42, ...};
//   const Form kRangeForm = formFromNumbers<kRangeNumbers>();
template <const auto& numbers>
Form formFromNumbers(bool fileNameMode = false) {
  static_assert(detail::wellFormedLayout(numbers), "malformed layout");
  return Form{layoutFromNumbers(numbers, static_cast<int>(std::size(numbers))), fileNameMode};
}

// The texts read back from the fields of the last edit; index = field number (1..11).
using FieldTexts = std::array<std::string, 12>;

// The text of a named field: fieldText(v, RangeField::Port).
template <class Field>
const std::string& fieldText(const FieldTexts& v, Field f) {
  return v[static_cast<std::size_t>(f)];
}

// Edits `form` (with its file-name mode for the length of the edit) and says how it ended.
EditEnd editForm(Session& s, const Form& form);

// Esc, or the Esc marker typed on its own into a one-column first field, which the screens have
// always read as Esc.
bool endedWithEsc(EditEnd end, const FieldTexts& v);

// ------------------------------------------------------------------ checks
// How one check of a form's texts came out.
struct Verdict {
  enum class Kind { Pass, Refuse, Leave };
  Kind kind = Kind::Pass;
  int field = 0;  // Refuse: the field to edit again
  int help = 0;   // Refuse: the screen's help to show before that (0: none)

  static Verdict pass() { return {}; }
  static Verdict leave() { return {Kind::Leave, 0, 0}; }
  template <class Field>
  static Verdict refuse(Field f, int help = 0) {
    return {Kind::Refuse, static_cast<int>(f), help};
  }
  bool passed() const { return kind == Kind::Pass; }
};

// The first bad field of a date typed in three fields (month, day, year), or pass.
template <class Field>
Verdict checkDateFields(const FieldTexts& v, Field month, Field day, Field year);

enum class FormEnd { Passed, Left, Esc };

struct FormRun {
  const Form& form;
  std::function<Verdict(const FieldTexts&)> check;
  // Draws the help a refusal asks for (its `help` number), before the field is edited again.
  std::function<void(int help)> showHelp = {};
  // A check that raises a failure is this step's; when the handler goes on, the form is edited
  // again from its first field. Unknown: the failure goes on up.
  Location checkStep = Location::Unknown;
};

// Edits the form and checks it after every return from the editor until the check passes or
// leaves; Esc in any edit ends at once. Home, PgUp and PgDn are checked like Enter: a form that
// treats them apart says so in its check (their marker is in the first field).
FormEnd runForm(Session& s, const FormRun& run);
// The same loop for a form whose first edit has already been made.
FormEnd checkForm(Session& s, const FormRun& run);

// ------------------------------------------------------------------ fields left as shown
// A form that shows a stored record draws some of its values through templates that cannot
// show every value as it is: an amount is rounded to cents, a number too wide for its columns
// is marked and runs over them. Reading such a field back would change what the user never
// touched, so a field that still reads as the form showed it stands for the stored value.

// A stored value and the field that shows it.
struct StoredValue {
  int field = 0;     // 0: the form has no such field
  std::string text;  // reads back as exactly the stored value
};

template <class Field>
StoredValue storedValue(Field f, std::string text) {
  return {static_cast<int>(f), std::move(text)};
}

// A text that reads back as exactly the value.
std::string storedText(double value);
std::string storedText(int value);

// What each field of a form showed before the user typed, and the stored values behind them.
struct ShownFields {
  FieldTexts shown;
  std::vector<StoredValue> stored;
};

// Reads every field of `form` as the page shows it now, the way the editor reads it back.
ShownFields shownFields(const Session& s, const Form& form, std::vector<StoredValue> stored);

// What the checks and the record read: the texts typed, each field that still reads as shown
// taken as its stored value.
FieldTexts keptValues(const ShownFields& shown, const FieldTexts& typed);

// ------------------------------------------------------------------ implementation
template <class Field>
Verdict checkDateFields(const FieldTexts& v, Field month, Field day, Field year) {
  switch (firstInvalidDateField(fieldText(v, month), fieldText(v, day), fieldText(v, year))) {
    case 1:
      return Verdict::refuse(month);
    case 2:
      return Verdict::refuse(day);
    case 3:
      return Verdict::refuse(year);
    default:
      return Verdict::pass();
  }
}

}  // namespace qb
