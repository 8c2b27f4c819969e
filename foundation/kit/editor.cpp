// The form editor. A form is drawn by its screen with every field's current value already in
// place; the editor only moves a cursor over the fields and overtypes cells, and on Enter reads
// every field back from the page. The screen, not an internal buffer, is therefore the one copy
// of what the user typed, and a field the user never touched returns what the screen showed.
//
// Within one edit the editor is either in a field (typing allowed) or past the last column of
// the last field (end of form: message shown, typing refused) until Up, Left or Backspace.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/values/locations.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"

namespace qb {
namespace {

constexpr int kMessageRow = 25;
constexpr int kMessageColumn = 29;
constexpr int kMessageWidth = 30;
// ░░▒▒▓▓██ DATA ERROR ██▓▓▒▒░░ in code page 437.
constexpr std::string_view kDataError =
    "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB DATA ERROR \xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0";
constexpr std::string_view kPress = "Press";
constexpr std::string_view kEnterKey = " ENTER KEY ";
constexpr std::string_view kToContinue = "to continue ";

struct Tone {
  int frequency;
  int ticks;
};
constexpr Tone kRefusedTone{2000, 3};
constexpr Tone kUpAtFirstTone{100, 2};
constexpr Tone kLeftAtFirstTone{150, 2};
constexpr Tone kRightAtLastTone{250, 3};
constexpr Tone kDownAtLastTone{300, 2};

void sound(Session& s, Tone t) { s.platform.speaker.tone(t.frequency, t.ticks); }

const FieldSpec& field(const Session& s, int f) { return s.editor.layout.fields[f - 1]; }
int fieldCount(const Session& s) { return static_cast<int>(s.editor.layout.fields.size()); }

void showEditCursor(Session& s) {
  Screen& scr = s.platform.screen;
  scr.cursorRow = field(s, s.editor.currentField).row;
  scr.cursorColumn = s.editor.currentColumn;
  scr.cursorStart = 0;
  scr.cursorEnd = 7;
  scr.cursorVisible = true;
}

bool allowedInFileName(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 65 && c <= 122) || c == ' ' || c == kBackspace ||
         c == kEnter || c == kEsc;
}

bool printable(uint8_t c) { return (c >= 32 && c <= 126) || c == 223; }

// Moves one cell on; past the last cell of the form the end-of-form state begins. Returns false
// when the cursor must stay hidden.
bool advance(Session& s) {
  EditorState& e = s.editor;
  if (e.currentColumn < field(s, e.currentField).lastColumn) {
    ++e.currentColumn;
    return true;
  }
  if (e.currentField < fieldCount(s)) {
    ++e.currentField;
    e.currentColumn = field(s, e.currentField).firstColumn;
    return true;
  }
  locate(s, kMessageRow, kMessageColumn);
  showCursor(s, false);
  if (e.typingAllowed) {
    const uint8_t saved = s.screen.currentAttr;
    useTextColors(s);
    writeText(s, kPress);
    useReversedColors(s);
    writeText(s, kEnterKey);
    useTextColors(s);
    writeText(s, kToContinue);
    s.screen.currentAttr = saved;
  }
  e.typingAllowed = false;
  return false;
}

void readBack(Session& s) {
  const Screen& scr = s.platform.screen;
  for (int f = 1; f <= fieldCount(s); ++f) {
    const FieldSpec& area = field(s, f);
    std::string text;
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
      text.push_back(static_cast<char>(scr.cell(scr.writePage, area.row, c).ch));
    }
    s.editor.fieldValue[f] = std::move(text);
  }
}

// Where a screen reads the way an edit ended from the first field, the
// marker is there too.
EditEnd endWith(Session& s, EditEnd end, std::string_view marker) {
  s.editor.fieldValue[1] = std::string(marker);
  return end;
}

enum class Action { Enter, Esc, Home, PgUp, PgDn, Up, Left, Right, Down, Type, Refuse, Ignore };

Action classify(const Session& s, const Key& key) {
  if (key.extended) {
    switch (key.ext) {
      case ExtKey::Home:
        return Action::Home;
      case ExtKey::PgUp:
        return Action::PgUp;
      case ExtKey::PgDn:
        return Action::PgDn;
      case ExtKey::Up:
        return Action::Up;
      case ExtKey::Left:
        return Action::Left;
      case ExtKey::Right:
        return Action::Right;
      case ExtKey::Down:
        return Action::Down;
      default:
        return Action::Ignore;  // End, Ins, Del, function keys without a binding
    }
  }
  if (s.editor.fileNameMode && !allowedInFileName(key.code)) return Action::Refuse;
  switch (key.code) {
    case kEnter:
      return Action::Enter;
    case kEsc:
      return Action::Esc;
    case kBackspace:
      return Action::Left;
    case kTab:
      return Action::Down;
    default:
      return Action::Type;  // control codes too: they advance without writing
  }
}

