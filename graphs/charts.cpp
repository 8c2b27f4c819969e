// The chart screens. A chart that is not part of the program yet says so and goes back to the
// graphing menu.
#include "graphs/charts.h"

#include "foundation/kit/menu.h"

namespace qb {

Next showBalanceChart(Session& s) { return choiceNotAvailable(s, Next::GraphingMenu); }
Next showSpendingChart(Session& s) { return choiceNotAvailable(s, Next::GraphingMenu); }
Next showIncomeChart(Session& s) { return choiceNotAvailable(s, Next::GraphingMenu); }
Next showBudgetChart(Session& s) { return choiceNotAvailable(s, Next::GraphingMenu); }
Next showHoldingsChart(Session& s) { return choiceNotAvailable(s, Next::GraphingMenu); }

}  // namespace qb
