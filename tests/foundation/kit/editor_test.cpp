// The form editor driven by key scripts over a small three-field form:
//   field 1: row 5, columns 10-12, showing "abc"
//   field 2: row 5, columns 20-21, showing "de"
//   field 3: row 7, columns 30-33, showing "fghi"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::Harness;
using test::Tone;

const FieldLayout kForm{{{5, 10, 12}, {5, 20, 21}, {7, 30, 33}}};
const std::string kBlankMessage(28, ' ');
const std::string kEndMessage = "Press ENTER KEY to continue ";
void drawForm(Session& s) {
  useTextColors(s);
  writeAt(s, 5, 10, "abc");
  writeAt(s, 5, 20, "de");
  writeAt(s, 7, 30, "fghi");
}

struct Fields {
  std::string f1, f2, f3;
};

Fields shownFields(const Harness& h) {
  return {h.cells(5, 10, 12), h.cells(5, 20, 21), h.cells(7, 30, 33)};
}

// Keys that leave the edit running: what the screen shows, where the cursor is, the message
// area and the tones. A row/column of 0 means the cursor must be hidden.
struct MoveCase {
  const char* keys;
  Fields fields;
  int row, column;
  std::string message;
  std::vector<Tone> tones;
};

const MoveCase kMoveCases[] = {
    {"", {"abc", "de", "fghi"}, 5, 10, kBlankMessage, {}},
    {"xy", {"xyc", "de", "fghi"}, 5, 12, kBlankMessage, {}},
    // Typing the last column of a field continues at the next field.
    {"xyz", {"xyz", "de", "fghi"}, 5, 20, kBlankMessage, {}},
    // Past the last column of the last field: message, cursor hidden, typing refused.
    {"123456789", {"123", "45", "6789"}, 0, 0, kEndMessage, {}},
    {"123456789QW", {"123", "45", "6789"}, 0, 0, kEndMessage, {}},
    {"123456789{Left}", {"123", "45", "6789"}, 7, 33, kEndMessage, {}},
    {"123456789{Backspace}", {"123", "45", "6789"}, 7, 33, kEndMessage, {}},
    {"123456789{Left}Z", {"123", "45", "678Z"}, 0, 0, kEndMessage, {}},
    {"123456789{Up}Z", {"123", "4Z", "6789"}, 7, 30, kEndMessage, {}},
    // Down at the end shows the cursor again but typing stays refused.
    {"123456789{Down}", {"123", "45", "6789"}, 7, 33, kEndMessage, {{300, 2}}},
    {"123456789{Down}Z", {"123", "45", "6789"}, 0, 0, kEndMessage, {{300, 2}}},
    // Up lands on the last column of the previous field.
    {"{Tab}{Tab}{Right}{Up}", {"abc", "de", "fghi"}, 5, 21, kBlankMessage, {}},
    {"{Tab}{Tab}{Up}X", {"abc", "dX", "fghi"}, 7, 30, kBlankMessage, {}},
    {"{Up}", {"abc", "de", "fghi"}, 5, 10, kBlankMessage, {{100, 2}}},
    // Backspace moves left without erasing.
    {"ab{Backspace}Z", {"aZc", "de", "fghi"}, 5, 12, kBlankMessage, {}},
    {"{Left}", {"abc", "de", "fghi"}, 5, 10, kBlankMessage, {{150, 2}}},
    {"{Backspace}", {"abc", "de", "fghi"}, 5, 10, kBlankMessage, {{150, 2}}},
    {"{Tab}{Left}Q", {"abQ", "de", "fghi"}, 5, 20, kBlankMessage, {}},
    {"{Right}{Right}{Right}Q", {"abc", "Qe", "fghi"}, 5, 21, kBlankMessage, {}},
    {"{Tab}{Tab}{Right}{Right}{Right}{Right}",
     {"abc", "de", "fghi"},
     7,
     33,
     kBlankMessage,
     {{250, 3}}},
    {"{Down}{Tab}{Down}", {"abc", "de", "fghi"}, 7, 33, kBlankMessage, {{300, 2}}},
    // Down in the last field keeps typing allowed.
    {"{Down}{Tab}{Tab}X", {"abc", "de", "fghX"}, 0, 0, kEndMessage, {{300, 2}}},
    // Two-byte keys without a meaning are ignored.
    {"{End}{Ins}{Del}{F1}{F10}", {"abc", "de", "fghi"}, 5, 10, kBlankMessage, {}},
    // Other one-byte keys advance without writing; 223 is printable.
    {"{Code:1}Q", {"aQc", "de", "fghi"}, 5, 12, kBlankMessage, {}},
    {"{Code:127}{Code:200}Q", {"abQ", "de", "fghi"}, 5, 20, kBlankMessage, {}},
    {"{Code:223}~ ", {"\xDF~ ", "de", "fghi"}, 5, 20, kBlankMessage, {}},
};

