// Holding the data drive: the storage does the locking; here a refusal becomes what the
// caller needs, an end of the start or of a tool, or the failure handler's message.
#include "foundation/files/data_drive.h"

#include "platform/failure.h"

namespace qb {
namespace {

Storage::HeldDrive hold(Storage& storage, const std::string& drive) {
  try {
    return storage.holdDrive(drive);
  } catch (const DriveRefused& refused) {
    throw DataDriveHeld(refused.what());
  }
}

std::string readOnlyNotice(const Storage::HeldDrive& held) {
  return "the data directory '" + held.directory + "' is read-only; nothing can be saved there";
}

}  // namespace

std::string holdDataDriveAtStartUp(Session& s) {
  const Storage::HeldDrive held = hold(s.platform.storage, s.files.dataDrive);
  return held.readOnly ? readOnlyNotice(held) : "";
}

void holdDriveToWrite(Storage& storage, const std::string& drive) {
  const Storage::HeldDrive held = hold(storage, drive);
  if (held.readOnly) throw DataDriveHeld(readOnlyNotice(held));
}

void changeDataDriveTo(Session& s, const std::string& drive) {
  s.platform.storage.holdDrive(drive);
  s.files.dataDrive = drive;
}

}  // namespace qb
