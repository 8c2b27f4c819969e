// The dump of one data file, line by line, over files built by hand: the header as it is read,
// records in use and past nextRecord, a partial record, counts past the end of the file, the
// fields each kind of file gives meaning to, names files and account.qw.
#include "exchange/dump.h"

#include <gtest/gtest.h>

#include "tests/exchange/drive_fixture.h"

namespace qb::test {
namespace {

// The name alone decides how the bytes are read, and nothing comes from a disk. The classification
// is dereferenced unchecked, so a test must pass a name that classifyDataFile knows. No sink is
// given, so the whole text comes back as the result.
std::string dump(const std::string& name, const std::string& bytes, bool raw = false) {
  return dumpDataFile(name, *classifyDataFile(name), bytes, raw);
}

// Searching backwards from position 0 can match at the start only, so a prefix found later in the
// line does not count.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Remarks are shown at their full stored width of 25 characters, so the padding blanks belong to
// the expected text.
const std::string kFood = "remarks=\"FOOD                     \"";

TEST(Dump, CheckingFileRecordByRecord) {
  FileHeaderRecord header;
  // nextRecord is the first free record: with 3, record 2 is in use and record 3, though whole in
  // the file, is past it.
  header.nextRecord = 3;
  header.lastCheckNumber = 101;
  header.minimumBalance = 50;
  header.balance = -12.5;
  std::string bytes =
      transactionFile(header, {recordOf(txn("C", 3, 15, 86, 12.5, 101, 2, "FOOD", "Y")),
                               recordOf(txn("D", 3, 16, 86, 0.1, 0, 0, "OLD", " "))});
  // The length is given because the piece ends in a zero byte, which a plain literal would lose.
  // It holds the kind W and the two-byte month, low byte first, so month=4; the missing 43 bytes
  // read as zeros. The file is then 3 * 46 + 3 = 141 bytes.
  bytes += std::string("W\x04\x00", 3);  // a record the file holds only in part
  const auto lines = linesOf(dump("check1.dat", bytes));
  ASSERT_EQ(lines.size(), 5u) << dump("check1.dat", bytes);
  EXPECT_EQ(lines[0],
            "check1.dat: checking account 1; 141 bytes, 3 records of 46 bytes, and 3 bytes "
            "of a partial record");
  EXPECT_EQ(lines[1],
            "record 1 header: nextRecord=3 lastCheckNumber=101 minimumBalance=50 formatMarker=278 "
            "lastBalancedDate=\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" balance=-12.5");
  EXPECT_EQ(lines[2],
            "record 2: kind=\"C\" month=3 day=15 year=86 taxFlag=\"Y\" verifiedFlag=\"N\" "
            "checkNumber=101 group=2 amount=12.5 " +
                kFood);
  EXPECT_TRUE(startsWith(lines[3], "record 3 past nextRecord: kind=\"D\" month=3 day=16 year=86 "))
      << lines[3];
  // The amount passes through the file's own number format and must still print as 0.1, with no
  // rounding tail.
  EXPECT_NE(lines[3].find(" amount=0.1 "), std::string::npos) << lines[3];
  EXPECT_TRUE(startsWith(lines[4],
                         "record 4 past nextRecord partial, 3 of 46 bytes, the rest read as zeros: "
                         "kind=\"W\" month=4 day=0 year=0 taxFlag="))
      << lines[4];
  // The remarks lie wholly in the missing part, so they show as escaped zero bytes and not as
  // blanks.
  EXPECT_NE(lines[4].find("remarks=\"\\x00"), std::string::npos) << lines[4];
}

// Handed on through a sink, the dump of a file of many records (a partial one last) comes in
// pieces that hold the whole text, raw amounts included.
TEST(Dump, PiecesHoldTheWholeText) {
  FileHeaderRecord header;
  // The 4000 records are numbers 2 to 4001, so this count puts 2 to 2999 in use and the rest past
  // nextRecord. Both forms of line go through the sink.
  header.nextRecord = 3000;
  std::vector<TransactionRecord> records;
  for (int i = 0; i < 4000; ++i) {
    // The fields run through different cycles, and i / 7.0 gives amounts with long fractions, so
    // the lines differ in content and length. The remarks hold a byte beyond ASCII and a quote to
    // be escaped.
    records.push_back(recordOf(txn(std::string(1, "CDWZ"[i % 4]), 1 + i % 12, 1 + i % 31, i % 100,
                                   i / 7.0, i, i % 9, "CAF\x82 \"" + std::to_string(i))));
  }
  const std::string bytes = transactionFile(header, records) + "C\x01";
  for (bool raw : {false, true}) {
    const std::string whole = dump("check2.dat", bytes, raw);
    std::string joined;
    int pieces = 0;
    const TextSink sink = [&](std::string_view piece) {
      joined += piece;
      ++pieces;
    };
    // With a sink the text goes to it alone, and the returned string is empty.
    EXPECT_EQ(dumpDataFile("check2.dat", *classifyDataFile("check2.dat"), bytes, raw, &sink), "");
    // A single call with the whole text would also pass the comparison below; this count is what
    // shows that the dump came in pieces.
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined, whole);
  }
}

TEST(Dump, RawAddsTheEightMbfBytes) {
  FileHeaderRecord header;
  header.nextRecord = 3;
  header.balance = 10.0;
  const std::string bytes =
      transactionFile(header, {recordOf(txn("D", 1, 2, 90, -1.0, 0, 0, "", " "))});
  const std::string text = dump("check1.dat", bytes, true);
  // The bytes are stored low first, with the exponent last. 10 is 0.625 * 2^4: the exponent byte
  // is 128 + 4 = 0x84, and 0x20 with its hidden top bit put back is 0xA0, or 160/256 = 0.625.
  EXPECT_NE(text.find(" balance=10 balanceMbf=\"00 00 00 00 00 00 20 84\"\n"), std::string::npos)
      << text;
  // -1 is -0.5 * 2^1, so the exponent byte is 0x81. The top bit of 0x80 is the sign here, standing
  // where the hidden bit of the fraction would be.
  EXPECT_NE(text.find(" amount=-1 amountMbf=\"00 00 00 00 00 00 80 81\" "), std::string::npos)
      << text;
  EXPECT_EQ(dump("check1.dat", bytes).find("Mbf"), std::string::npos);
}

// A count that is too low is raised to 2, the first record after the header, and the line shows
// both the stored and the used value. Nothing is then in use, so record 2 is past nextRecord.
TEST(Dump, HeaderCountsAsTheyAreRead) {
  FileHeaderRecord low;
  low.nextRecord = 0;
  const std::string below = transactionFile(low, {recordOf(txn("D", 1, 2, 90, 1, 0, 0, "", " "))});
  EXPECT_NE(dump("check1.dat", below).find("record 1 header: nextRecord=0 (read as 2) "),
            std::string::npos);
  EXPECT_NE(dump("check1.dat", below).find("record 2 past nextRecord: "), std::string::npos);

  FileHeaderRecord high;
  // Records 2 to 9 are counted but the file ends after record 2, so the seven missing ones are
  // told in one line.
  high.nextRecord = 10;
  const std::string past = transactionFile(high, {recordOf(txn("D", 1, 2, 90, 1, 0, 0, "", " "))});
  const auto lines = linesOf(dump("check1.dat", past));
  EXPECT_EQ(lines.back(), "records 3-9: counted by nextRecord, past the end of the file");

  // An empty file still gets its header line, read as zeros. The count of 0 is read as 2, which
  // counts no records, so no line about missing ones follows.
  const auto empty = linesOf(dump("check3.dat", ""));
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[0], "check3.dat: checking account 3; 0 bytes, 0 records of 46 bytes");
  EXPECT_TRUE(startsWith(empty[1],
                         "record 1 header past the end of the file, read as zeros: "
                         "nextRecord=0 (read as 2) "))
      << empty[1];
}

TEST(Dump, BillsAndInvestmentsShowTheFieldsTheirFilesGiveMeaningTo) {
  FileHeaderRecord header;
  header.nextRecord = 3;
  header.balance = 99;  // copied there from a checking account, never read
  const std::string bills =
      transactionFile(header, {recordOf(txn("U", 12, 1, 100, 60, 2, 1, "RENT", "M"))});
  const auto billLines = linesOf(dump("UNPAID.DAT", bills));
  EXPECT_EQ(billLines[0], "UNPAID.DAT: unpaid bills; 92 bytes, 2 records of 46 bytes");
  // The whole line is compared, so the balance of 99 showing up here would fail the test.
  EXPECT_EQ(billLines[1], "record 1 header: nextRecord=3 formatMarker=278");
  // The record layout is that of a checking file, but the fields take other names: the tax flag is
  // the recurrence, and the check number is the account that pays.
  EXPECT_EQ(billLines[2],
            "record 2: kind=\"U\" month=12 day=1 year=100 recurrence=\"M\" verifiedFlag=\"N\" "
            "account=2 group=1 amount=60 remarks=\"RENT                     \"");

  const std::string investments =
      transactionFile(header, {recordOf(txn("R", 2, 2, 87, 12, 555, 3, "DIVIDEND", "?", "?"))});
  // In this file the group field holds the account. The check number 555 and both flags were set
  // to odd values to show that they are left out.
  EXPECT_EQ(linesOf(dump("invest.dat", investments))[2],
            "record 2: kind=\"R\" month=2 day=2 year=87 account=3 amount=12 "
            "remarks=\"DIVIDEND                 \"");
}

TEST(Dump, NamesFilesShowTheirCountAndNames) {
  // Names start at record 3, so name n is in record n + 2, and a count of 5 means 5 - 3 = 2 names.
  const auto groups = linesOf(dump("group1.dat", namesFileBytes({"Food", "Car \"fast\""}, "Pat")));
  const std::vector<std::string> expected = {
      "group1.dat: purchase groups of account 1; 80 bytes, 4 records of 20 bytes",
      "record 1 count: nextNameRecord=5 (names 1-2)",
      "record 2 owner: name=\"Pat                 \"",
      "record 3 name 1: name=\"Food                \"",
      "record 4 name 2: name=\"Car \\\"fast\\\"          \""};
  EXPECT_EQ(groups, expected);

  // A count below 3 reads as 3: the names stored after it are past it.
  std::string low = namesFileBytes({"Fund"});
  // Changing the low byte is enough, since the count for one name is 4 and its high byte is zero.
  low[0] = 1;
  const auto lowLines = linesOf(dump("INVCAT.DAT", low));
  EXPECT_EQ(lowLines[1], "record 1 count: nextNameRecord=1 (read as 3: no names)");
  // Without an owner, record 2 is shown as not used, though its blanks are still printed.
  EXPECT_EQ(lowLines[2], "record 2 not used: name=\"                    \"");
  EXPECT_EQ(lowLines[3], "record 3 name 1 past nextNameRecord: name=\"Fund                \"");

  std::string high = namesFileBytes({"Fund"});
  // A count of 9 promises records up to 8, while the file ends at record 3 with its one name.
  high[0] = 9;
  EXPECT_EQ(linesOf(dump("INVCAT.DAT", high)).back(),
            "records 4-8: counted by nextNameRecord, past the end of the file");
}

// Escapes between runs of shown text, at either end and side by side.
TEST(Dump, TextShowsItsGlyphsAndEscapesQuotesBackslashesAndControlBytes) {
  // The literal is split after \x01 because the C and a that follow are hex digits and would be
  // taken into the escape.
  const auto lines = linesOf(dump("group2.dat", namesFileBytes({"\"A\x01"
                                                                "Caf\x82\\\x7F\xCD\xCD\""})));
  // The padding is counted in stored bytes, before escaping: the name takes 12 of the 20, which
  // leaves 8 blanks. Bytes 0x82 and 0xCD show as the glyphs of code page 437, while 0x7F is
  // escaped as a control byte.
  EXPECT_EQ(lines[3], R"(record 3 name 1: name="\"A\x01Café\\\x7f══\"        ")");
}

TEST(Dump, AccountNamesShowTheTenNames) {
  // The third name holds a comma, which must not split a quoted item, and the eleventh item is one
  // more than there are accounts.
  const auto lines = linesOf(dump("account.qw", quotedItems({"Household", "", "Joe, Jr", "4", "5",
                                                             "6", "7", "8", "9", "10", "eleven"})));
  EXPECT_EQ(lines[0], "account.qw: account names; 75 bytes, 11 items");
  EXPECT_EQ(lines[1], "account 1: name=\"Household\"");
  EXPECT_EQ(lines[2], "account 2: name=\"\"");
  EXPECT_EQ(lines[3], "account 3: name=\"Joe, Jr\"");
  EXPECT_EQ(lines[11], "item 11 not read: \"eleven\"");
  // A missing item is told apart from an empty one: the empty second item above shows as name="",
  // while here the account has nothing to read.
  EXPECT_EQ(linesOf(dump("account.qw", quotedItems({"One"})))[2],
            "account 2: no item (the name is left as it was)");
}

}  // namespace
}  // namespace qb::test
