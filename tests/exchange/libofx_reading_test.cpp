// The text form of LibOFX's reading between the OFX reader and the import: every value comes
// back as it was written, and every text that is not a reading is refused with where it goes
// wrong.
#include "exchange/libofx_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qb {
namespace {

TEST(LibofxReading, EveryValueComesBackAsWritten) {
  // Holds all 256 byte values, so the name set from it below carries a NUL, a space, a line feed
  // and bytes that are not valid UTF-8. The counter is an int because a char could not reach 256
  // to end the loop.
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  LibofxReading reading;
  // An account with no id and one with an empty id are different values and must stay apart in the
  // text form.
  reading.accounts = {{"12345 678", false}, {std::nullopt, true}, {"", false}};
  reading.statements = 2;
  LibofxTransaction full;
  full.id = "A1";
  full.corrects = "A0";
  full.deletes = true;
  // Negative and too large for 32 bits, so a narrower integer on either side would change it.
  full.posted = -1234567890123;
  full.amount = 0.1 + 0.2;  // not its shortest decimal
  full.type = "DIRECTDEBIT";
  full.checkNumber = "001234";
  full.name = everyByte;
  full.memo = "line\nbreak and space";
  LibofxTransaction bare;  // nothing given
  LibofxTransaction large;
  large.amount = std::numeric_limits<double>::infinity();  // atof of "1e400"
  // An empty name and a zero time are given values, unlike those of the bare transaction, and must
  // not come back as absent.
  large.name = "";
  large.posted = 0;
  reading.transactions = {full, bare, large};
  reading.status = -1;

  const std::string text = writeLibofxReading(reading);
  std::string why;
  const std::optional<LibofxReading> back = parseLibofxReading(text, why);
  ASSERT_TRUE(back) << why << "\n" << text;
  EXPECT_EQ(*back, reading);
  EXPECT_EQ(back->transactions[0].amount, 0.30000000000000004);
  // One first line, three accounts, two statements, three transactions and one status make 10. The
  // line feeds inside the name and the memo add none, since they are written as hex digits.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);  // a line each, texts in hex

  std::optional<LibofxReading> none = parseLibofxReading(writeLibofxReading({}), why);
  ASSERT_TRUE(none) << why;
  EXPECT_EQ(*none, LibofxReading{});
}

TEST(LibofxReading, WhatIsNotAReadingIsRefused) {
  const std::string first = "libofx-reading 1\n";
  const std::string bare = "transaction - - 0 - - - - - -\n";
  const struct {
    std::string text, why;
  } kCases[] = {
      {"", "line 0: empty"},
      {"libofx-reading 2\nstatus 0\n", "line 1: not the first line of a reading"},
      {first, "line 1: no status at the end"},
      {first + "status 0", "line 2: not ended by a line feed"},
      {first + "status 0\nstatement\n", "line 3: a line after the status"},
      {first + "status x\n", "line 2: a bad status"},
      {first + "status -\n", "line 2: a bad status"},
      {first + "status 99999999999\n", "line 2: a bad status"},
      {first + "statement \nstatus 0\n", "line 2: not a line of a reading"},
      {first + "account x41 2\nstatus 0\n", "line 2: a bad account"},
      {first + "account x4\nstatus 0\n", "line 2: not a line of a reading"},
      {first + "account x4 0\nstatus 0\n", "line 2: a bad account"},   // odd hex
      {first + "account x4G 0\nstatus 0\n", "line 2: a bad account"},  // not hex
      {first + "account X41 0\nstatus 0\n", "line 2: a bad account"},  // upper case
      {first + "account 41 0\nstatus 0\n", "line 2: a bad account"},   // no x
      {first + "transaction - - 0 - - - - -\nstatus 0\n", "line 2: not a line of a reading"},
      {first + "transaction - - 0 - 1.5x - - - -\nstatus 0\n", "line 2: a bad transaction"},
      {first + "transaction - - 0 12.5 - - - - -\nstatus 0\n", "line 2: a bad transaction"},
      {first + "transaction - - 0  - - - - -\nstatus 0\n", "line 2: a bad transaction"},
      {first + "transaction - - 0 - - check - - -\nstatus 0\n", "line 2: a bad transaction"},
      {first + "transaction - - yes - - - - - -\nstatus 0\n", "line 2: a bad transaction"},
      {first + bare + bare + "transaction - - 0 - - - - - x0\nstatus 0\n",
       "line 4: a bad transaction"},
      {first + "unknown\nstatus 0\n", "line 2: not a line of a reading"},
  };
  for (const auto& c : kCases) {
    // Declared anew for each case, so that a message left from the case before cannot pass for
    // this one's.
    std::string why;
    EXPECT_FALSE(parseLibofxReading(c.text, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

}  // namespace
}  // namespace qb
