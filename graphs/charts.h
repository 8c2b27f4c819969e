// The chart screens of the graphing menu: each asks its period (and its account where it has
// one) and its destination, works out its series from the records and draws it on the screen,
// prints it or writes it to disk as NAME.SVG. Each returns to the graphing menu.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next showBalanceChart(Session& s);
Next showSpendingChart(Session& s);
Next showIncomeChart(Session& s);
Next showBudgetChart(Session& s);
Next showHoldingsChart(Session& s);

}  // namespace qb
