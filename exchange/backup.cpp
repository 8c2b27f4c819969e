// Making, listing, checking and restoring the backups of a data drive.
#include "exchange/backup.h"

#include <algorithm>
#include <tuple>

#include "exchange/check.h"
#include "exchange/drive_files.h"
#include "exchange/import.h"
#include "foundation/files/pending_save.h"
#include "foundation/files/records.h"
#include "foundation/files/textfile.h"
#include "foundation/files/tool_error.h"
#include "platform/failure.h"

namespace qb {
namespace {

// freeBackupName counts up to this suffix and isBackupName accepts up to it, so a name that can be
// made can also be restored. More than two digits would also need the length limit of 18 in
// isBackupName raised.
constexpr int kMostInOneSecond = 99;

// The drive is joined without a separator, so "X:" gives X:BACKUP and an empty drive gives plain
// BACKUP.
std::string backupsFolder(const std::string& drive) {
  return drive + std::string(kBackupFolderName);
}
std::string inBackups(const std::string& drive, std::string_view entry) {
  return backupsFolder(drive) + "\\" + std::string(entry);
}
// How a message names a backup's entry: "BACKUP\20270115-093000\CHECK1.DAT".
std::string shownName(const std::string& drive, std::string_view backup, std::string_view file) {
  return backupFolderPrefix(drive, backup) + std::string(file);
}

// Reads exactly `count` decimal digits from position `at`. With "20270115-093000", at 4 and count
// 2, the value goes 0, 0, 1. A text too short leaves `value` as it was, while a character that is
// no digit leaves it partly built, so callers use it only after a true result.
bool digitsAt(std::string_view text, size_t at, size_t count, int& value) {
  if (text.size() < at + count) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The stamp and the suffix of a backup name (1 without one), to order them.
std::pair<std::string, int> orderOf(std::string_view name) {
  // The suffix is compared as a number because as text "-10" would sort before "-2". The stamp
  // takes positions 0 to 14 and the dash 15, so the digits of "20270115-093000-12" start at 16 and
  // give 12.
  int suffix = 1;
  if (name.size() > 16) digitsAt(name, 16, name.size() - 16, suffix);
  return {std::string(name.substr(0, 15)), suffix};
}

// The result points into the caller's vector, so it holds only while that vector is unchanged;
// null means that no entry has the name.
const BackedUpFile* findIn(const std::vector<BackedUpFile>& files, std::string_view name) {
  for (const BackedUpFile& f : files)
    if (sameFileName(f.name, name)) return &f;
  return nullptr;
}

bool isBackupFileName(std::string_view name) {
  const std::vector<std::string> names = backupFileNames();
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return sameFileName(n, name); });
}

// A file read back from a backup, added to the drive the check reads.
void addToDrive(DriveFiles& d, const std::string& name, const std::string& bytes) {
  const std::optional<DataFileName> what = classifyDataFile(name);
  if (!what) return;  // config.qw and the import ids, which the check does not read
  d.filesRead.push_back(name);
  switch (what->kind) {
    case DataFileKind::Checking:
      d.checking.emplace(what->account, transactionFileFrom(name, *what, bytes));
      break;
    case DataFileKind::PurchaseGroups:
      d.purchaseGroups.emplace(what->account, namesFileFrom(name, *what, bytes));
      break;
    case DataFileKind::Bills:
      d.bills = transactionFileFrom(name, *what, bytes);
      break;
    case DataFileKind::Investments:
      d.investments = transactionFileFrom(name, *what, bytes);
      break;
    case DataFileKind::InvestmentAccounts:
      d.investmentAccounts = namesFileFrom(name, *what, bytes);
      break;
    case DataFileKind::AccountNames:
      d.accountNames = accountNamesFrom(bytes);
      break;
    case DataFileKind::Scratch:
      // Takes back the name pushed before the switch, as nothing of a scratch file is put into the
      // drive.
      d.filesRead.pop_back();
      break;
  }
}

// One file held in memory. The name carries no drive, so the same text serves for the path in the
// backup folder and for the entry in its list.
struct DriveCopy {
  std::string name;
  std::string bytes;
};

// Every file a backup takes, read whole.
std::vector<DriveCopy> readForBackup(Storage& storage, const std::string& drive) {
  // All the files are gathered in memory before makeBackup creates its folder, so a file that
  // cannot be read ends the backup with nothing to clear away.
  std::vector<DriveCopy> out;
  for (const std::string& name : backupFileNames()) {
    const std::string dosName = drive + name;
    try {
      // A file that is not on the drive is simply left out; only a drive with none of them is
      // refused, below.
      if (storage.exists(dosName)) out.push_back({name, storage.readTextFile(dosName)});
    } catch (const Failure& f) {
      throw BackupError(dosName + ": " + failureText(f.code) + "; no backup was made", f.code);
    }
  }
  if (out.empty()) {
    throw BackupError((drive.empty() ? std::string("the current directory") : "drive " + drive) +
                      " holds no data file of this system; no backup was made");
  }
  return out;
}

// A save or restore cut short is completed before the files are read or replaced.
void completePending(Storage& storage, const std::string& drive, std::string_view outcome) {
  // A file state of its own, carrying just the drive, so the caller needs none. `outcome` is the
  // caller's ending for the message, such as "nothing was restored".
  FileState pending(storage);
  pending.dataDrive = drive;
  try {
    completePendingSave(pending);
  } catch (const Failure& f) {
    throw BackupError(
        drive + "PENDING.QW or RESTORE.QW: " + failureText(f.code) + "; " + std::string(outcome),
        f.code);
  }
}

// Tries the bare stamp, then -2, -3 and so on. Both the finished and the .NEW folder must be
// absent, because makeBackup creates the second and renames it to the first. With 20270115-093000
// and 20270115-093000-2.NEW present, the answer is 20270115-093000-3.
std::string freeBackupName(Storage& storage, const std::string& drive, const std::string& stamp) {
  for (int n = 1; n <= kMostInOneSecond; ++n) {
    const std::string name = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (!storage.exists(inBackups(drive, name)) &&
        !storage.exists(inBackups(drive, name + std::string(kUnfinishedSuffix)))) {
      return name;
    }
  }
  throw BackupError("there are " + std::to_string(kMostInOneSecond) + " backups of " + stamp +
                    " already; no backup was made");
}

}  // namespace

