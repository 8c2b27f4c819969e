// The investment transaction entry screen: new purchases, sales, fees, cash income and
// reinvested interest or dividends, each naming one investment account.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Choice 1 of the investment accounts menu; returns to that menu on Esc or action 0.
Next enterInvestments(Session& s);

}  // namespace qb
