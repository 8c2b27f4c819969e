// Backups and restores of a data drive, through the module the command line and the screens
// share: a restore gives back every file byte for byte and keeps the files it replaced in a
// backup of their own; unfinished, incomplete and damaged backups are refused with their reason;
// a file operation that fails (once or for ever) or a kill at any of them leaves each data file
// wholly as it was or wholly restored; the automatic backup before an import that adds records.
#include "exchange/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/import.h"
#include "foundation/files/pending_save.h"
#include "platform/devices.h"
#include "platform/failure.h"
#include "platform/file_storage.h"
#include "tests/exchange/statements.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Op = FaultyStorage::Op;

// The regular files of a directory by name, the lock file left out.
Files filesIn(const fs::path& directory) {
  Files out;
  for (const auto& e : fs::directory_iterator(directory)) {
    if (!e.is_regular_file() || e.path().filename() == kDriveLockFileName) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

class Backup : public test::TempDirTest {
 protected:
  Backup() {
    put("CHECK1.DAT", test::checkingFile({test::txn("D", 1, 2, 24, 100.0)}, 0, 100.0));
    put("GROUP1.DAT", test::namesFileBytes({"Groceries"}, "J. SAVER"));
    put("ACCOUNT.QW", test::quotedItems({"Household"}));
    clock_.setTimeOfDay("09:30:00");
  }
  // What the change between the backup and the restore leaves: a deposit more, and a file
  // the backup does not hold.
  void change() {
    put("CHECK1.DAT",
        test::checkingFile({test::txn("D", 1, 2, 24, 100.0), test::txn("D", 1, 3, 24, 5.0)}, 0,
                           105.0));
    put("INVCAT.DAT", test::namesFileBytes({"Bonds"}));
  }
  std::string backupDir(const std::string& name) { return (dir_ / "BACKUP" / name).string(); }
  std::string stamp() { return backupStamp(clock_); }
  std::string refusal(const std::string& name) {
    try {
      restoreBackup(storage_, "", name, stamp());
    } catch (const BackupError& e) {
      return e.what();
    }
    return "";
  }

  FixedClock clock_{"01-15-2027"};
  DirectoryStorage storage_{{}, dir_.path};
};

TEST_F(Backup, ARestoreGivesBackEveryFileAndKeepsTheChangedOnesInABackup) {
  const Files before = filesIn(dir_.path);
  const BackupMade made = makeBackup(storage_, "", stamp());
  EXPECT_EQ(made.name, "20270115-093000");
  EXPECT_EQ(made.files, 3);
  uint64_t size = 0;
  for (const auto& [name, bytes] : before) size += bytes.size();
  EXPECT_EQ(made.size, size);
  EXPECT_FALSE(fs::exists(backupDir(made.name + ".NEW")));

  change();
  const Files changed = filesIn(dir_.path);
  const RestoreDone done = restoreBackup(storage_, "", made.name, stamp());
  EXPECT_EQ(filesIn(dir_.path), before);  // INVCAT.DAT, which the backup lacks, is gone
  EXPECT_EQ(done.removed, 1);
  // Made in the same second: the suffix keeps the two apart.
  EXPECT_EQ(done.undo.name, "20270115-093000-2");
  Files undo = filesIn(backupDir(done.undo.name));
  undo.erase(std::string(kBackupListName));
  EXPECT_EQ(undo, changed);
  // And the restore can be undone.
  restoreBackup(storage_, "", done.undo.name, stamp());
  EXPECT_EQ(filesIn(dir_.path), changed);

  const std::vector<BackupListing> listed = listBackups(storage_, "");
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "20270115-093000-3");  // newest first, by suffix number
  EXPECT_EQ(listed[2].name, "20270115-093000");
  EXPECT_EQ(listed[2].size, size);
}

TEST_F(Backup, NamesAreBackupNamesAndNeverPaths) {
  for (const char* good : {"20270115-093000", "20270115-093000-2", "20271231-235959-99"})
    EXPECT_TRUE(isBackupName(good)) << good;
  for (const char* bad : {"", "..", "../20270115-093000", "20270115-093000/..", "20270115-093000-1",
                          "20270115-093000-02", "20271315-093000", "20270115-243000",
                          "20270115_093000", "20270115-093000-100", "BACKUP\\20270115-093000"})
    EXPECT_FALSE(isBackupName(bad)) << bad;
  EXPECT_EQ(refusal("../x"),
            "'../x' is not the name of a backup (YYYYMMDD-HHMMSS); nothing was restored");
}

// Each way a backup can be unfit, made on a good backup, and the reason the restore gives.
TEST_F(Backup, AnUnfinishedIncompleteOrDamagedBackupIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& folder);
    std::string reason;
  };
  const Case cases[] = {
      {"never finished", [](const fs::path& f) { fs::rename(f, f.string() + ".NEW"); },
       "is not complete: it was never finished (BACKUP\\N.NEW is left)"},
      {"a file missing", [](const fs::path& f) { fs::remove(f / "GROUP1.DAT"); },
       "is not complete: group1.dat is missing"},
      {"its list missing", [](const fs::path& f) { fs::remove(f / "BACKUP.QW"); },
       "is not complete: its list BACKUP.QW is missing"},
      {"its list cut short",
       [](const fs::path& f) {
         fs::resize_file(f / "BACKUP.QW", fs::file_size(f / "BACKUP.QW") - 3);
       },
       "is damaged: its list BACKUP.QW is not whole"},
      {"a file changed",
       [](const fs::path& f) { std::ofstream(f / "ACCOUNT.QW", std::ios::app) << "x"; },
       "is damaged: account.qw is not as it was backed up"},
      {"a link in it",
       [](const fs::path& f) { fs::create_symlink("/etc/passwd", f / "INVEST.DAT"); },
       "is damaged: INVEST.DAT is not a plain file (a link is never followed)"},
      {"a stranger in it", [](const fs::path& f) { std::ofstream(f / "NOTES.TXT") << "x"; },
       "is damaged: it holds NOTES.TXT, which its list does not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "BACKUP");
    const BackupMade made = makeBackup(storage_, "", stamp());
    c.spoil(backupDir(made.name));
    const Files before = filesIn(dir_.path);
    std::string reason = c.reason;
    if (const size_t n = reason.find("\\N."); n != std::string::npos)
      reason.replace(n + 1, 1, made.name);
    EXPECT_EQ(refusal(made.name), "backup " + made.name + " " + reason + "; nothing was restored");
    EXPECT_EQ(filesIn(dir_.path), before);
    EXPECT_EQ(listBackups(storage_, "").size(), 1u);  // and no backup of the files was made
  }
}