// Backup, verification and restore all work from this one list. A name added here is copied by
// makeBackup and accepted by verifiedBackup, but restoreBackup then also removes that file from
// the drive when the backup being restored does not hold it, as one made earlier would not.
std::vector<std::string> backupFileNames() {
  std::vector<std::string> names = {std::string(kAccountNamesFileName),
                                    std::string(kConfigFileName)};
  for (int account = 1; account <= kHighestAccount; ++account) {
    names.push_back(checkFileNameFor(account));
    names.push_back(idsFileName("", account));
    names.push_back(namesFileNameFor(account));
  }
  names.emplace_back(kUnpaidFileName);
  names.emplace_back(kInvestmentFileName);
  names.emplace_back(kInvestmentNamesFileName);
  return names;
}

std::string backupStamp(Clock& clock) {
  const std::string date = clock.today(), time = clock.timeOfDay();  // MM-DD-YYYY, HH:MM:SS
  // Rearranged with the year first so that comparing stamps as text compares them in time:
  // "01-15-2027" and "09:30:00" give 20270115-093000.
  return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + "-" + time.substr(0, 2) +
         time.substr(3, 2) + time.substr(6, 2);
}

// Only digits and dashes in fixed places pass, so an accepted name cannot hold a path separator or
// dots. verifiedBackup relies on this when it joins the name to the folder's path.
bool isBackupName(std::string_view name) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The length is tested first because name[8] and the positions after it are read without a check
  // of their own.
  if (name.size() < 15 || name[8] != '-' || !digitsAt(name, 0, 4, year) ||
      !digitsAt(name, 4, 2, month) || !digitsAt(name, 6, 2, day) || !digitsAt(name, 9, 2, hour) ||
      !digitsAt(name, 11, 2, minute) || !digitsAt(name, 13, 2, second)) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return false;
  if (name.size() == 15) return true;
  // A suffix: -2 to -99, no leading zero.
  int suffix = 0;
  if (name[15] != '-' || name.size() > 18 || name[16] == '0' ||
      !digitsAt(name, 16, name.size() - 16, suffix)) {
    return false;
  }
  // A suffix of 1 is refused because the first backup of a second carries none, which leaves one
  // spelling for each backup.
  return suffix >= 2 && suffix <= kMostInOneSecond;
}

