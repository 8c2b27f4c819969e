// Choice 8 of the graphing menu: the check of the data files, as `quillbay check` makes it.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next checkDataFiles(Session& s);

}  // namespace qb
