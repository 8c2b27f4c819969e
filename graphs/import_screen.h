// Choice 7 of the graphing menu: a bank statement on the data drive (OFX, QFX, or CSV with its
// rules) added to a checking register, as `quillbay import` adds it.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next importBankStatement(Session& s);

}  // namespace qb
