// The summary of investments ("4. List a summary of investments"): the money held in each
// investment account and the grand total.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Runs the summary; Esc at its closing prompt goes back to the investment accounts menu.
Next summarizeInvestments(Session& s);

}  // namespace qb
