// The investment accounts menu (main-menu choice 2) and the programs it leads to.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Makes the investment files the open ones, shows the owner's name on the title line and
// returns the program chosen (Esc: the main menu).
Next investmentMenu(Session& s);

}  // namespace qb