// Expects a name that isBackupName accepts, since the positions are fixed. A suffix is dropped, so
// two backups of the same second read alike here.
std::string backupWhen(std::string_view name) {
  const std::string n(name);
  return n.substr(4, 2) + "/" + n.substr(6, 2) + "/" + n.substr(0, 4) + " " + n.substr(9, 2) + ":" +
         n.substr(11, 2) + ":" + n.substr(13, 2);
}

std::string sizeWords(uint64_t bytes) {
  std::string digits = std::to_string(bytes);
  // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
  // 1234,567 at 4 and then 1,234,567 at 1. The position is signed so that a number of one or two
  // digits starts below 0 and skips the loop; an unsigned one would wrap round.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits + (bytes == 1 ? " byte" : " bytes");
}

BackupMade makeBackup(Storage& storage, const std::string& drive, const std::string& stamp) {
  constexpr std::string_view kNone = "no backup was made";
  completePending(storage, drive, kNone);
  const std::vector<DriveCopy> copies = readForBackup(storage, drive);

  BackupMade made;
  std::string temporary;
  std::vector<std::string> written;
  // Follows the file or folder being worked on, so that the one catch below can name what failed.
  // Set it before each new operation.
  std::string step = backupsFolder(drive);
  try {
    if (!storage.exists(backupsFolder(drive))) storage.makeFolder(backupsFolder(drive));
    made.name = freeBackupName(storage, drive, stamp);
    temporary = made.name + std::string(kUnfinishedSuffix);
    step = inBackups(drive, temporary);
    storage.makeFolder(step);
    // The list carries the final name, not the .NEW one, because listBackups and verifiedBackup
    // compare it with the folder's name after the rename.
    PendingRestore list{made.name, {}, {}};
    // Each file straight under its name in the folder, which nothing takes for a backup until
    // it is renamed: its entries are synced once, before that rename, rather than file by file.
    for (const DriveCopy& copy : copies) {
      step = shownName(drive, temporary, copy.name);
      storage.writeNewFile(step, copy.bytes);
      // Noted only once the write has returned, so the cleanup below removes just what this call
      // wrote.
      written.push_back(step);
      // Length and checksum come from the bytes read off the drive, not from the new file, so a
      // later verification compares the copy with its source.
      list.files.push_back({copy.name, copy.bytes.size(), fnv1a(copy.bytes)});
      made.size += copy.bytes.size();
    }
    step = shownName(drive, temporary, kBackupListName);
    storage.writeNewFile(step, encodePendingRestore(list));
    written.push_back(step);
    step = inBackups(drive, temporary);
    // The sync must come before the rename; the other way round, a power cut could leave a folder
    // with a finished name whose files are not all there.
    storage.syncFolder(step);
    storage.rename(step, inBackups(drive, made.name));
  } catch (const Failure& f) {
    // What was made of the unfinished folder goes again; should that fail too, the folder
    // stays and is listed as not complete.
    try {
      // An empty name means the failure came before a folder name was chosen, so there is nothing
      // to remove. A failure of the cleanup itself is swallowed, and the first failure is the one
      // reported.
      if (!temporary.empty() && storage.exists(inBackups(drive, temporary))) {
        for (const std::string& name : written)
          if (storage.exists(name)) storage.remove(name);
        storage.removeFolder(inBackups(drive, temporary));
      }
    } catch (const Failure&) {
    }
    throw BackupError(step + ": " + failureText(f.code) + "; " + std::string(kNone), f.code);
  }
  made.files = static_cast<int>(copies.size());
  return made;
}

