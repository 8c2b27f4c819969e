// The menu page: its texts, the bills-due notice, the function keys and the page flipping.
#include "foundation/kit/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/screen.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::Harness;

// Reads columns first to last, both included, from the page named, whichever page is shown, so a
// test can also look at the page that is hidden.
std::string pageCells(const Harness& h, int page, int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c)
    out.push_back(static_cast<char>(h.screen.cell(page, row, c).ch));
  return out;
}

// The empty third item still takes its line: items start on row 10, so row 12 stays blank and "4.
// Last" lands on row 13.
const std::vector<std::string_view> kItems = {"1. First thing", "2. Second thing", "", "4. Last"};

// Hands nothing back: the tests read the choice from the editor's fieldValue[1], where the menu's
// one field leaves it.
void menu(Session& s, const std::string& title) {
  runMenu(s, MenuPage{title, "Choose one"}, kItems);
}

TEST(Menu, DrawsTextsPromptAndReturnsTheChoice) {
  Harness h("3{Enter}");
  h.session.screen.titleName = "Pat Owner";
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "3");
  EXPECT_EQ(h.cells(6, 29, 37), "MAIN MENU");
  EXPECT_EQ(h.cells(8, 29, 38), "Choose one");
  EXPECT_EQ(h.cells(10, 29, 42), "1. First thing");
  EXPECT_EQ(h.cells(11, 29, 43), "2. Second thing");
  EXPECT_EQ(h.cells(12, 2, 78), std::string(77, ' '));
  EXPECT_EQ(h.cells(13, 29, 35), "4. Last");
  EXPECT_EQ(h.cells(22, 28, 69), "[3] Make a selection, then press ENTER key");
  EXPECT_EQ(h.cells(2, 3, 11), "Pat Owner");
  EXPECT_EQ(h.attrAt(6, 29), attributeFor(7, 0));
}

// With no keys to read, the run ends while the menu waits, which leaves the screen as the user
// first sees it. The cursor's column 29 lies between the brackets at 28 and 30.
TEST(Menu, PromptAndCursorBeforeTheChoice) {
  Harness h("");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.cells(22, 28, 69), "[ ] Make a selection, then press ENTER key");
  EXPECT_TRUE(h.screen.cursorVisible);
  EXPECT_EQ(h.screen.cursorRow, 22);
  EXPECT_EQ(h.screen.cursorColumn, 29);
}

