/*
 * Feeds scripted keys through a Keyboard and checks what comes out, either key by key with read or
 * as a whole line with lineEntry. Text bound to a function key is typed in place of that key, and
 * both ways of reading see it. Line entry also draws on a Screen, starting at its cursor, so those
 * tests check cells and cursor as well as the returned text.
 */
#include <gtest/gtest.h>

#include "foundation/values/locations.h"
#include "platform/scripted.h"

namespace qb {
namespace {

struct KeyboardFixture {
  explicit KeyboardFixture(const std::string& script) : source(parseKeyScript(script)) {}
  // Members are initialised in declaration order, so source must stay above keyboard, which is
  // built from it.
  ScriptedKeySource source;
  Keyboard keyboard{source};
};

TEST(PlatformKeyboard, BoundFunctionKeysTypeTheirText) {
  KeyboardFixture f("{F1}{F2}{F3}x");
  // One press of F1 now answers two reads, 1 and then Enter, before F2 is taken from the script.
  f.keyboard.bind(1, "1\r");
  f.keyboard.bind(3, "");  // an empty text leaves the key as it is
  EXPECT_TRUE(f.keyboard.isBound(1));
  EXPECT_FALSE(f.keyboard.isBound(3));
  EXPECT_EQ(f.keyboard.read(), Key::byte('1'));
  EXPECT_EQ(f.keyboard.read(), Key::byte(kEnter));
  EXPECT_EQ(f.keyboard.read(), Key::special(ExtKey::F2));
  EXPECT_EQ(f.keyboard.read(), Key::special(ExtKey::F3));
  EXPECT_EQ(f.keyboard.read(), Key::byte('x'));
  EXPECT_THROW(f.keyboard.read(), EndOfInput);
}

TEST(PlatformKeyboard, UnbindAllAndBadKeyNumbers) {
  KeyboardFixture f("{F10}{F10}");
  f.keyboard.bind(10, "ab");
  EXPECT_EQ(f.keyboard.read(), Key::byte('a'));
  f.keyboard.unbindAll();  // also drops the rest of a text being typed
  EXPECT_EQ(f.keyboard.read(), Key::special(ExtKey::F10));
  EXPECT_FALSE(f.keyboard.isBound(10));
  // 0 and 11 lie just outside the valid key numbers 1 to 10.
  for (int n : {0, 11}) {
    EXPECT_THROW(f.keyboard.bind(n, "x"), Failure) << n;
    EXPECT_THROW(f.keyboard.isBound(n), Failure) << n;
  }
}

TEST(PlatformKeyboard, LineEntryEchoesAndErases) {
  // Left and Esc do not end the line. The run of Backspaces empties it and stops at the starting
  // column, so x lands in column 10.
  KeyboardFixture f(
      "ab{Backspace}{Left}c{F4}{Esc}{Backspace}{Backspace}{Backspace}{Backspace}"
      "xy{Enter}rest");
  f.keyboard.bind(4, "D");
  Screen screen;
  screen.cursorRow = 5;
  screen.cursorColumn = 10;
  EXPECT_EQ(f.keyboard.lineEntry(screen, 0x1E), "xy");
  EXPECT_EQ(screen.cell(0, 5, 10), (Cell{'x', 0x1E}));
  EXPECT_EQ(screen.cell(0, 5, 11), (Cell{'y', 0x1E}));
  EXPECT_EQ(screen.cell(0, 5, 12).ch, ' ');  // erased
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 12);
  EXPECT_FALSE(screen.cursorVisible);  // as it was before the line
  // Nothing past Enter is consumed by the line.
  EXPECT_EQ(f.keyboard.read(), Key::byte('r'));
}

TEST(PlatformKeyboard, LineEntryRunsOnToTheNextRow) {
  KeyboardFixture f("abc{Backspace}{Backspace}z{Enter}");
  Screen screen;
  screen.cursorRow = 3;
  // a and b fill columns 79 and 80, and c goes to row 4, column 1. The first Backspace erases c,
  // the second steps back up to erase b, and z takes its place.
  screen.cursorColumn = 79;
  EXPECT_EQ(f.keyboard.lineEntry(screen, 7), "az");
  EXPECT_EQ(screen.cell(0, 3, 79).ch, 'a');
  EXPECT_EQ(screen.cell(0, 3, 80).ch, 'z');
  EXPECT_EQ(screen.cell(0, 4, 1).ch, ' ');
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(screen.cursorColumn, 1);
}

}  // namespace
}  // namespace qb
