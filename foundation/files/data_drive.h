// The data drive belongs to one program at a time. Two programs writing the same files would
// each put their entries at the record count it read and overwrite the other's, so the drive is
// held (Storage::holdDrive: a lock in its directory) before its files are used, from start-up
// and whenever the user changes it, and let go when the program moves on or ends.
//
// - At start-up a drive that cannot be held (another program holds it, or its lock file cannot
//   be used) ends the start: DataDriveHeld carries the one line that says why, and the program
//   ends with status 1 without touching the files.
// - A read-only drive is used without a lock: the start goes on, with one line for the user
//   that says nothing can be saved there.
// - On the data-drive screen the failure handler shows the refusal (code 75, "BAD PATH/FILE
//   NAME") and the drive stays as it was.
// - A tool that only writes (the import) is refused a read-only drive too, with the same line.
#pragma once

#include <stdexcept>
#include <string>

#include "foundation/session.h"

namespace qb {

// The program cannot have its data drive for what it is to do; what() is the message for
// standard error.
struct DataDriveHeld : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Holds s.files.dataDrive for the run that is starting; raises DataDriveHeld. Returns the line
// for standard error when the drive is read-only, else "".
std::string holdDataDriveAtStartUp(Session& s);
// Holds `drive` on `storage` for a tool that writes it; raises DataDriveHeld when it cannot be
// held or is read-only.
void holdDriveToWrite(Storage& storage, const std::string& drive);
// Makes `drive` (such as "B:") the data drive once it is held; raises Failure 75 and changes
// nothing when it cannot be held.
void changeDataDriveTo(Session& s, const std::string& drive);

}  // namespace qb