TEST_F(Backup, ABackupWhoseFilesTheCheckFaultsIsRefused) {
  // A balance that is not the sum of the records: the check's finding names it.
  put("CHECK1.DAT", test::checkingFile({test::txn("D", 1, 2, 24, 100.0)}, 0, 7.0));
  const BackupMade made = makeBackup(storage_, "", stamp());
  const std::string why = refusal(made.name);
  EXPECT_TRUE(why.starts_with("backup " + made.name + " is damaged: check1.dat")) << why;
  EXPECT_TRUE(why.ends_with("(1 findings of the check); nothing was restored")) << why;
}

TEST_F(Backup, AFailingFileOperationLeavesEachFileAsItWasOrRestored) {
  const BackupMade made = makeBackup(storage_, "", stamp());
  const Files backedUp = filesIn(dir_.path);
  change();
  const Files changed = filesIn(dir_.path);
  // The operations of a restore without faults.
  auto fresh = [&] {
    fs::remove_all(dir_ / "BACKUP");
    for (const auto& [name, bytes] : filesIn(dir_.path)) fs::remove(dir_ / name);
    for (const auto& [name, bytes] : backedUp) put(name, bytes);
    makeBackup(storage_, "", stamp());
    for (const auto& [name, bytes] : filesIn(dir_.path)) fs::remove(dir_ / name);
    for (const auto& [name, bytes] : changed) put(name, bytes);
  };
  fresh();
  FaultyStorage counting(storage_);
  restoreBackup(counting, "", made.name, stamp());
  const int operations = static_cast<int>(counting.calls().size());
  ASSERT_GT(operations, 20);

  int failures = 0;
  for (int n = 1; n <= operations; ++n) {
    for (const bool forever : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(n) + (forever ? " for ever" : " once"));
      fresh();
      FaultyStorage faulty(storage_);
      faulty.failFromCall(n, code::DeviceIoError, forever);
      std::string error;
      try {
        restoreBackup(faulty, "", made.name, stamp());
      } catch (const BackupError& e) {
        error = e.what();
        EXPECT_EQ(e.failureCode, code::DeviceIoError) << error;
        ++failures;
      } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped: " << e.what();
        continue;
      }
      Files now = filesIn(dir_.path);
      const bool pending = now.erase(std::string(kPendingRestoreFileName)) > 0;
      if (error.empty()) {
        EXPECT_EQ(now, backedUp);
        continue;
      }
      EXPECT_NE(error.find("input/output error"), std::string::npos) << error;
      if (!pending) {
        EXPECT_TRUE(now == changed || now == backedUp) << error;
        continue;
      }
      // Left pending: each file whole, old or restored, and the next start completes it.
      for (const auto& [name, bytes] : now) {
        const auto old = changed.find(name), restored = backedUp.find(name);
        EXPECT_TRUE((old != changed.end() && old->second == bytes) ||
                    (restored != backedUp.end() && restored->second == bytes))
            << name;
      }
      EXPECT_NE(error.find("completed by the next restore or start"), std::string::npos) << error;
      FileState next(storage_);
      completePendingSave(next);
      EXPECT_EQ(filesIn(dir_.path), backedUp);
    }
  }
  EXPECT_GT(failures, operations);
}

