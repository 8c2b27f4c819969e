// Temporary: replaced by the start-up sequence and the menus.
#include "shell/program.h"

namespace qb {

int runProgram(Session&) { return 0; }

}  // namespace qb
