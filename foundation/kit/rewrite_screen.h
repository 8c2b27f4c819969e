// Sorting and packing on the screen: a bare page of progress lines (no frame) while a transaction
// file is rewritten (foundation/files/rewrite.h): reading, sorting with the pass number, then
// either "no sort necessary" or the building of the new file, and "finished". Every file step
// has its own location; a step the handler continues past (next step) abandons the replacement,
// so a half-built or unsynced SORT.DAT is never given the old file's name. Every run that reads
// the file ends with no data file open, so the next screen reads everything afresh.
//
// The utilities menu sorts the checking and investment files and packs the bills; bill paying
// packs the bills too.
#pragma once

#include "foundation/session.h"

namespace qb {

// Each makes its file the open one, rewrites it when it must and returns true when the file
// was replaced. Failures go to the failure handler; one that continues at the main menu leaves
// as Unwind with the old file intact. Packing also clears the due-bills reminder.
bool sortCheckingFile(Session& s);
bool sortInvestmentFile(Session& s);
bool packUnpaidFile(Session& s);

}  // namespace qb
