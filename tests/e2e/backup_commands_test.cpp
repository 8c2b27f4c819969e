// `quillbay backup` and `quillbay restore` run as a user runs them: a backup, a change, the
// list and the restore giving back every file byte for byte, bad usage in one line with status
// 2, a drive another program holds refused with nothing written, and SIGKILL at moments spread
// over a restore of large files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/file_storage.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/fault_injection.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

const std::string kCheck = checkingFile({txn("D", 1, 2, 24, 100.0)}, 0, 100.0);
const std::string kGroups = namesFileBytes({"Groceries"}, "J. SAVER");

std::string onlyBackup(const BinarySandbox& sb) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(sb.directory) / "BACKUP"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names.empty() ? "" : names.front();
}

TEST(BackupCommands, ABackupAChangeAndARestoreGiveBackEveryFile) {
  BinarySandbox sb;
  sb.writeFile("CHECK1.DAT", kCheck);
  sb.writeFile("GROUP1.DAT", kGroups);
  const BinaryResult made = sb.runRaw({"backup"});
  ASSERT_EQ(made.status, 0) << made.standardError;
  const std::string name = onlyBackup(sb);
  EXPECT_EQ(made.standardOutput, "backup " + name + ": 2 files, 152 bytes in BACKUP/" + name +
                                     " of the current directory\n");

  const std::string changed =
      checkingFile({txn("D", 1, 2, 24, 100.0), txn("D", 1, 3, 24, 5.0)}, 0, 105.0);
  sb.writeFile("CHECK1.DAT", changed);
  sb.writeFile("INVCAT.DAT", namesFileBytes({"Bonds"}));
  const BinaryResult list = sb.runRaw({"restore", "--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.standardOutput.substr(0, name.size() + 2), name + "  ") << list.standardOutput;
  EXPECT_NE(list.standardOutput.find("2 files, 152 bytes\n"), std::string::npos);

  const BinaryResult restored = sb.runRaw({"restore", name});
  ASSERT_EQ(restored.status, 0) << restored.standardError;
  EXPECT_EQ(restored.standardOutput.find("backup " + name +
                                         " restored: 2 files put in place, 1 removed; "),
            0u)
      << restored.standardOutput;
  EXPECT_EQ(sb.readFile("CHECK1.DAT"), kCheck);
  EXPECT_EQ(sb.readFile("GROUP1.DAT"), kGroups);
  EXPECT_FALSE(sb.fileExists("INVCAT.DAT"));
  // The backup the restore made first holds the files as they were.
  std::string undo;
  for (const auto& e : fs::directory_iterator(fs::path(sb.directory) / "BACKUP"))
    if (e.path().filename() != name) undo = e.path().filename().string();
  EXPECT_EQ(sb.readFile("BACKUP/" + undo + "/CHECK1.DAT"), changed);
  EXPECT_EQ(sb.readFile("BACKUP/" + undo + "/INVCAT.DAT"), namesFileBytes({"Bonds"}));
}

TEST(BackupCommands, BadUsageIsOneLineWithStatusTwo) {
  BinarySandbox sb;
  sb.writeFile("CHECK1.DAT", kCheck);
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"restore"}, "quillbay restore: give the NAME of a backup, or --list\n"},
      {{"restore", "--list", "20270115-093000"},
       "quillbay restore: give the NAME of a backup, or --list\n"},
      {{"restore", "../20270115-093000"},
       "quillbay restore: NAME wants a backup's name, YYYYMMDD-HHMMSS as --list gives it, not "
       "'../20270115-093000'\n"},
      {{"backup", "--data-drive", "Q"},
       "quillbay backup: --data-drive wants a drive letter A-F, not 'Q'\n"},
  };
  for (const auto& c : cases) {
    const BinaryResult r = sb.runRaw(c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.standardError, c.error);
  }
  EXPECT_FALSE(sb.fileExists("BACKUP"));
  const BinaryResult missing = sb.runRaw({"restore", "20270115-093000"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(
      missing.standardError,
      "quillbay restore: there is no backup 20270115-093000 in BACKUP; nothing was restored\n");
}

TEST(BackupCommands, ADriveAnotherProgramHoldsIsRefusedWithNothingWritten) {
  BinarySandbox sb;
  sb.writeFile("CHECK1.DAT", kCheck);
  ASSERT_EQ(sb.runRaw({"backup"}).status, 0);
  const std::string name = onlyBackup(sb);
  sb.writeFile("CHECK1.DAT", kGroups);
  DirectoryStorage other({}, sb.directory);
  other.holdDrive("");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"backup"}, std::vector<std::string>{"restore", name}}) {
    const BinaryResult r = sb.runRaw(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.standardError.find("in use"), std::string::npos) << r.standardError;
  }
  EXPECT_EQ(sb.readFile("CHECK1.DAT"), kGroups);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(sb.directory) / "BACKUP"),
                          fs::directory_iterator()),
            1);
}

