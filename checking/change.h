// The change and delete programs of the checking register: correct any field of one
// transaction or unpaid bill in place, or mark one deleted, keeping the account balance in the
// file header right.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Choice 3 of the checking-account menu: one lookup and change after another, until Esc on the
// lookup screen returns to the checking-account menu.
Next changeTransactions(Session& s);

// Choice 4 of the checking-account menu: the same for deleting.
Next deleteTransactions(Session& s);

}  // namespace qb
