// A restore of a backup puts many whole files in place, and a kill must not leave some of them
// restored and others not for good: like a save (foundation/files/pending_save.h) it is one step
// that the next start completes.
//
// Before the first file is put in place, the restore writes what it is about to do to
// RESTORE.QW on the data drive, whole and synced in one step (written beside, then renamed):
// the backup it puts back (a folder of BACKUP on the same drive) and, for each of its files,
// the name, the length and the checksum the backup's own list gives it; then the files of the
// drive the backup does not hold, which the restore removes. Then each file is put in place
// by Storage::writeTextFile (copied whole into a file beside it, synced, renamed over it), each
// file to remove is removed, and RESTORE.QW is removed last. Putting a file in place twice is
// putting it once, so a restore found pending is completed by doing all of it again. Each file
// of the drive is at every moment either wholly the old one or wholly the restored one, and
// never cut short.
//
// Completing reads every file back from the backup and checks it against RESTORE.QW before it
// writes it; a file that no longer matches stops the completion (the backup itself has been
// damaged since) and RESTORE.QW stays, so nothing is put in place that was not backed up.
//
// Layout of RESTORE.QW (text, one entry a line, ended by LF):
//   QBRESTORE1
//   B <backup folder name>
//   F <file name> <length> <checksum, 16 hex digits>     one per file put in place
//   R <file name>                                        one per file removed
//   S <checksum of every byte before this line, 16 hex digits>
// Names are without a drive and hold no blank, colon or backslash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qb {

inline constexpr std::string_view kPendingRestoreFileName = "RESTORE.QW";
// The folder of the data drive that holds its backups, one folder each.
inline constexpr std::string_view kBackupFolderName = "BACKUP";

// A file of a backup as its list gives it.
struct BackedUpFile {
  std::string name;  // as the system names it: "check1.dat"
  uint64_t size = 0;
  uint64_t checksum = 0;  // fnv1a of its bytes
};

struct PendingRestore {
  std::string backup;                // the folder's name inside BACKUP
  std::vector<BackedUpFile> files;   // put in place, in this order
  std::vector<std::string> removed;  // files of the drive the backup does not hold
};

std::string encodePendingRestore(const PendingRestore& restore);
// False when the bytes are not a whole RESTORE.QW.
bool decodePendingRestore(std::string_view bytes, PendingRestore& restore);

// "A:BACKUP\20270115-093000\" for drive "A:" and that backup: the prefix of its files' names.
std::string backupFolderPrefix(const std::string& drive, std::string_view backup);

// A name that may stand in RESTORE.QW or a backup's list: a plain file name of the drive.
bool isPlainFileName(std::string_view name);

// Writes RESTORE.QW for this restore (completing one still pending first). Raises Failure.
void beginRestore(Storage& storage, const std::string& drive, const PendingRestore& restore);
// Puts every file in place, removes the files to remove and then RESTORE.QW. Raises Failure;
// a backup file that does not match is Failure 57 (input/output error). RESTORE.QW then stays.
void finishRestore(Storage& storage, const std::string& drive);

// Completes a restore left pending on `drive`, if there is one: true when one was completed.
// A RESTORE.QW that is not whole is removed (the restore it was to start never began).
// `unreadableIsEmpty`: a drive that cannot be looked at holds none. Raises Failure.
bool completePendingRestore(Storage& storage, const std::string& drive,
                            bool unreadableIsEmpty = true);

}  // namespace qb
