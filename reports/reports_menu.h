// The checking reports menu: makes the active account's files the open ones and starts the
// chosen report.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

Next runReportsMenu(Session& s);

}  // namespace qb
