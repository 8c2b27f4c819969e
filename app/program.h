#pragma once

#include "foundation/session.h"

namespace qb {

// Runs the program from start-up to its end and returns the process exit status.
int runProgram(Session& session);

}  // namespace qb
