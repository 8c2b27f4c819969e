// Holding the data drive: the storage does the locking; here a refusal becomes what the
// caller needs, an end of the start or the failure handler's message.
#include "foundation/files/data_drive.h"

#include "platform/failure.h"

namespace qb {

void holdDataDriveAtStartUp(Session& s) {
  try {
    s.platform.storage.holdDrive(s.files.dataDrive);
  } catch (const DriveRefused& refused) {
    throw DataDriveHeld(refused.what());
  }
}

void changeDataDriveTo(Session& s, const std::string& drive) {
  s.platform.storage.holdDrive(drive);
  s.files.dataDrive = drive;
}

}  // namespace qb
