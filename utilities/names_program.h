// The names program: add, change, delete and display the names of one names list (the
// investment accounts or the active account's purchase groups), from a menu of its own.
#pragma once

#include "foundation/files/names_maintenance.h"
#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Opens the list's names file, then runs its menu and programs until Esc there, which goes back
// to the Program Utilities menu.
Next runNamesProgram(Session& s, NamesList list);

}  // namespace qb