TEST_F(Backup, AKillAtAnyOperationOfARestoreLeavesWholeFilesThatTheNextStartCompletes) {
  const BackupMade made = makeBackup(storage_, "", stamp());
  const Files backedUp = filesIn(dir_.path);
  change();
  const Files changed = filesIn(dir_.path);
  FaultyStorage counting(storage_);
  restoreBackup(counting, "", made.name, stamp());
  const int operations = static_cast<int>(counting.calls().size());

  for (int n = 1; n <= operations; ++n) {
    for (const auto when : {FaultyStorage::When::Before, FaultyStorage::When::After}) {
      SCOPED_TRACE("killed at operation " + std::to_string(n));
      fs::remove_all(dir_ / "BACKUP");
      for (const auto& [name, bytes] : filesIn(dir_.path)) fs::remove(dir_ / name);
      for (const auto& [name, bytes] : backedUp) put(name, bytes);
      makeBackup(storage_, "", stamp());
      for (const auto& [name, bytes] : filesIn(dir_.path)) fs::remove(dir_ / name);
      for (const auto& [name, bytes] : changed) put(name, bytes);

      FaultyStorage faulty(storage_);
      faulty.killAtCall(n, when);
      try {
        restoreBackup(faulty, "", made.name, stamp());
      } catch (const Killed&) {
      }
      Files now = filesIn(dir_.path);
      const bool pending = now.erase(std::string(kPendingRestoreFileName)) > 0;
      for (const auto& [name, bytes] : now) {
        if (name.ends_with(".$$$")) continue;  // a copy never renamed: not a data file
        const auto old = changed.find(name), restored = backedUp.find(name);
        EXPECT_TRUE((old != changed.end() && old->second == bytes) ||
                    (restored != backedUp.end() && restored->second == bytes))
            << name;
      }
      // The next start: a fresh storage, the pending restore completed first.
      DirectoryStorage next({}, dir_.path);
      FileState files(next);
      completePendingSave(files);
      Files after = filesIn(dir_.path);
      for (auto it = after.begin(); it != after.end();)
        it = it->first.ends_with(".$$$") ? after.erase(it) : std::next(it);
      if (pending) {
        EXPECT_EQ(after, backedUp);
      } else {
        EXPECT_TRUE(after == changed || after == backedUp);
      }
    }
  }
}