// ---- killed in the middle of a restore

// A data file's bytes on the drive, or none when it is not there.
using DataFiles = std::map<std::string, std::optional<std::string>>;

// A register of `count` deposits of quarters (their sums are exact), its header's balance their
// sum; `seed` makes two registers of the same account differ in every record.
std::string largeRegister(int count, int seed) {
  std::vector<Txn> txns;
  double balance = 0.0;
  for (int i = 0; i < count; ++i) {
    const double amount = 0.25 * (1 + (i + seed) % 400);
    txns.push_back(txn("D", 1 + i % 12, 1 + (i + seed) % 28, 24, amount, 0, 0,
                       "PAYEE " + std::to_string(seed) + "-" + std::to_string(i)));
    balance += amount;
  }
  return checkingFile(txns, 0, balance);
}

// The drive a restore reads and writes: the backup's data files and the ones on the drive when
// it is restored. Each register differs between the two; CHECK4.DAT is only in the backup (the
// restore puts it there) and INVCAT.DAT only on the drive (the restore removes it).
const DataFiles& backedUpFiles() {
  static const DataFiles files = {
      {"CHECK1.DAT", largeRegister(20000, 1)},
      {"CHECK2.DAT", largeRegister(20000, 2)},
      {"CHECK3.DAT", largeRegister(20000, 3)},
      {"CHECK4.DAT", largeRegister(20000, 4)},
      {"GROUP1.DAT", kGroups},
      {"ACCOUNT.QW", quotedItems({"A", "B", "C", "D"})},
      {"INVCAT.DAT", std::nullopt},
  };
  return files;
}
const DataFiles& filesBeforeTheRestore() {
  static const DataFiles files = {
      {"CHECK1.DAT", largeRegister(24000, 11)},
      {"CHECK2.DAT", largeRegister(24000, 12)},
      {"CHECK3.DAT", largeRegister(24000, 13)},
      {"CHECK4.DAT", std::nullopt},
      {"GROUP1.DAT", namesFileBytes({"Groceries", "Rent"}, "J. SAVER")},
      {"ACCOUNT.QW", quotedItems({"A", "B", "C"})},
      {"INVCAT.DAT", namesFileBytes({"Bonds"})},
  };
  return files;
}

void writeDataFiles(BinarySandbox& box, const DataFiles& files) {
  for (const auto& [name, bytes] : files) {
    if (bytes) {
      box.writeFile(name, *bytes);
    } else {
      fs::remove(fs::path(box.directory) / name);
    }
  }
}

DataFiles dataFilesOn(const BinarySandbox& box) {
  DataFiles out;
  for (const auto& entry : backedUpFiles()) {
    const std::string& name = entry.first;
    out[name] = box.fileExists(name) ? std::optional(box.readFile(name)) : std::nullopt;
  }
  return out;
}

