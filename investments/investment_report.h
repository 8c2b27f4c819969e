// The investment account report ("5. Print reports"): the transactions of one investment
// account with the money held after each, and its totals page; or the totals page alone.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Asks for the account (and whether the totals alone are wanted), then runs the report.
// Returns to the investment accounts menu, or to the main menu where the report framework
// leads there.
Next runInvestmentReport(Session& s);

}  // namespace qb
