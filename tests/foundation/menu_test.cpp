// The menu page: its texts, the bills-due notice, the function keys and the page flipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/screen.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::Harness;

// Columns are 1-based and both ends count, as on the screen: 29 to 37 becomes substr(28, 9), nine
// characters.
std::string cells(const Harness& h, int row, int first, int last) {
  return h.rowBytes(row).substr(first - 1, last - first + 1);
}

// Reads the named page cell by cell, so a test can also look at a page that is not being shown.
std::string pageCells(const Harness& h, int page, int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c)
    out.push_back(static_cast<char>(h.screen.cell(page, row, c).ch));
  return out;
}

// The empty third text still takes up a row. Item i lands on row 10 + i, which puts "4. Last" on
// row 13.
const std::vector<std::string> kItems = {"1. First thing", "2. Second thing", "", "4. Last"};

void menu(Session& s, const std::string& title) { runMenu(s, title, "Choose one", kItems); }

TEST(Menu, DrawsTextsPromptAndReturnsTheChoice) {
  Harness h("3{Enter}");
  h.session.screen.titleName = "Pat Owner";
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  // The choice comes back in the editor's first field. "3" is accepted although the third item is
  // blank.
  EXPECT_EQ(h.session.editor.fieldValue[1], "3");
  EXPECT_EQ(cells(h, 6, 29, 37), "MAIN MENU");
  EXPECT_EQ(cells(h, 8, 29, 38), "Choose one");
  EXPECT_EQ(cells(h, 10, 29, 42), "1. First thing");
  EXPECT_EQ(cells(h, 11, 29, 43), "2. Second thing");
  EXPECT_EQ(cells(h, 12, 2, 78), std::string(77, ' '));
  EXPECT_EQ(cells(h, 13, 29, 35), "4. Last");
  EXPECT_EQ(cells(h, 22, 28, 69), "[3] Make a selection, then press ENTER key");
  EXPECT_EQ(cells(h, 2, 3, 11), "Pat Owner");
  EXPECT_EQ(h.attrAt(6, 29), attributeFor(7, 0));
}

TEST(Menu, PromptAndCursorBeforeTheChoice) {
  // With no keys typed the run stops while the menu is still waiting, so the screen holds the
  // prompt as it stands before an answer.
  Harness h("");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(cells(h, 22, 28, 69), "[ ] Make a selection, then press ENTER key");
  EXPECT_TRUE(h.screen.cursorVisible);
  EXPECT_EQ(h.screen.cursorRow, 22);
  // The bracket opens at column 28, so the cursor waits on the blank cell inside it.
  EXPECT_EQ(h.screen.cursorColumn, 29);
}

TEST(Menu, FunctionKeysChooseAndAreRemovedByEnterOnly) {
  Harness h("{F4}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "4");
  for (int k = 1; k <= 10; ++k) EXPECT_FALSE(h.keyboard.isBound(k));

  // The same harness runs on, so key bindings left by one menu are still there for the next.
  h.type("{Esc}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "\xDF");
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(h.keyboard.isBound(k));
  EXPECT_FALSE(h.keyboard.isBound(10));

  // F10 has no binding and chooses nothing; F9 then answers "9", although the menu lists no such
  // item.
  h.type("{F10}{F9}");
  h.run([](Session& s) { menu(s, "MAIN MENU"); });
  EXPECT_EQ(h.session.editor.fieldValue[1], "9");
}

TEST(Menu, BillsDueNoticeOnlyOnTheCheckingMenu) {
  const std::string notice = "** 2 bills are due for payment **";
  struct Case {
    std::string second;
    bool shown;
  };
  // The second item must begin with "2. Pay" exactly: "2. Payments" passes, while one leading
  // blank is enough to hide the notice.
  const Case cases[] = {
      {"2. Pay bills", true}, {"2. Payments", true}, {"2. Change", false}, {" 2. Pay", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    Harness h("{Esc}");
    h.session.screen.dueBillsMessage = notice;
    h.session.screen.colors.alertColor = 4;
    h.session.screen.colors.alertBackground = 6;
    h.run([&](Session& s) { runMenu(s, "ACCOUNT", "", {"1. Enter", c.second}); });
    if (c.shown) {
      // The notice is 33 characters long, so it fills columns 29 to 61.
      EXPECT_EQ(cells(h, 2, 29, 28 + notice.size()), notice);
      EXPECT_EQ(h.attrAt(2, 29), attributeFor(4, 6));
    } else {
      EXPECT_EQ(cells(h, 2, 29, 57).substr(0, 7), std::string(7, '\xFE'));
    }
  }
}

TEST(Menu, ColourDisplayDrawsOnAlternatePages) {
  // One Esc for each of the three menus, all run on one session so that the page toggle carries
  // over.
  Harness h("{Esc}{Esc}{Esc}");
  for (int expected : {0, 1, 0}) {
    const std::string title = "MENU ON " + std::to_string(expected);
    h.run([&](Session& s) { menu(s, title); });
    EXPECT_EQ(h.screen.shownPage, expected);
    EXPECT_EQ(h.screen.writePage, expected);
    EXPECT_EQ(pageCells(h, expected, 6, 29, 37), title);
    // The page shown before was cleared, not drawn on.
    EXPECT_EQ(pageCells(h, 1 - expected, 6, 29, 37), std::string(9, ' '));
    // The toggle already names the page for the next menu: after drawing on page 0 it is 1, which
    // the next round expects.
    EXPECT_EQ(h.session.screen.pageToggle, 1 - expected);
  }
}

TEST(Menu, FirstMenuAfterTheTitleScreen) {
  // The title screen leaves page 1 shown; the first menu is built on page 0 and replaces it.
  Harness h("{Esc}");
  // Both page numbers are set before the text is drawn, so that it lands on page 1 and its
  // clearing can be seen below.
  h.screen.shownPage = 1;
  h.screen.writePage = 1;
  h.screen.text(6, 29, "TITLE SCREEN", 7);
  h.run([&](Session& s) { runMenu(s, "MAIN MENU", "", {}); });
  EXPECT_EQ(h.screen.shownPage, 0);
  EXPECT_EQ(h.screen.writePage, 0);
  EXPECT_EQ(pageCells(h, 0, 6, 29, 37), "MAIN MENU");
  EXPECT_EQ(pageCells(h, 1, 6, 29, 40), std::string(12, ' '));
  EXPECT_EQ(h.session.screen.pageToggle, 1);
}

TEST(Menu, MonochromeNeverSwitchesPages) {
  Harness h("{Esc}{Esc}{Esc}");
  // Set before the first menu runs; the same three menus that alternate on a colour display now
  // all stay on page 0.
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
