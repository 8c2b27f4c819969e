// The main and checking-account menus, the common choice rule of every menu, the hidden
// failure test and the hand-off to the graphing program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/navigation.h"
#include "foundation/session.h"

namespace qb {

// The choice list of a menu: "\xDF" (the editor's Esc value) and then one character per item.
// Returns the position of the choice in `choices` (0 for Esc, k for item k). A choice that is
// not in the list brings the DATA ERROR re-edit of the menu field until one is. `beforeLookup`
// runs before every lookup (the main menu reloads the names there).
int dispatchChoice(Session& s, const std::string& choices,
                   const std::function<void()>& beforeLookup = {});

Next mainMenu(Session& s);
Next checkingMenu(Session& s);
// Main-menu choice 4: writes CHAIN.qw and hands over to plotaux.exe. Returns Next::Quit when
// the hand-off has happened; a missing program restarts the system through the handler.
Next startGraphingProgram(Session& s);

// The hidden "e" choice of the main menu: asks for a failure number and raises it.
Next runFailureTest(Session& s);

// Sets dueBillsMessage when a bill of unpaid.dat (any kind, any account) is due by
// comparisonDate. Once set, the reminder stays until something clears it, so the file is
// read only while the message is empty.
void scanForDueBills(Session& s);

// The screen for a menu choice whose screen is not part of the program yet: a one-line notice,
// a key, and back to `back`.
Next choiceNotAvailable(Session& s, Next back);

}  // namespace qb
