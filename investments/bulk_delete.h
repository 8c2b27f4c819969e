// The deletion of every entry of one investment account ("6. Delete all entries for one
// investment").
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Asks for the account and a confirmation, marks each of its transactions deleted and returns
// to the investment accounts menu.
Next deleteInvestmentAccountEntries(Session& s);

}  // namespace qb
