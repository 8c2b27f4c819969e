// The screens' saves that write more than one place, with each file step in its own step of the
// failure handler (its location and its retry), and the places together one save that a kill
// or a failing step cannot split (foundation/files/pending_save.h).
#pragma once

#include <functional>

#include "foundation/files/pending_save.h"
#include "foundation/session.h"
#include "foundation/values/locations.h"

namespace qb {

// Writes s.files.currentRecord as record n of the open transaction file in the step
// `recordStep`, then runs `headerStep`, which ends with the step that calls finishSave; `after`
// is s.files as the save leaves it (the balance moved). A record step that fails leaves nothing
// to complete and the balance as it was; a header step that fails leaves the header to the next
// save or start. False when the record was not written.
bool saveRecordThenHeader(Session& s, int n, const FileState& after, Location recordStep,
                          const std::function<void()>& headerStep);

}  // namespace qb