// A drive holding the backup (its name in `name`) and, in place of its files, the ones before
// the restore.
void writeDriveToRestore(BinarySandbox& box, std::string& name) {
  writeDataFiles(box, backedUpFiles());
  const BinaryResult made = box.runRaw({"backup"});
  ASSERT_EQ(made.status, 0) << made.standardError;
  name = onlyBackup(box);
  writeDataFiles(box, filesBeforeTheRestore());
}

// The restore is killed at moments spread over its run. Each data file is then wholly as it
// was or wholly the backup's; the next start completes a restore whose intent was written, and
// leaves the drive wholly the backup's; where the kill came before the intent, the drive is
// still wholly as it was and the restore run again puts the backup in place. Either way the
// check then holds.
TEST(BackupCommands, AKillDuringARestoreLeavesEachFileOldOrRestoredAndTheNextStartCompletesIt) {
  BinarySandbox model;
  std::string name;
  writeDriveToRestore(model, name);
  BinaryResult whole;
  const std::chrono::microseconds runTime = model.timedRun({"restore", name}, whole);
  ASSERT_EQ(whole.status, 0) << whole.standardError;
  ASSERT_EQ(dataFilesOn(model), backedUpFiles());
  const BinaryResult wholeCheck = model.runRaw({"check"});
  ASSERT_EQ(wholeCheck.status, 0) << wholeCheck.standardOutput << wholeCheck.standardError;

  constexpr int kKills = 20;
  int midRun = 0, beforeTheIntent = 0, intentPending = 0, mixed = 0;
  for (const std::chrono::microseconds delay : killMoments(runTime, kKills)) {
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    BinarySandbox box;
    writeDataFiles(box, filesBeforeTheRestore());
    fs::create_directory(fs::path(box.directory) / "BACKUP");
    fs::copy(fs::path(model.directory) / "BACKUP" / name, fs::path(box.directory) / "BACKUP" / name,
             fs::copy_options::recursive);
    if (!box.runAndKill({"restore", name}, delay)) ++midRun;

    const DataFiles killed = dataFilesOn(box);
    int restored = 0;
    for (const auto& [file, bytes] : killed) {
      SCOPED_TRACE(file);
      const bool asItWas = bytes == filesBeforeTheRestore().at(file);
      const bool asBackedUp = bytes == backedUpFiles().at(file);
      EXPECT_TRUE(asItWas || asBackedUp)
          << (bytes ? std::to_string(bytes->size()) + " bytes" : std::string("missing"));
      if (asBackedUp) ++restored;
    }
    const bool pending = box.fileExists("RESTORE.QW");
    if (pending) ++intentPending;
    if (restored > 0 && restored < static_cast<int>(killed.size())) ++mixed;

    const BinaryResult next = box.run("x", {"--today", "01-02-2025"});
    ASSERT_EQ(next.status, 0) << next.standardError;
    EXPECT_EQ(damageAfterKill(box.directory), "");
    if (dataFilesOn(box) == filesBeforeTheRestore()) {
      // Only a kill before the intent was written leaves the files as they were.
      EXPECT_FALSE(pending);
      ++beforeTheIntent;
      const BinaryResult again = box.runRaw({"restore", name});
      ASSERT_EQ(again.status, 0) << again.standardError;
    }
    EXPECT_EQ(dataFilesOn(box), backedUpFiles());
    const BinaryResult check = box.runRaw({"check"});
    EXPECT_EQ(check.status, 0) << check.standardOutput << check.standardError;
  }
  // The kills must land inside the run, or they tried nothing.
  EXPECT_GE(midRun, kKills / 2);
  std::printf(
      "a restore of %lld ms killed %d times: %d while it ran, %d before its intent was written, "
      "%d with it pending, %d with some files restored and others not\n",
      static_cast<long long>(runTime.count() / 1000), kKills, midRun, beforeTheIntent,
      intentPending, mixed);
}

}  // namespace
}  // namespace qb::test
