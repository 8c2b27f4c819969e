// The built program, in scripted mode, entering one check from the main menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

TEST(EntryEndToEnd, CheckEnteredFromTheMainMenuIsOnDisk) {
  BinarySandbox box;
  // Title screen, main menu 1, checking menu 1, kind C, then the check form field by field:
  // number 7, 12/15/86, payee, 100.00, tax N, group 1 (one above the highest of an empty list),
  // account 1, Save Data.
  const std::string keys = "x1{Enter}1{Enter}C{Enter}" + std::string("7   ") + "121586" +
                           "GROCER                   " + "100       " + "N" + "1 " + " 1" + "1" +
                           "{Enter}{Dump}";
  const BinaryResult r = box.run(keys, {"--today", "01-02-2027"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  ASSERT_FALSE(r.dumps.empty());
  // The next check number offered.
  const std::string row6 = utf8ToCp437(r.dumps.back().rows[5]).value_or("");
  EXPECT_EQ(row6.substr(53, 4), "   8");

  const std::string file = box.readFile("CHECK1.DAT");
  ASSERT_EQ(file.size(), 92u);
  const std::string header(
      "\x00\x03\x00\x07\x00\x00\x00\x00\x00\x16\x01\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\xC8\x87",
      29);
  EXPECT_EQ(file.substr(1, 2), header.substr(1, 2));    // nextRecord 3
  EXPECT_EQ(file.substr(3, 2), header.substr(3, 2));    // lastCheckNumber 7
  EXPECT_EQ(file.substr(9, 2), header.substr(9, 2));    // format marker 278
  EXPECT_EQ(file.substr(21, 8), header.substr(21, 8));  // balance -100.00
  EXPECT_EQ(file.substr(29, 17), std::string(17, ' '));
  const std::string record = std::string("C\x0C\x00\x0F\x00\x56\x00NN\x07\x00\x01\x00", 13) +
                             std::string("\x00\x00\x00\x00\x00\x00\x48\x87", 8) + "GROCER" +
                             std::string(19, ' ');
  EXPECT_EQ(file.substr(46), record);
}

}  // namespace
}  // namespace qb::test
