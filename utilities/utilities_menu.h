// The Program Utilities menu: sorting the checking and investment files, packing the bills,
// the two names programs and the two settings screens.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Main-menu choice 3. Runs one choice and returns where the program goes next: the sorts and
// the packing come straight back to this menu, Esc goes to the main menu.
Next utilitiesMenu(Session& s);

}  // namespace qb
