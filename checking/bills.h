// The unpaid bills of unpaid.dat as the checking-account menu sees them: whether one is due.
#pragma once

#include "foundation/session.h"

namespace qb {

// Sets dueBillsMessage when a bill of unpaid.dat (any kind, any account) is due by
// comparisonDate. Once set, the reminder stays until something clears it, so the file is
// read only while the message is empty.
void scanForDueBills(Session& s);

}  // namespace qb
