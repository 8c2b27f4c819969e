// The two settings screens of the Program Utilities menu: the owner's name (record 2 of
// group1.dat, whatever account is active) and the minimum balance of the active account.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Both return to the Program Utilities menu.
Next installOwnerName(Session& s);
Next setMinimumBalance(Session& s);

}  // namespace qb
