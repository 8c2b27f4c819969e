// The data drive belongs to one program at a time: a program that finds its drive held by
// another, or its lock file unusable, does not start, and the data-drive screen does not move
// to such a drive. A read-only drive is used without a lock, and the program says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/files/data_drive.h"
#include "platform/file_storage.h"
#include "shell/startup.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/lock_files.h"

namespace qb::test {
namespace {

TEST(ShellDriveLock, StartUpOnADriveAnotherProgramHoldsEndsNamingIt) {
  Harness h("x");
  h.makeDrive('A');
  h.writeFile("config.qw", quotedItems({"A:"}));
  h.writeFile("CHAIN.qw", quotedItems({"A:"}));
  DirectoryStorage other({}, h.directory);
  other.holdDrive("A:");
  try {
    h.runProgram();
    ADD_FAILURE() << "the program started";
  } catch (const DataDriveHeld& refused) {
    EXPECT_NE(std::string(refused.what()).find("in use by process " + std::to_string(getpid())),
              std::string::npos)
        << refused.what();
  }
  // Nothing touched: no data file made, and the hand-back from the graphing program kept for
  // the next start.
  EXPECT_FALSE(h.fileExists("A:GROUP1.DAT"));
  EXPECT_FALSE(h.fileExists("A:CHECK1.DAT"));
  EXPECT_TRUE(h.fileExists("CHAIN.qw"));
}

TEST(ShellDriveLock, ChangingToAHeldDriveShowsBadPathAndKeepsTheDrive) {
  Harness h("x5{Enter}b{Enter}{Dump}x");
  h.makeDrive('B');
  {
    DirectoryStorage other({}, h.directory);
    other.holdDrive("B:");
    h.runProgram();
    EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[8], 30, 47), "BAD PATH/FILE NAME");
    EXPECT_EQ(shown(h, 6, 29, 17), "        MAIN MENU");
    EXPECT_EQ(h.session.files.dataDrive, "");
    EXPECT_FALSE(h.fileExists("B:GROUP1.DAT"));
  }
  // Once the other program has ended the drive can be had.
  h.type("b{Enter}");
  h.run([](Session& s) { changeDataDrive(s); });
  EXPECT_EQ(h.session.files.dataDrive, "B:");
  EXPECT_TRUE(h.fileExists("B:GROUP1.DAT"));
}

class UnusableLockFileAtStartUp : public ::testing::TestWithParam<LockFileCase> {};

// The built program on drive A: refused, it ends with status 1 and the one line that names the
// lock file; on a read-only drive it runs and says so once. Nothing is made or written there.
TEST_P(UnusableLockFileAtStartUp, EndsNamingTheFileOrRunsSayingTheDriveIsReadOnly) {
  const LockFileCase& c = GetParam();
  BinarySandbox box;
  box.writeFile("config.qw", quotedItems({"A:"}));
  const std::string drive = box.directory + "/A";
  std::filesystem::create_directories(drive);
  const UnusableLockFile made(c, drive);
  if (!made.unavailable.empty()) GTEST_SKIP() << made.unavailable;
  const auto before = directoryContents(drive);

  const BinaryResult r = box.run("x{Dump}", {"--today", "01-02-1991"});
  if (c.readOnlyDrive()) {
    EXPECT_EQ(r.status, 0) << r.standardError;
    EXPECT_EQ(r.standardError, "quillbay: the data directory '" + drive +
                                   "' is read-only; nothing can be saved there\n");
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.dumps[0].rows.at(5).substr(28, 17), "        MAIN MENU");
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.standardError, "quillbay: the lock file '" + drive +
                                   "/QUILLBAY.LCK' cannot be used: " + std::string(c.reason) +
                                   "\n");
    EXPECT_TRUE(r.dumps.empty());
  }
  EXPECT_EQ(directoryContents(drive), before);
}

class UnusableLockFileOnTheDriveScreen : public ::testing::TestWithParam<LockFileCase> {};

// Refused, the data-drive screen shows "BAD PATH/FILE NAME" and keeps the drive, as for a drive
// another program holds; a read-only drive is taken, and nothing is written there.
TEST_P(UnusableLockFileOnTheDriveScreen, ShowsBadPathAndKeepsTheDriveUnlessReadOnly) {
  const LockFileCase& c = GetParam();
  Harness h("x5{Enter}b{Enter}{Dump}x");
  h.makeDrive('B');
  const std::string drive = h.directory + "/B";
  const UnusableLockFile made(c, drive);
  if (!made.unavailable.empty()) GTEST_SKIP() << made.unavailable;
  const auto before = directoryContents(drive);

  h.runProgram();
  if (c.readOnlyDrive()) {
    EXPECT_EQ(h.session.files.dataDrive, "B:");
  } else {
    EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[8], 30, 47), "BAD PATH/FILE NAME");
    EXPECT_EQ(shown(h, 6, 29, 17), "        MAIN MENU");
    EXPECT_EQ(h.session.files.dataDrive, "");
  }
  EXPECT_EQ(directoryContents(drive), before);
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(ShellDriveLock, UnusableLockFileAtStartUp,
                         ::testing::ValuesIn(kLockFileCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(ShellDriveLock, UnusableLockFileOnTheDriveScreen,
                         ::testing::ValuesIn(kLockFileCases), kCaseName);

}  // namespace
}  // namespace qb::test
