// The graphing program's menu: the charts of the registers and investments. It runs inside
// this program after main-menu choice 4 has closed every file and written CHAIN.qw; Esc leaves
// it by starting the program again, which reads CHAIN.qw as on a return from the graphing
// program (the title screen skipped, the data drive kept).
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next graphingMenu(Session& s);

}  // namespace qb