std::optional<BackupMade> backUpBeforeChange(Storage& storage, const std::string& drive,
                                             const std::string& stamp) {
  const std::vector<std::string> names = backupFileNames();
  try {
    // Asked here because makeBackup treats a drive without data files as an error, whereas for
    // this caller it just means that no backup is needed.
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return storage.exists(drive + n); })) {
      return std::nullopt;
    }
  } catch (const Failure& f) {
    throw BackupError(drive + std::string(kBackupFolderName) + ": " + failureText(f.code) +
                          "; no backup was made",
                      f.code);
  }
  return makeBackup(storage, drive, stamp);
}

std::vector<BackupListing> listBackups(Storage& storage, const std::string& drive) {
  std::vector<BackupListing> out;
  try {
    // A drive without a backup folder gives an empty list, not a failure.
    if (!storage.exists(backupsFolder(drive))) return out;
    for (const Storage::FolderEntry& e : storage.listFolder(backupsFolder(drive))) {
      if (e.type != Storage::FolderEntry::Type::Folder) continue;
      BackupListing b;
      if (isBackupName(e.name)) {
        b.name = e.name;
        const std::string list = shownName(drive, e.name, kBackupListName);
        PendingRestore files;
        // The list must exist, decode and name this very folder, so a backup folder renamed by
        // hand shows as not complete. The data files are not opened here; damage to them is found
        // by verifiedBackup.
        b.complete = storage.exists(list) &&
                     decodePendingRestore(storage.readTextFile(list), files) &&
                     files.backup == e.name;
        for (const BackedUpFile& f : files.files) b.size += f.size;
        b.files = static_cast<int>(files.files.size());
      } else if (e.name.ends_with(kUnfinishedSuffix) &&
                 isBackupName(std::string_view(e.name).substr(
                     0, e.name.size() - kUnfinishedSuffix.size()))) {
        // Listed under the name it would have had, with `complete` left false and size and count
        // at 0.
        b.name = e.name.substr(0, e.name.size() - kUnfinishedSuffix.size());
      } else {
        continue;
      }
      out.push_back(std::move(b));
    }
  } catch (const Failure& f) {
    throw BackupError(backupsFolder(drive) + ": " + failureText(f.code), f.code);
  }
  // The comparison is reversed to put the newest first: within one second -10 comes before -2, and
  // -2 before the bare stamp. Of two entries with the same name, the complete one comes first.
  std::sort(out.begin(), out.end(), [](const BackupListing& a, const BackupListing& b) {
    return std::make_tuple(orderOf(a.name), a.complete) >
           std::make_tuple(orderOf(b.name), b.complete);
  });
  return out;
}

