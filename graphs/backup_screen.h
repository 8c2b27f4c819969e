// Choice 9 of the graphing menu: backing the data drive up and putting a backup back
// (exchange/backup.h), on one screen that lists the backups.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next backUpOrRestore(Session& s);

}  // namespace qb
