// The check register in its three forms (reports 1, 2 and 6 of the checking reports menu) and
// the totals page that ends them, which the investment register shares with its own labels.
#pragma once

#include "foundation/navigation.h"
#include "foundation/session.h"

namespace qb {

// The menu has set reportMode ("" or "A") and depositsOnly.
Next runRegisterReport(Session& s);

// Completes the computed slots, writes the account's balance into the header (checking
// register), writes the totals page and gives its prompt with the answers of the pager.
void showTotalsPage(Session& s);

}  // namespace qb
