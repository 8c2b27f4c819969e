// `quillbay backup` and `quillbay restore` run as a user runs them: a backup, a change, the
// list and the restore giving back every file byte for byte, bad usage in one line with status
// 2, and a drive another program holds refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_storage.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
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

}  // namespace
}  // namespace qb::test
