// The menu page and the choice rule every menu shares.
//
// A menu is a MenuPage (title, subtitle, whether it announces due bills) and one table of rows
// {key, text, where it goes}. The page shows the texts of the rows that have one, in order, and
// edits the one-character choice; a choice that is no row's key is refused with the DATA
// ERROR re-edit until one is. The first row of every menu is Esc (kEscChoice, no text).
//
// On a colour display a menu is drawn on the page not being shown and then flipped into view,
// so the user never watches it being built; a monochrome adapter has one page and draws in place.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

struct MenuPage {
  std::string_view title;
  std::string_view subtitle;
  bool announcesDueBills = false;  // the due-bills reminder over the banner
};

template <class Target>
struct MenuRow {
  char key;
  std::string_view text;  // none: a choice the page does not show
  Target to;
};

// The choice the editor returns for Esc.
inline constexpr char kEscChoice = '\xDF';

// Draws a menu page with `texts` on rows 10 on (an empty text leaves its row blank) and edits
// its one-character choice.
void runMenu(Session& s, const MenuPage& page, std::span<const std::string_view> texts);

// The position in `choices` of the choice just made; the DATA ERROR re-edit of the menu field
// until it is one of them. `beforeLookup` runs before every lookup (the main menu reloads the
// names there).
int dispatchChoice(Session& s, std::string_view choices,
                   const std::function<void()>& beforeLookup = {});

// Draws the menu of `rows`, reads a choice and returns where its row goes.
template <class Target, std::size_t N>
Target chooseFromMenu(Session& s, const MenuPage& page, const MenuRow<Target> (&rows)[N],
                      const std::function<void()>& beforeLookup = {}) {
  std::vector<std::string_view> texts;
  std::string keys;
  for (const MenuRow<Target>& row : rows) {
    keys.push_back(row.key);
    if (!row.text.empty()) texts.push_back(row.text);
  }
  runMenu(s, page, texts);
  return rows[static_cast<std::size_t>(dispatchChoice(s, keys, beforeLookup))].to;
}

// The screen for a menu choice whose screen is not part of the program yet: a one-line notice,
// a key, and back to `back`.
Next choiceNotAvailable(Session& s, Next back);

}  // namespace qb