TEST(Editor, KeysMoveTypeAndSound) {
  for (const MoveCase& c : kMoveCases) {
    SCOPED_TRACE(c.keys);
    Harness h(c.keys);
    h.session.editor.fieldValue = {"", "1", "2", "3"};
    h.run([](Session& s) {
      drawForm(s);
      editForm(s, kForm);
    });
    const Fields f = shownFields(h);
    EXPECT_EQ(f.f1, c.fields.f1);
    EXPECT_EQ(f.f2, c.fields.f2);
    EXPECT_EQ(f.f3, c.fields.f3);
    if (c.row == 0) {
      EXPECT_FALSE(h.screen.cursorVisible);
      EXPECT_EQ(h.screen.cursorRow, 25);
    } else {
      EXPECT_TRUE(h.screen.cursorVisible);
      EXPECT_EQ(h.screen.cursorRow, c.row);
      EXPECT_EQ(h.screen.cursorColumn, c.column);
    }
    EXPECT_EQ(h.cells(25, 29, 56), c.message);
    EXPECT_EQ(h.speaker.tones, c.tones);
    // Nothing ended the edit, so the values of the previous form are untouched.
    EXPECT_EQ(h.session.editor.fieldValue[1], "1");
  }
}

struct EndCase {
  const char* keys;
  std::vector<std::string> values;  // fieldValue 1..3 afterwards
  bool bindingsKept;
};

const EndCase kEndCases[] = {
    {"{Enter}", {"abc", "de", "fghi"}, false},
    {"x{Tab}{Tab}{Right} {Enter}", {"xbc", "de", "f hi"}, false},
    // Read back as shown, no trimming or case change, also past the end of the form.
    {"A B  cDeFgHiJK{Enter}", {"A B", "  ", "cDeF"}, false},
    {"{Esc}", {"\xDF", "old2", "old3"}, true},
    {"zz{Home}", {"+", "old2", "old3"}, true},
    {"{PgUp}", {"-", "old2", "old3"}, true},
    {"{PgDn}", {" ", "old2", "old3"}, true},
};

TEST(Editor, EndingKeysSetValuesAndBindings) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.keys);
    Harness h(c.keys);
    h.session.editor.fieldValue = {"", "old1", "old2", "old3"};
    for (int k = 1; k <= 10; ++k) h.keyboard.bind(k, "x");
    EXPECT_EQ(h.run([](Session& s) {
      drawForm(s);
      editForm(s, kForm);
    }),
              test::RunEnd::Returned);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(h.session.editor.fieldValue[k], c.values[k - 1]);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(h.keyboard.isBound(k), c.bindingsKept) << "F" << k;
  }
}

TEST(Editor, TypedCharactersUseHighlightColoursAndCursorIsABlock) {
  Harness h("Q");
  h.session.screen.colors = {.textColor = 2,
                             .backgroundColor = 1,
                             .borderColor = 0,
                             .frameColor = 3,
                             .highlightColor = 14,
                             .alertColor = 4,
                             .alertBackground = 7};
  h.screen.cursorStart = 6;
  h.screen.cursorEnd = 7;
  h.run([](Session& s) {
    drawForm(s);
    editForm(s, kForm);
  });
  EXPECT_EQ(h.attrAt(5, 10), attributeFor(14, 1));
  EXPECT_EQ(h.attrAt(5, 11), attributeFor(2, 1));
  EXPECT_EQ(h.screen.cursorStart, 0);
  EXPECT_EQ(h.screen.cursorEnd, 7);
  EXPECT_TRUE(h.screen.cursorVisible);
  // The editor's own writing leaves the caller's colours alone.
  EXPECT_EQ(h.session.screen.currentAttr, attributeFor(2, 1));
}

TEST(Editor, EndOfFormMessageColours) {
  Harness h("123456789");
  h.session.screen.colors.textColor = 2;
  h.session.screen.colors.backgroundColor = 1;
  h.run([](Session& s) {
    drawForm(s);
    editForm(s, kForm);
  });
  EXPECT_EQ(h.cells(25, 29, 56), kEndMessage);
  EXPECT_EQ(h.attrAt(25, 29), attributeFor(2, 1));  // "Press"
  EXPECT_EQ(h.attrAt(25, 35), attributeFor(1, 2));  // " ENTER KEY "
  EXPECT_EQ(h.attrAt(25, 45), attributeFor(2, 1));  // "to continue "
}

