// Choice 6 of the graphing menu: the data drive exported into a file of its own, NAME.JNL (a
// journal for ledger and hledger) or NAME.CSV, as `quillbay export` writes it.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next exportDataDrive(Session& s);

}  // namespace qb
