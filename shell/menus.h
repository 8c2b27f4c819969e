// The main and checking-account menus, the hidden failure test and the hand-off to the
// graphing program.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next mainMenu(Session& s);
Next checkingMenu(Session& s);
// Main-menu choice 4: closes every file and writes CHAIN.qw, then goes on to the graphing
// menu, whose Esc restarts the program as a return from the graphing program does. With an
// outside graphing program named, hands over to it instead: Next::Quit when the hand-off has
// happened; a program that cannot be started restarts the system through the handler.
Next startGraphingProgram(Session& s);

// The hidden "e" choice of the main menu: asks for a failure number and raises it.
Next runFailureTest(Session& s);

}  // namespace qb