TEST(Editor, FileNameModeRefusesAllButNameCharacters) {
  const FieldLayout name{{{18, 52, 59}}};
  Harness h("a.-Z_9{Tab}{Code:1}{Code:223}`{Backspace}x{Enter}");
  h.session.editor.fileNameMode = true;
  h.run([&](Session& s) {
    writeAt(s, 18, 52, "        ");
    editForm(s, name);
  });
  // "`" (96) lies between the letters and is accepted; Backspace still moves left.
  EXPECT_EQ(h.session.editor.fieldValue[1], "aZ_9x   ");
  EXPECT_EQ(h.speaker.tones, (std::vector<Tone>(5, Tone{2000, 3})));
}

TEST(Editor, FileNameModeOffAcceptsPunctuation) {
  const FieldLayout name{{{18, 52, 59}}};
  Harness h("a.-b{Enter}");
  h.run([&](Session& s) {
    writeAt(s, 18, 52, "        ");
    editForm(s, name);
  });
  EXPECT_EQ(h.session.editor.fieldValue[1], "a.-b    ");
  EXPECT_TRUE(h.speaker.tones.empty());
}

TEST(Editor, ReEditShowsDataErrorOnlyAfterAnEdit) {
  Harness h("{Enter}");
  h.run([](Session& s) {
    drawForm(s);
    writeAt(s, 25, 29, "left over from an earlier screen");
    editForm(s, kForm);
  });
  // A fresh form clears the message area and never shows the notice.
  EXPECT_EQ(h.cells(25, 29, 58), std::string(30, ' '));

  h.type("Q");
  h.run([](Session& s) { reEditField(s, 2); });
  EXPECT_EQ(h.cells(25, 29, 56), test::kDataErrorNotice);
  EXPECT_EQ(h.cells(5, 20, 21), "Qe");
  EXPECT_EQ(h.screen.cursorRow, 5);
  EXPECT_EQ(h.screen.cursorColumn, 21);

  h.type("{Enter}");
  h.run([](Session& s) { reEditField(s, 3); });
  EXPECT_EQ(h.session.editor.fieldValue[2], "Qe");
  EXPECT_EQ(h.session.editor.currentField, 3);

  // The next form starts clean again.
  h.type("{Enter}");
  h.run([](Session& s) { editForm(s, kForm); });
  EXPECT_EQ(h.cells(25, 29, 58), std::string(30, ' '));
}

TEST(Editor, ReEditStartsAtFirstColumnOfTheField) {
  Harness h("{Enter}");
  h.run([](Session& s) {
    drawForm(s);
    editForm(s, kForm);
  });
  h.run([](Session& s) { reEditField(s, 3); });
  EXPECT_TRUE(h.screen.cursorVisible);
  EXPECT_EQ(h.screen.cursorRow, 7);
  EXPECT_EQ(h.screen.cursorColumn, 30);
  EXPECT_EQ(h.session.editor.currentField, 3);
}

TEST(Editor, BadLayoutOrFieldIsRefused) {
  Harness h("{Enter}");
  EXPECT_THROW(h.run([](Session& s) { editForm(s, FieldLayout{}); }), Failure);
  h.run([](Session& s) { editForm(s, kForm); });
  EXPECT_THROW(h.run([](Session& s) { reEditField(s, 4); }), Failure);
  EXPECT_THROW(h.run([](Session& s) { reEditField(s, 0); }), Failure);
}

TEST(Editor, MenuKeysTypeTheirDigitAndEnter) {
  Harness h("{F7}");
  h.run([](Session& s) {
    bindMenuKeys(s);
    writeAt(s, 22, 29, " ");
    editForm(s, FieldLayout{{{22, 29, 29}}});
  });
  EXPECT_EQ(h.session.editor.fieldValue[1], "7");
  for (int k = 1; k <= 10; ++k) EXPECT_FALSE(h.keyboard.isBound(k));

  Harness esc("{Esc}");
  esc.run([](Session& s) {
    bindMenuKeys(s);
    editForm(s, FieldLayout{{{22, 29, 29}}});
  });
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(esc.keyboard.isBound(k)) << "F" << k;
  EXPECT_FALSE(esc.keyboard.isBound(10));
}

}  // namespace
}  // namespace qb
