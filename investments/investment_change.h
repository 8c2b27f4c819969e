// The change and delete programs of the investment register (choices 2 and 3 of the
// investment accounts menu).
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Identify, edit, check, write; again until Esc on the identify form.
Next changeInvestments(Session& s);
// Identify, confirm, mark deleted; again until Esc on the identify form.
Next deleteInvestments(Session& s);

}  // namespace qb
