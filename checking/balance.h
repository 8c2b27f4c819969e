// Checkbook balancing: the active account reconciled against a bank statement. The user gives
// the statement's ending balance, answers for every transaction not yet verified whether the
// statement reflects it (correcting it on the same line if needed), and sees the checkbook
// balance beside the statement balance adjusted for what is still outstanding.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// The screen of the checking-account menu's fifth choice; every way out leads back to that menu.
Next balanceCheckbook(Session& s);

}  // namespace qb
