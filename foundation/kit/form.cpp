// The form kit's loop. The editor leaves the texts in s.editor.fieldValue; the loop hands them to
// the screen's check and re-edits the field the check names, so no check ever calls the editor
// and no screen reads the outcome of an edit from the editor's state.
//
// The shown fields are read from the page as the editor reads them, so a field compares equal
// to what it showed exactly when the user left it alone (or typed the same characters over it).
#include "foundation/kit/form.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/failure/error_handler.h"
#include "foundation/kit/editor.h"

namespace qb {

void useColors(Session& s, ColorRole role) {
  switch (role) {
    case ColorRole::Text:
      useTextColors(s);
      return;
    case ColorRole::Frame:
      useFrameColors(s);
      return;
    case ColorRole::Highlight:
      useHighlightColors(s);
      return;
    case ColorRole::Reversed:
      useReversedColors(s);
      return;
    case ColorRole::Alert:
      useAlertColors(s);
      return;
  }
}

void drawTexts(Session& s, std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    useColors(s, t.role);
    writeAt(s, t.row, t.column, t.text);
  }
  useTextColors(s);
}

void drawText(Session& s, const ScreenText& text) { drawTexts(s, std::span(&text, 1)); }

void writeAt(Session& s, const ScreenText& text) { writeAt(s, text.row, text.column, text.text); }

void showNotice(Session& s, int firstRow, std::string_view cp437, bool wait) {
  constexpr size_t kWidth = 76;
  useAlertColors(s);
  int row = firstRow;
  while (!cp437.empty() && row < kRows) {
    size_t cut = cp437.size() <= kWidth ? cp437.size() : cp437.rfind(' ', kWidth);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(kWidth, cp437.size());
    writeAt(s, row++, 3, cp437.substr(0, cut));
    cp437.remove_prefix(cut);
    while (!cp437.empty() && cp437.front() == ' ') cp437.remove_prefix(1);
  }
  useTextColors(s);
  showCursor(s, false);
  if (wait) s.platform.keyboard.read();
}

FieldLayout layoutFromNumbers(const int* numbers, int size) {
  FieldLayout layout;
  for (int i = 1; i + 2 < size && static_cast<int>(layout.fields.size()) < numbers[0]; i += 3) {
    layout.fields.push_back(FieldSpec{numbers[i], numbers[i + 1], numbers[i + 2]});
  }
  return layout;
}

namespace {

// The form's file-name mode for the length of one edit, however the edit ends.
struct FileNameModeFor {
  Session& s;
  FileNameModeFor(Session& session, const Form& form) : s(session) {
    s.editor.fileNameMode = form.fileNameMode;
  }
  ~FileNameModeFor() { s.editor.fileNameMode = false; }
};

}  // namespace

EditEnd editForm(Session& s, const Form& form) {
  const FileNameModeFor mode(s, form);
  return editForm(s, form.layout);
}

bool endedWithEsc(EditEnd end, const FieldTexts& v) {
  return end == EditEnd::Esc || v[1] == kEscMarker;
}

FormEnd checkForm(Session& s, const FormRun& run, EditEnd end) {
  for (;;) {
    if (endedWithEsc(end, s.editor.fieldValue)) return FormEnd::Esc;
    Verdict verdict;
    if (run.checkStep == Location::Unknown) {
      verdict = run.check(s.editor.fieldValue);
    } else if (!runStep(s, run.checkStep, [&] { verdict = run.check(s.editor.fieldValue); })) {
      end = reEditField(s, 1);
      continue;
    }
    switch (verdict.kind) {
      case Verdict::Kind::Pass:
        return FormEnd::Passed;
      case Verdict::Kind::Leave:
        return FormEnd::Left;
      case Verdict::Kind::Refuse:
        break;
    }
    if (verdict.help != 0 && run.showHelp) run.showHelp(verdict.help);
    const FileNameModeFor mode(s, run.form);
    end = reEditField(s, verdict.field);
  }
}

FormEnd checkForm(Session& s, const FormRun& run) { return checkForm(s, run, EditEnd::Enter); }

FormEnd runForm(Session& s, const FormRun& run) { return checkForm(s, run, editForm(s, run.form)); }

std::string storedText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string storedText(int value) { return std::to_string(value); }

ShownFields shownFields(const Session& s, const Form& form, std::vector<StoredValue> stored) {
  const Screen& page = s.platform.screen;
  ShownFields shown;
  for (size_t k = 0; k < form.layout.fields.size(); ++k) {
    const FieldSpec& f = form.layout.fields[k];
    std::string& text = shown.shown[k + 1];
    for (int c = f.firstColumn; c <= f.lastColumn; ++c) {
      text.push_back(static_cast<char>(page.cell(page.writePage, f.row, c).ch));
    }
  }
  shown.stored = std::move(stored);
  return shown;
}

FieldTexts keptValues(const ShownFields& shown, const FieldTexts& typed) {
  FieldTexts values = typed;
  for (const StoredValue& v : shown.stored) {
    const auto f = static_cast<size_t>(v.field);
    if (f != 0 && typed[f] == shown.shown[f]) values[f] = v.text;
  }
  return values;
}

}  // namespace qb