std::vector<BackedUpFile> verifiedBackup(Storage& storage, const std::string& drive,
                                         const std::string& name) {
  if (!isBackupName(name)) {
    throw BackupError("'" + name + "' is not the name of a backup (YYYYMMDD-HHMMSS)");
  }
  const std::string folder = inBackups(drive, name);
  const std::string said = "backup " + name;
  std::string step = folder;
  try {
    if (!storage.exists(backupsFolder(drive)) || !storage.exists(folder)) {
      if (storage.exists(backupsFolder(drive)) &&
          storage.exists(folder + std::string(kUnfinishedSuffix))) {
        throw BackupError(said + " is not complete: it was never finished (" + folder +
                          std::string(kUnfinishedSuffix) + " is left)");
      }
      throw BackupError("there is no backup " + name + " in " + backupsFolder(drive));
    }
    const std::vector<Storage::FolderEntry> entries = storage.listFolder(folder);
    step = shownName(drive, name, kBackupListName);
    PendingRestore list;
    if (!storage.exists(step)) {
      throw BackupError(said + " is not complete: its list " + std::string(kBackupListName) +
                        " is missing");
    }
    // A backup's list has the same form as the intent of a restore, but makeBackup leaves
    // `removed` empty, so a list with removals is not one it wrote.
    if (!decodePendingRestore(storage.readTextFile(step), list) || list.backup != name ||
        !list.removed.empty()) {
      throw BackupError(said + " is damaged: its list " + std::string(kBackupListName) +
                        " is not whole");
    }
    for (const Storage::FolderEntry& e : entries) {
      if (e.type != Storage::FolderEntry::Type::File) {
        throw BackupError(said + " is damaged: " + e.name +
                          " is not a plain file (a link is never followed)");
      }
      // Folder and list are compared both ways: here for a file the list does not name, and in the
      // loop below for a listed file that is missing.
      if (!sameFileName(e.name, kBackupListName) && findIn(list.files, e.name) == nullptr) {
        throw BackupError(said + " is damaged: it holds " + e.name + ", which its list does not");
      }
    }
    DriveFiles held;
    held.drive = backupFolderPrefix(drive, name);
    for (const BackedUpFile& f : list.files) {
      // The names in the list become file names on the drive in a restore, so one outside the
      // fixed set is refused even if its checksum would match.
      if (!isBackupFileName(f.name)) {
        throw BackupError(said + " is damaged: its list names " + f.name +
                          ", which is no data file of this system");
      }
      step = shownName(drive, name, f.name);
      if (!storage.exists(step))
        throw BackupError(said + " is not complete: " + f.name + " is missing");
      const std::string bytes = storage.readTextFile(step);
      if (bytes.size() != f.size || fnv1a(bytes) != f.checksum) {
        throw BackupError(said + " is damaged: " + f.name + " is not as it was backed up");
      }
      addToDrive(held, f.name, bytes);
    }
    // Checked from the bytes just read back, so what is checked is what is restored.
    const CheckReport report = checkDrive(held);
    // The message quotes the first finding only and gives the number of them all.
    if (!report.findings.empty()) {
      throw BackupError(said + " is damaged: " + report.findings.front() + " (" +
                        std::to_string(report.findings.size()) + " findings of the check)");
    }
    return list.files;
  } catch (const Failure& f) {
    throw BackupError(step + ": " + failureText(f.code), f.code);
  }
}

RestoreDone restoreBackup(Storage& storage, const std::string& drive, const std::string& name,
                          const std::string& stamp) {
  constexpr std::string_view kNothing = "nothing was restored";
  completePending(storage, drive, kNothing);
  RestoreDone done;
  std::vector<BackedUpFile> files;
  try {
    // The verification comes before the undo backup, so a backup that is refused does not leave a
    // needless new one behind.
    files = verifiedBackup(storage, drive, name);
    done.undo = makeBackup(storage, drive, stamp);
  } catch (const BackupError& e) {
    throw BackupError(std::string(e.what()) + "; " + std::string(kNothing), e.failureCode);
  }
  // Added to the messages of failures from here on, as the undo backup now exists and the user has
  // to know its name.
  const std::string kept = "; the files as they were are in backup " + done.undo.name;
  PendingRestore intent{name, files, {}};
  const std::string intentName = drive + std::string(kPendingRestoreFileName);
  try {
    // Worked out before the intent is stored, because finishRestore is given only the drive and so
    // depends on what the intent says. If the drive has an unpaid-bills file and the backup has
    // none, that file goes into `removed`.
    for (const std::string& file : backupFileNames())
      if (findIn(files, file) == nullptr && storage.exists(drive + file))
        intent.removed.push_back(file);
    beginRestore(storage, drive, intent);
  } catch (const Failure& f) {
    throw BackupError(intentName + ": " + failureText(f.code) + "; " + std::string(kNothing) + kept,
                      f.code);
  }
  try {
    try {
      finishRestore(storage, drive);
    } catch (const Failure&) {
      // Every step of a restore can be made again: once more before giving up.
      finishRestore(storage, drive);
    }
  } catch (const Failure& f) {
    // By now some files may already be replaced, so this message no longer says that nothing was
    // restored, but that the stored intent will be completed later.
    throw BackupError("restoring backup " + name + ": " + failureText(f.code) +
                          "; the restore is kept on the drive (" + intentName +
                          ") and completed by the next restore or start of the program there" +
                          kept,
                      f.code);
  }
  done.files = static_cast<int>(files.size());
  done.removed = static_cast<int>(intent.removed.size());
  return done;
}

}  // namespace qb
