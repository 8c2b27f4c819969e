// Backups of the data drive: every data file of the drive copied into a folder of its own,
// BACKUP\YYYYMMDD-HHMMSS on the drive, and put back from there by a restore.
//
// The files a backup takes are the system's files of the drive: account.qw, config.qw, the
// checking files check<n>.dat and their import ids check<n>.ids, the names files group<n>.dat,
// unpaid.dat, INVEST.DAT and INVCAT.DAT (the ones that exist). config.qw is taken when it is in
// the drive's directory, which it is when the data drive is the program's current directory.
// The scratch file SORT.DAT, the intents PENDING.QW and RESTORE.QW (a backup completes them
// first), report files and the lock are not data and are never copied.
//
// A backup is made under a temporary name, BACKUP\<name>.NEW: each file written whole and
// synced straight under its name there (Storage::writeNewFile), then the backup's list BACKUP.QW
// (each file's name, length and checksum, with a checksum of its own), then the folder's
// entries synced once (Storage::syncFolder), and last the folder renamed to its name and the
// entry synced. A folder named as a backup is therefore always a whole one; a .NEW folder left
// by a kill is listed as not complete and never restored. Two backups in the same second get
// the suffixes -2, -3, ... (up to -99) rather than share a folder.
//
// A restore takes the name of a backup folder, never a path: YYYYMMDD-HHMMSS with its suffix
// if any, and nothing else. It refuses a backup that is not complete (the folder never
// finished, its list missing, a file of its list missing), one that is damaged (its list not
// whole, a file not as its list gives it, something in the folder that is not a plain file of
// its list, such as a symbolic link, which is never followed) and one whose files the check of
// exchange/check.h finds fault with, naming the reason. Then it backs the drive's files up as
// they are (so a restore can itself be undone) and puts the backup's files in place, each
// whole, through the intent of foundation/files/pending_restore.h, which a kill leaves for the
// next start to complete. A file of the drive that the backup does not hold is removed, so the
// drive is wholly the backup's; files that are no data of the system are never touched.
//
// Every function raises BackupError with one line that names what failed and says what is on
// the drive, and the failure code of the file operation that failed, if one did, so that a
// screen can also hand it to the failure handler. The caller holds the data drive
// (foundation/files/data_drive.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/pending_restore.h"
#include "foundation/files/tool_error.h"
#include "platform/platform.h"

namespace qb {

// ToolError::failureCode is 0 for a refusal, where no file operation failed.
struct BackupError : ToolError {
  explicit BackupError(const std::string& message, int code = 0) : ToolError(message) {
    failureCode = code;
  }
};

inline constexpr std::string_view kBackupListName = "BACKUP.QW";
inline constexpr std::string_view kUnfinishedSuffix = ".NEW";

// The names a backup takes when they are on the drive, in the order they are copied.
std::vector<std::string> backupFileNames();

// "20270115-093000" from the clock's date and time of day.
std::string backupStamp(Clock& clock);
// YYYYMMDD-HHMMSS of a real date and time, with -2 .. -99 after it or not.
bool isBackupName(std::string_view name);
// "01/15/2027 09:30:00" from a backup's name.
std::string backupWhen(std::string_view name);
// "12,345 bytes".
std::string sizeWords(uint64_t bytes);

struct BackupMade {
  std::string name;  // the folder's name inside BACKUP
  uint64_t size = 0;
  int files = 0;
};
// Backs up `drive` ("" or "X:") into a new folder named from `stamp`.
BackupMade makeBackup(Storage& storage, const std::string& drive, const std::string& stamp);

// The backup made before a change a user cannot take back by hand (an import that adds
// records, a bulk delete): none on a drive that holds no data file yet, where there is nothing
// to lose.
std::optional<BackupMade> backUpBeforeChange(Storage& storage, const std::string& drive,
                                             const std::string& stamp);

struct BackupListing {
  std::string name;
  bool complete = false;  // false: a folder left unfinished, or one without a whole list
  uint64_t size = 0;
  int files = 0;
};
// The backups of `drive`, newest first, unfinished ones among them.
std::vector<BackupListing> listBackups(Storage& storage, const std::string& drive);

// The files of backup `name` as its list gives them, once every one of them has been read back
// and checked. Raises ToolError with the reason it cannot be restored.
std::vector<BackedUpFile> verifiedBackup(Storage& storage, const std::string& drive,
                                         const std::string& name);

struct RestoreDone {
  BackupMade undo;  // the backup of the files as they were
  int files = 0;    // put in place
  int removed = 0;  // files of the drive the backup did not hold
};
// Restores backup `name` onto `drive`, `stamp` naming the backup made first.
RestoreDone restoreBackup(Storage& storage, const std::string& drive, const std::string& name,
                          const std::string& stamp);

}  // namespace qb