// A kill at any operation of making a backup leaves the drive's files as they were and either no
// complete backup or one that holds every file whole: the unfinished folder, whose files are
// written straight into it, is never taken for one.
TEST_F(Backup, AKillAtAnyOperationOfMakingOneLeavesNoBackupOrAWholeOne) {
  const Files drive = filesIn(dir_.path);
  FaultyStorage counting(storage_);
  makeBackup(counting, "", stamp());
  const int operations = static_cast<int>(counting.calls().size());
  ASSERT_GT(operations, 5);
  int whole = 0;
  for (int n = 1; n <= operations; ++n) {
    for (const auto when : {FaultyStorage::When::Before, FaultyStorage::When::After}) {
      SCOPED_TRACE("killed at operation " + std::to_string(n));
      fs::remove_all(dir_ / "BACKUP");
      FaultyStorage faulty(storage_);
      faulty.killAtCall(n, when);
      try {
        makeBackup(faulty, "", stamp());
      } catch (const Killed&) {
      }
      EXPECT_EQ(filesIn(dir_.path), drive);
      DirectoryStorage next({}, dir_.path);
      for (const BackupListing& b : listBackups(next, "")) {
        if (!b.complete) continue;
        ++whole;
        EXPECT_EQ(b.files, static_cast<int>(drive.size()));
        const Files held = filesIn(backupDir(b.name));
        for (const auto& [name, bytes] : drive) {
          const auto it = held.find(name);
          ASSERT_NE(it, held.end()) << name;
          EXPECT_EQ(it->second, bytes) << name;
        }
      }
    }
  }
  EXPECT_GT(whole, 0);  // a kill after the last operation leaves the backup made
}

// An import that adds records backs the drive up first; one that adds nothing, and a dry run,
// make no backup.
TEST_F(Backup, AnImportBacksTheDriveUpOnlyWhenItAddsRecords) {
  put("BANK.OFX", test::ofxSgml({{"DEBIT", "20240105", "-12.50", "T1", "Corner Grocery"}}));
  auto import = [&](bool dryRun) {
    std::ostringstream out;
    importStatement(storage_, clock_, "", (dir_ / "BANK.OFX").string(), std::nullopt,
                    {1, 1, dryRun}, out);
  };
  const Files before = filesIn(dir_.path);
  import(true);
  EXPECT_TRUE(listBackups(storage_, "").empty());
  import(false);
  const std::vector<BackupListing> made = listBackups(storage_, "");
  ASSERT_EQ(made.size(), 1u);
  Files held = filesIn(backupDir(made[0].name));
  held.erase(std::string(kBackupListName));
  Files expected = before;
  expected.erase("BANK.OFX");
  EXPECT_EQ(held, expected);
  import(false);  // the same statement again: everything skipped, nothing added
  EXPECT_EQ(listBackups(storage_, "").size(), 1u);
}

TEST_F(Backup, AFailedBackupBeforeAnImportAddsNothing) {
  put("BANK.OFX", test::ofxSgml({{"DEBIT", "20240105", "-12.50", "T1", "Corner Grocery"}}));
  const Files before = filesIn(dir_.path);
  FaultyStorage faulty(storage_);
  faulty.failOnName("BACKUP", code::DiskFull, Op::WriteNew);
  std::ostringstream out;
  try {
    importStatement(faulty, clock_, "", (dir_ / "BANK.OFX").string(), std::nullopt, {1, 1, false},
                    out);
    ADD_FAILURE() << "the import went on without its backup";
  } catch (const ToolError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("the backup before the import failed: "))
        << e.what();
    EXPECT_TRUE(
        std::string(e.what()).ends_with("the disk is full; no backup was made; nothing was added"));
  }
  EXPECT_EQ(filesIn(dir_.path), before);
  EXPECT_TRUE(listBackups(storage_, "").empty());  // the unfinished folder went again
}

}  // namespace
}  // namespace qb
