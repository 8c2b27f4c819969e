// The main and checking-account menus, the hidden failure test and the hand-off to the
// graphing program.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next mainMenu(Session& s);
Next checkingMenu(Session& s);
// Main-menu choice 4: writes CHAIN.qw and hands over to plotaux.exe. Returns Next::Quit when
// the hand-off has happened; a missing program restarts the system through the handler.
Next startGraphingProgram(Session& s);

// The hidden "e" choice of the main menu: asks for a failure number and raises it.
Next runFailureTest(Session& s);

}  // namespace qb
