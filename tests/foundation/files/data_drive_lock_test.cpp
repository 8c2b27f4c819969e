// The data drive belongs to one program at a time: a program that finds its drive held by
// another does not start, and the data-drive screen does not move to a held drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/files/data_drive.h"
#include "platform/file_storage.h"
#include "shell/startup.h"
#include "tests/shell/shell_fixture.h"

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

}  // namespace
}  // namespace qb::test