// Handles one key. Returns how the edit ended, or nothing while it goes on.
std::optional<EditEnd> handleKey(Session& s, const Key& key) {
  EditorState& e = s.editor;
  const int n = fieldCount(s);
  const FieldSpec& area = field(s, e.currentField);
  bool show = true;

  switch (classify(s, key)) {
    case Action::Enter:
      readBack(s);
      s.platform.keyboard.unbindAll();
      return EditEnd::Enter;
    case Action::Esc:
      return endWith(s, EditEnd::Esc, kEscMarker);
    case Action::Home:
      return endWith(s, EditEnd::Home, kHomeMarker);
    case Action::PgUp:
      return endWith(s, EditEnd::PgUp, kPgUpMarker);
    case Action::PgDn:
      return endWith(s, EditEnd::PgDn, kPgDnMarker);
    case Action::Refuse:
      sound(s, kRefusedTone);
      return std::nullopt;
    case Action::Ignore:
      return std::nullopt;
    case Action::Up:
      e.typingAllowed = true;
      if (e.currentField > 1) {
        --e.currentField;
        e.currentColumn = field(s, e.currentField).lastColumn;
      } else {
        e.currentColumn = field(s, 1).firstColumn;
        sound(s, kUpAtFirstTone);
      }
      break;
    case Action::Left:
      if (!e.typingAllowed) {
        e.typingAllowed = true;
        e.currentColumn = area.lastColumn;
      } else if (e.currentColumn > area.firstColumn) {
        --e.currentColumn;
      } else if (e.currentField > 1) {
        --e.currentField;
        e.currentColumn = field(s, e.currentField).lastColumn;
      } else {
        sound(s, kLeftAtFirstTone);
        show = false;
      }
      break;
    case Action::Right:
      if (e.currentColumn < area.lastColumn) {
        ++e.currentColumn;
      } else if (e.currentField < n) {
        ++e.currentField;
        e.currentColumn = field(s, e.currentField).firstColumn;
      } else {
        sound(s, kRightAtLastTone);
        show = false;
      }
      break;
    case Action::Down:
      if (e.currentField < n) {
        ++e.currentField;
        e.currentColumn = field(s, e.currentField).firstColumn;
      } else {
        e.currentColumn = area.lastColumn;
        sound(s, kDownAtLastTone);
      }
      break;
    case Action::Type:
      if (printable(key.code) && e.typingAllowed) {
        s.platform.screen.put(
            area.row, e.currentColumn, key.code,
            attributeFor(s.screen.colors.highlightColor, s.screen.colors.backgroundColor));
      }
      show = advance(s);
      break;
  }
  if (show) showEditCursor(s);
  return std::nullopt;
}

EditEnd runEditor(Session& s) {
  EditorState& e = s.editor;
  e.editStarted = true;
  e.currentColumn = field(s, e.currentField).firstColumn;
  e.typingAllowed = true;
  showEditCursor(s);
  for (;;) {
    if (const std::optional<EditEnd> end = handleKey(s, s.platform.keyboard.read())) return *end;
  }
}

// The message area takes the colours the screen is drawn in (text colours on a framed screen,
// the alert colours on the exit screen), so clearing it never leaves a stripe of another colour.
void writeMessage(Session& s, std::string_view text) {
  writeAt(s, kMessageRow, kMessageColumn, text);
}

}  // namespace

EditEnd editForm(Session& s, const FieldLayout& layout) {
  if (layout.fields.empty() || layout.fields.size() > 11) throw Failure(code::IllegalFunctionCall);
  s.editor.currentField = 1;
  writeMessage(s, std::string(kMessageWidth, ' '));
  s.editor.layout = layout;
  s.editor.editStarted = false;
  return runEditor(s);
}

EditEnd reEditField(Session& s, int fieldNumber) {
  if (fieldNumber < 1 || fieldNumber > fieldCount(s)) throw Failure(code::IllegalFunctionCall);
  s.editor.currentField = fieldNumber;
  locate(s, kMessageRow, kMessageColumn);
  if (s.editor.editStarted) writeMessage(s, kDataError);
  return runEditor(s);
}

void bindMenuKeys(Session& s) {
  for (int k = 1; k <= 9; ++k) {
    s.platform.keyboard.bind(k, std::string(1, static_cast<char>('0' + k)) + "\r");
  }
}

}  // namespace qb
