// The built program, in scripted mode: a search that finds nothing in the delete program, seen
// through the dump taken before each tone, and a change made from the main menu, on disk.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "tests/checking/register_fixture.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

std::string row(const DumpRecord& dump, int n) {
  return utf8ToCp437(dump.rows[n - 1]).value_or("");
}

TEST(ChangeEndToEnd, RecordNotFoundRestartsTheDeleteProgram) {
  BinarySandbox box;
  box.writeFile("CHECK1.DAT", registerFile(recordsOf({txn("C", 1, 5, 90, 100.0, 101, 1)})));
  // Title screen, main menu 1, checking menu 4, kind C, check number 999, Enter.
  const BinaryResult r =
      box.run("x1{Enter}4{Enter}C    999 {Enter}{Dump}", {"--today", "01-02-2027", "--dump-tones"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.soundLog, "2000 15\n1000 2\n");
  ASSERT_EQ(r.dumps.size(), 4u);  // one before each tone, the one asked for, the last
  EXPECT_EQ(row(r.dumps[0], 9), std::string(29, ' ') + "RECORD NOT FOUND" + std::string(35, ' '));
  for (int n = 1; n <= 25; ++n) {
    if (n != 9) {
      EXPECT_EQ(row(r.dumps[0], n), std::string(80, ' ')) << n;
    }
  }
  EXPECT_EQ(r.dumps[0].header, "--- dump 1 page 1 cursor 9,46 hidden border 0");
  // The delete program again, waiting for the next lookup.
  EXPECT_EQ(row(r.dumps[2], 4).substr(19, 45), " CHECKING ACCOUNT TRANSACTION DELETE PROGRAM ");
  EXPECT_EQ(row(r.dumps[2], 9).substr(28, 26), "[ ] Enter Transaction Type");
  EXPECT_EQ(r.dumps[2].header, "--- dump 3 page 1 cursor 9,30 visible border 0");
}

TEST(ChangeEndToEnd, CheckChangedFromTheMainMenuIsOnDisk) {
  BinarySandbox box;
  box.writeFile("CHECK1.DAT", registerFile(recordsOf({txn("D", 1, 4, 90, 500.0, 0, 0, "PAY", " "),
                                                      txn("C", 1, 5, 90, 100.0, 101, 1, "RENT")})));
  // Checking menu 3, record number 2, then the amount typed over with 120 and the form saved.
  const BinaryResult r =
      box.run("x1{Enter}3{Enter}C2   {Enter}{Tab}{Tab}{Tab}{Tab}120       {Enter}{Esc}{Dump}",
              {"--today", "01-02-2027"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  const std::string file = box.readFile("CHECK1.DAT");
  ASSERT_EQ(file.size(), 3u * 46);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(unpackFileHeader(bytes).balance, 380.0);
  EXPECT_EQ(unpackFileHeader(bytes).nextRecord, 4);
  const std::string record = std::string("C\x01\x00\x05\x00\x5A\x00NNe\x00\x01\x00", 13) +
                             std::string("\x00\x00\x00\x00\x00\x00\x70\x87", 8) + "RENT" +
                             std::string(21, ' ');
  EXPECT_EQ(file.substr(92), record);
  // Esc on the lookup went back to the checking-account menu.
  EXPECT_EQ(row(r.dumps.back(), 6).substr(28, 25), "    CHECKING ACCOUNT MENU");
}

}  // namespace
}  // namespace qb::test
