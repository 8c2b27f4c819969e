// Choice 9 of the graphing menu, typed as a user would: a backup made on the screen, a change,
// and the backup restored from its line, with the files given back byte for byte, the ones
// replaced kept in a backup of their own, and the owner's name read afresh.
#include "graphs/backup_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

TEST(BackupScreen, ABackupMadeHereIsRestoredFromItsLine) {
  Harness h("x4{Enter}9{Enter}B{Enter}{Dump}{Enter}{Dump}", "01-15-2027");
  h.clock.setTimeOfDay("09:30:00");
  const std::string check = checkingFile({txn("D", 1, 2, 24, 100.0)}, 0, 100.0);
  const std::string groups = namesFileBytes({"Groceries"}, "J. SAVER");
  h.writeFile("CHECK1.DAT", check);
  h.writeFile("GROUP1.DAT", groups);
  h.runProgram();
  ASSERT_EQ(h.dumps.size(), 2u);
  EXPECT_NE(
      dumpRows(h.dumps[0])[21].find("Backed up into BACKUP\\20270115-093000: 2 files, 152 bytes."),
      std::string::npos)
      << dumpRows(h.dumps[0])[21];
  EXPECT_NE(dumpRows(h.dumps[1])[7].find("1. 01/15/2027 09:30:00  20270115-093000    152 bytes"),
            std::string::npos)
      << dumpRows(h.dumps[1])[7];

  // The change: another owner, another deposit.
  const std::string changedCheck =
      checkingFile({txn("D", 1, 2, 24, 100.0), txn("D", 1, 3, 24, 5.0)}, 0, 105.0);
  h.writeFile("CHECK1.DAT", changedCheck);
  h.writeFile("GROUP1.DAT", namesFileBytes({"Groceries"}, "SOMEONE ELSE"));
  h.session.shell.ownerName = name20("SOMEONE ELSE");
  h.clock.setTimeOfDay("09:31:00");
  h.dumps.clear();
  h.type("1{Enter}Y{Enter}{Dump}{Enter}{Esc}");
  Next next = Next::Quit;
  h.run([&](Session& s) { next = backUpOrRestore(s); });
  EXPECT_EQ(next, Next::GraphingMenu);
  ASSERT_EQ(h.dumps.size(), 1u);
  const std::vector<std::string> rows = dumpRows(h.dumps[0]);
  EXPECT_NE(
      (rows[21] + rows[22]).find("Backup 20270115-093000 restored: 2 files. The files as they"),
      std::string::npos)
      << rows[21];
  EXPECT_EQ(h.readFile("CHECK1.DAT"), check);
  EXPECT_EQ(h.readFile("GROUP1.DAT"), groups);
  EXPECT_EQ(h.readFile("BACKUP/20270115-093100/CHECK1.DAT"), changedCheck);
  EXPECT_EQ(h.session.shell.ownerName, name20("J. SAVER"));
  EXPECT_FALSE(h.session.files.transactionHandle.has_value());
  EXPECT_FALSE(h.session.files.namesHandle.has_value());
}

TEST(BackupScreen, ADamagedBackupIsRefusedWithItsReason) {
  Harness h("x4{Enter}9{Enter}B{Enter}{Enter}", "01-15-2027");
  h.clock.setTimeOfDay("09:30:00");
  h.writeFile("CHECK1.DAT", checkingFile({txn("D", 1, 2, 24, 100.0)}, 0, 100.0));
  h.runProgram();
  fs::remove(h.path("BACKUP/20270115-093000/CHECK1.DAT"));
  h.type("1{Enter}Y{Enter}{Dump}");
  h.run([](Session& s) { backUpOrRestore(s); });
  ASSERT_EQ(h.dumps.size(), 1u);
  const std::vector<std::string> rows = dumpRows(h.dumps[0]);
  EXPECT_NE(
      (rows[21] + " " + rows[22])
          .find("NOT RESTORED: backup 20270115-093000 is not complete: check1.dat is missing"),
      std::string::npos)
      << rows[21];
}

}  // namespace
}  // namespace qb::test