// One harness serves all three runs, so key bindings carry over from one to the next. F4 needs no
// Enter after it: it fills the field and ends the menu, and all ten keys are then unbound. Esc
// ends the menu too but leaves keys 1 to 9 bound.
TEST(Menu, FunctionKeysChooseAndAreRemovedByEnterOnly) {
  Harness h("{F4}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "4");
  for (int k = 1; k <= 10; ++k) EXPECT_FALSE(h.keyboard.isBound(k));

  h.type("{Esc}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "\xDF");
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(h.keyboard.isBound(k));
  EXPECT_FALSE(h.keyboard.isBound(10));

  // F10 has no binding, so it chooses nothing and the menu goes on to take F9.
  h.type("{F10}{F9}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "9");
}

// The message is set in both rounds and only the page's third value differs, so the page alone
// decides. The notice has 33 characters and fills columns 29 to 61.
TEST(Menu, BillsDueNoticeOnlyWhereThePageAnnouncesIt) {
  const std::string notice = "** 2 bills are due for payment **";
  const std::vector<std::string_view> items = {"1. Enter", "2. Pay bills"};
  for (const bool announces : {true, false}) {
    SCOPED_TRACE(announces);
    Harness h("{Esc}");
    h.session.screen.dueBillsMessage = notice;
    h.session.screen.colors.alertColor = 4;
    h.session.screen.colors.alertBackground = 6;
    h.run([&](Session& s) { runMenu(s, MenuPage{"ACCOUNT", "", announces}, items); });
    if (announces) {
      EXPECT_EQ(h.cells(2, 29, 28 + notice.size()), notice);
      EXPECT_EQ(h.attrAt(2, 29), attributeFor(4, 6));
    } else {
      EXPECT_EQ(h.cells(2, 29, 57).substr(0, 7), std::string(7, '\xFE'));
    }
  }
}

// A menu table: hidden rows take no line, the choice returns its row's target, and a key of
// no row is refused until one is typed.
TEST(Menu, RowsTableGivesTheTargetOfTheChosenRow) {
  // The Esc row comes first yet has no text, so "1. One" still stands on row 10. The x row can be
  // chosen although no line shows it.
  const MenuRow<int> rows[] = {
      {kEscChoice, "", 0}, {'1', "1. One", 10}, {'2', "2. Two", 20}, {'x', "", 99}};
  const struct {
    const char* keys;
    int target;
  } cases[] = {{"2{Enter}", 20}, {"{Esc}", 0}, {"x{Enter}", 99}, {"7{Enter}1{Enter}", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Harness h(c.keys);
    // No row has the target -1, so a menu that returned nothing would show up as a mismatch.
    int target = -1;
    h.run([&](Session& s) { target = chooseFromMenu(s, MenuPage{"M", "S"}, rows); });
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(h.cells(10, 29, 34), "1. One");
    EXPECT_EQ(h.cells(11, 29, 34), "2. Two");
    EXPECT_EQ(h.cells(12, 29, 34), std::string(6, ' '));
  }
}

// The three menus run in one session because pageToggle carries the page for the next menu from
// one to the other: 0, then 1, then 0 again.
TEST(Menu, ColourDisplayDrawsOnAlternatePages) {
  Harness h("{Esc}{Esc}{Esc}");
  for (int expected : {0, 1, 0}) {
    const std::string title = "MENU ON " + std::to_string(expected);
    h.run([&](Session& s) { menu(s, title); });
    EXPECT_EQ(h.screen.shownPage, expected);
    EXPECT_EQ(h.screen.writePage, expected);
    EXPECT_EQ(pageCells(h, expected, 6, 29, 37), title);
    // The page shown before was cleared, not drawn on.
    EXPECT_EQ(pageCells(h, 1 - expected, 6, 29, 37), std::string(9, ' '));
    EXPECT_EQ(h.session.screen.pageToggle, 1 - expected);
  }
}

TEST(Menu, FirstMenuAfterTheTitleScreen) {
  // The title screen leaves page 1 shown; the first menu is built on page 0 and replaces it.
  Harness h("{Esc}");
  // The write page is set before the text so that the title lands on page 1. Without text there,
  // the blank cells expected on that page at the end would prove nothing.
  h.screen.shownPage = 1;
  h.screen.writePage = 1;
  h.screen.text(6, 29, "TITLE SCREEN", 7);
  h.run([&](Session& s) { runMenu(s, MenuPage{"MAIN MENU", ""}, {}); });
  EXPECT_EQ(h.screen.shownPage, 0);
  EXPECT_EQ(h.screen.writePage, 0);
  EXPECT_EQ(pageCells(h, 0, 6, 29, 37), "MAIN MENU");
  EXPECT_EQ(pageCells(h, 1, 6, 29, 40), std::string(12, ' '));
  EXPECT_EQ(h.session.screen.pageToggle, 1);
}

// Three menus are run because on a colour display the second would already have moved to page 1.
// Here the toggle stays 0 and page 1 stays blank.
TEST(Menu, MonochromeNeverSwitchesPages) {
  Harness h("{Esc}{Esc}{Esc}");
  h.session.screen.colorDisplay = false;
  for (int i = 0; i < 3; ++i) {
    h.run([&](Session& s) { menu(s, "MONO " + std::to_string(i)); });
    EXPECT_EQ(h.screen.shownPage, 0);
    EXPECT_EQ(h.screen.writePage, 0);
    EXPECT_EQ(pageCells(h, 0, 6, 29, 34), "MONO " + std::to_string(i));
    EXPECT_EQ(h.session.screen.pageToggle, 0);
  }
  EXPECT_EQ(pageCells(h, 1, 1, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace qb
