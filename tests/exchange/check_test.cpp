// The check of a data drive: hand-built files holding each fault it knows give exactly their
// findings, and the files the program makes itself (entered through its screens in scripted
// mode, or written through its record module) pass.
#include "exchange/check.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/files/records.h"
#include "platform/file_storage.h"
#include "tests/exchange/drive_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/doubles.h"

namespace qb::test {
namespace {

// Changes nextRecord in a copy of the file and leaves its length and records alone, so the header
// disagrees with what the file really holds. The file passed in must already contain a whole
// header.
std::string withNextRecord(std::string file, int16_t nextRecord) {
  putInt16(reinterpret_cast<uint8_t*>(file.data()), hdr::nextRecord, nextRecord);
  return file;
}

// The count is the number of the next free record, not the number of names: it starts at 3 for a
// file with no names, so two names give 5. As above, only the count changes and no record is added
// or dropped.
std::string withCount(std::string file, int16_t count) {
  putInt16(reinterpret_cast<uint8_t*>(file.data()), names::nextNameRecord, count);
  return file;
}

// Two 46-byte records, the header and record 2, so 92 bytes; ten more make the 102 bytes of the
// length case. The header balance equals the deposit, so the balance adds no finding of its own.
const std::string kDeposit = recordsFile({txn("D", 1, 2, 90, 10, 0, 0, "PAY", " ")}, 10);
// Records 2 and 3 after the header, so a correct nextRecord is 4, one past the last record. The
// case below sets 5, the smallest value that points past the end.
const std::string kTwoDeposits = recordsFile(
    {txn("D", 1, 2, 90, 10, 0, 0, "PAY", " "), txn("D", 1, 3, 90, 5, 0, 0, "PAY", " ")}, 15);

// One drive and the complete report expected of it. Findings are compared as a whole list, so an
// extra, a missing or a reordered line fails the case.
struct Fault {
  const char* what;
  // File name to whole contents. Files not listed here are absent from the drive, so a case must
  // also supply the names files that its group ranges depend on.
  std::map<std::string, std::string> files;
  std::vector<std::string> findings;
};

const Fault kFaults[] = {
    {"a header nextRecord below 2",
     {{"CHECK1.DAT", withNextRecord(recordsFile({txn("D", 1, 2, 90, 10, 0, 0, "", " ")}), 0)}},
     {"check1.dat: header nextRecord 0 is below 2"}},
    {"a header nextRecord past the end of the file",
     {{"CHECK1.DAT", withNextRecord(kTwoDeposits, 5)}},
     {"check1.dat: header nextRecord 5 is past the end of the file, which holds records up to 3"}},
    {"a length that is not whole records",
     {{"CHECK1.DAT", kDeposit + std::string(10, '\0')}},
     {"check1.dat: 102 bytes is not a whole number of 46-byte records"}},
    {"a balance the records do not give",
     {{"CHECK1.DAT",
       recordsFile({txn("D", 1, 2, 90, 100, 0, 0, "", " "), txn("C", 1, 3, 90, 10, 7, 1, "")},
                   100)}},
     {"check1.dat: header balance 100 differs from the signed sum of the records, 90, by 10"}},
    {"kinds a file may not hold",
     {{"CHECK1.DAT", recordsFile({txn("U", 1, 2, 90, 1, 1, 1, "")})},
      {"UNPAID.DAT", recordsFile({txn("C", 1, 2, 90, 1, 1, 1, "")})},
      {"INVEST.DAT", recordsFile({txn("D", 1, 2, 90, 1, 0, 1, "")})}},
     {"check1.dat record 2: kind \"U\" is not one a checking file holds",
      "unpaid.dat record 2: kind \"C\" is not one the bills file holds",
      "INVEST.DAT record 2: kind \"D\" is not one the investment file holds"}},
    {"dates a file may not hold",
     {{"CHECK1.DAT", recordsFile({txn("W", 13, 1, 90, 1, 0, 1, ""), txn("W", 1, 0, 90, 1, 0, 1, ""),
                                  txn("W", 1, 1, 0, 1, 0, 1, ""), txn("W", 1, 1, 100, 1, 0, 1, ""),
                                  txn("Z", 0, 0, 0, 1, 0, 1, "")},
                                 -4)},
      {"UNPAID.DAT", recordsFile({txn("U", 1, 1, 100, 1, 1, 1, "", "Y"),
                                  txn("U", 0, 1, 100, 1, 1, 1, "", "Y")})}},
     {"check1.dat record 2: date 13/01/90 is outside what a checking file holds (month 1-12, day "
      "1-31, year 1-99)",
      "check1.dat record 3: date 01/00/90 is outside what a checking file holds (month 1-12, day "
      "1-31, year 1-99)",
      "check1.dat record 4: date 01/01/00 is outside what a checking file holds (month 1-12, day "
      "1-31, year 1-99)",
      "check1.dat record 5: date 01/01/100 is outside what a checking file holds (month 1-12, day "
      "1-31, year 1-99)",
      "unpaid.dat record 3: date 00/01/100 is outside what the bills file holds (month 1-12, day "
      "1-31, year 1 or more)"}},
    {"groups a file may not hold",
     {{"GROUP1.DAT", namesFileBytes({"Food", "Car"})},
      {"CHECK1.DAT", recordsFile({txn("C", 1, 2, 90, 1, 7, 0, ""), txn("W", 1, 2, 90, 1, 0, 4, ""),
                                  txn("W", 1, 2, 90, 1, 0, 3, ""), txn("D", 1, 2, 90, 1, 0, 0, ""),
                                  txn("I", 1, 2, 90, 1, 0, -1, "")},
                                 -1)},
      {"UNPAID.DAT",
       // Accounts 11-16 pay the bills entered while they were active; 17 has no files.
       recordsFile({txn("U", 1, 2, 90, 1, 1, 4, "", "N"), txn("U", 1, 2, 90, 1, 0, 1, "", "N"),
                    txn("U", 1, 2, 90, 1, 12, 1, "", "N"), txn("U", 1, 2, 90, 1, 17, 1, "", "N")})},
      {"INVCAT.DAT", namesFileBytes({"Fund"})},
      {"INVEST.DAT",
       recordsFile({txn("P", 1, 2, 90, 1, 0, 2, ""), txn("P", 1, 2, 90, 1, 0, 3, "")})}},
     {"check1.dat record 2: group 0 is outside 1-3 (the purchase groups of account 1, and the next "
      "number)",
      "check1.dat record 3: group 4 is outside 1-3 (the purchase groups of account 1, and the next "
      "number)",
      "check1.dat record 6: group -1 is outside 0-3 (the purchase groups of account 1, and the "
      "next number)",
      "unpaid.dat record 2: group 4 is outside 1-3 (the purchase groups of account 1, and the next "
      "number)",
      "unpaid.dat record 3: paying account 0 is outside 1-16",
      "unpaid.dat record 5: paying account 17 is outside 1-16",
      "INVEST.DAT record 3: group 3 is outside 1-2 (the investment accounts, and the next "
      "number)"}},
    {"each bill's groups from its paying account's own names file",
     {{"GROUP2.DAT", namesFileBytes({"A"})},
      {"GROUP3.DAT", namesFileBytes({"A", "B", "C"})},
      {"UNPAID.DAT",
       recordsFile({txn("U", 1, 2, 90, 1, 2, 3, "", "N"), txn("U", 1, 2, 90, 1, 3, 3, "", "N"),
                    txn("U", 1, 2, 90, 1, 3, 5, "", "N"), txn("U", 1, 2, 90, 1, 2, 2, "", "N")})}},
     {"unpaid.dat record 2: group 3 is outside 1-2 (the purchase groups of account 2, and the next "
      "number)",
      "unpaid.dat record 4: group 5 is outside 1-4 (the purchase groups of account 3, and the next "
      "number)"}},
    {"names counts a file may not hold",
     {{"GROUP1.DAT", withCount(namesFileBytes({}, "Owner only"), 0)},
      {"GROUP2.DAT", withCount(namesFileBytes({"A"}), 103)},
      {"GROUP3.DAT", withCount(namesFileBytes({"A", "B"}), 6)},
      {"GROUP4.DAT", namesFileBytes({"A"}) + "tail"},
      {"INVCAT.DAT", withCount(namesFileBytes({"Fund"}), 2)}},
     {"group2.dat: names count 103 is outside 3-102",
      "group3.dat: names count 6 is past the end of the file, which holds records up to 4",
      "group4.dat: 64 bytes is not a whole number of 20-byte records",
      "INVCAT.DAT: names count 2 is outside 3-102"}},
};

// With the records kept with the drive (the check screen) and read again one file at a time
// while it is checked (the command line).
TEST(Check, EachFaultIsReportedOnItsOwnLine) {
  // Each fault gets a fresh directory, so files of one case cannot add findings to the next.
  for (const Fault& fault : kFaults) {
    TempDir dir;
    for (const auto& [name, bytes] : fault.files) dir.put(name, bytes);
    DirectoryStorage storage({}, dir.path);
    // Both ways of reading must give the same findings in the same order. WhenWorkedOn goes back
    // to the storage during checkDrive, so the directory and the storage have to outlive that
    // call.
    for (RecordReading records : {RecordReading::WithDrive, RecordReading::WhenWorkedOn}) {
      const CheckReport report = checkDrive(readDriveFiles(storage, "", {}, records));
      EXPECT_EQ(report.findings, fault.findings)
          << fault.what << (records == RecordReading::WhenWorkedOn ? " (read when checked)" : "");
    }
  }
}

// The tools read no data file past the size the record formats allow, nor a device in its place.
TEST(Check, AFileNoDataFileCanBeIsRefusedWithOneLine) {
  const std::string largest(kLargestDataFile, ' ');
  // Header and records together: 32767 x 46 = 1507282. The figure is written out because the
  // refusal text below contains it; a change of the limit has to change both.
  EXPECT_EQ(kLargestDataFile, 1'507'282u);
  const struct {
    const char* what;
    std::string bytes;  // empty: a link to /dev/zero
    std::string refusal;
  } cases[] = {
      {"the largest a data file can be", largest, ""},
      {"one byte more", largest + " ",
       "check1.dat: larger than 1507282 bytes, more than any data file holds (32767 records of 46 "
       "bytes)"},
      {"a link to /dev/zero", "", "check1.dat: not a regular file (a device, a pipe or a socket)"},
  };
  // Sizes on both sides of the limit are tried, so an off-by-one in the comparison shows up. An
  // empty refusal means that both reads below must succeed.
  for (const auto& c : cases) {
    TempDir dir;
    if (c.bytes.empty()) {
      // /dev/zero never reaches an end, so it has to be refused for its type; a reader that went
      // on until end of file would not return.
      std::filesystem::create_symlink("/dev/zero", dir / "check1.dat");
    } else {
      dir.put("check1.dat", c.bytes);
    }
    DirectoryStorage storage({}, dir.path);
    std::string refusal;
    try {
      // Both ways into the file are tried, the whole drive and the single file. The first
      // ToolError ends the block and supplies the text compared below, so for a refused file the
      // second call may not run.
      EXPECT_EQ(readDriveFiles(storage, "").checking.at(1).bytes.size(), c.bytes.size());
      readWholeFile(storage, "check1.dat");
    } catch (const ToolError& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, c.refusal) << c.what;
  }
}

// The records add up to 0.30 and the header says 0.304. The difference of 0.004 is under half a
// cent, so it is not a finding.
TEST(Check, ABalanceWithinHalfACentOfTheRecordsHolds) {
  TempDir dir;
  dir.put("CHECK1.DAT", recordsFile({txn("D", 1, 2, 90, 0.1, 0, 0, "", " "),
                                     txn("D", 1, 2, 90, 0.2, 0, 0, "", " ")},
                                    0.304));
  DirectoryStorage storage({}, dir.path);
  const CheckReport report = checkDrive(readDriveFiles(storage, ""));
  // The message is built only when the expectation fails, and then findings is not empty, so
  // front() has an element to return.
  EXPECT_TRUE(report.findings.empty()) << report.findings.front();
  EXPECT_EQ(report.records, 2);
}

// Fixed-width field texts for a key script.
std::string typed(const std::string& text, size_t width) {
  // Cuts a text that is too long and pads a short one with blanks: typed("7", 4) gives "7" and
  // three blanks. The key script has no {Enter} between fields, so a text of the wrong width would
  // shift everything typed after it.
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

TEST(Check, FilesOfTheProgramsOwnMakingPass) {
  BinarySandbox box;
  // Names and the investment register through the record module, as their screens write them.
  {
    // The inner block ends the session and its storage before the program is run on the same
    // directory.
    DirectoryStorage storage({}, box.directory);
    QuietDevices devices;
    Session s(devices.platformOver(storage));
    openAccountFiles(s.files);
    for (const char* name : {"Food", "Car, \"fast\""}) {
      // nameCount is the record the name goes into, 3 for the first name and 4 for the second. It
      // is raised only after the write, and then stored, so that the count in the file covers the
      // new name.
      writeNameRecord(s.files, s.files.nameCount, name);
      ++s.files.nameCount;
      writeNameCount(s.files);
    }
    // From here the same name calls work on the investment names; "Fund A" does not appear in the
    // group1.dat dump below.
    openInvestmentFiles(s.files);
    writeNameRecord(s.files, s.files.nameCount, "Fund A");
    ++s.files.nameCount;
    writeNameCount(s.files);
    // writeTransaction takes its data from currentRecord, so this must be filled first. The header
    // is written after nextRecord is raised; otherwise it would not count the new record.
    s.files.currentRecord = recordOf(txn("P", 1, 2, 90, 1000, 0, 1, "BUY"));
    writeTransaction(s.files, s.files.nextRecord);
    ++s.files.nextRecord;
    writeInvestmentHeader(s.files);
    closeDataFiles(s.files);
  }
  // Entries through the entry screen: a check, a deposit, a withdrawal, a cash purchase, a
  // budget amount, an unpaid bill, and a deposit sent to account 2.
  const std::string date = "121586";
  // The fields differ by kind: only the check has a number, deposits have neither flag nor group,
  // and the bill has its recurrence M where the others have the tax flag. The last field is the
  // account. Group 3 of the cash purchase has no name, but is the next number after two names and
  // so passes.
  const std::string keys =
      "x1{Enter}1{Enter}"
      "C{Enter}" +
      typed("7", 4) + date + typed("GROCER", 25) + typed("12.34", 10) + "N" + typed("1", 2) + " 1" +
      "1{Enter}"
      "D{Enter}" +
      date + typed("PAY", 25) + typed("1000", 10) + " 1" +
      "1{Enter}"
      "W{Enter}" +
      date + typed("ATM", 25) + typed("40", 10) + "N" + typed("2", 2) + " 1" +
      "1{Enter}"
      "P{Enter}" +
      date + typed("LUNCH", 25) + typed("7.5", 10) + "N" + typed("3", 2) + " 1" +
      "1{Enter}"
      "B{Enter}" +
      date + typed("BUDGET", 25) + typed("200", 10) + "N" + typed("1", 2) + " 1" +
      "1{Enter}"
      "U{Enter}" +
      date + typed("RENT", 25) + typed("450", 10) + "M" + typed("2", 2) + " 1" +
      "1{Enter}"
      "D{Enter}" +
      date + typed("GIFT", 25) + typed("25", 10) + " 2" + "1{Enter}{Dump}";
  const BinaryResult entry = box.run(keys, {"--today", "01-02-1987"});
  ASSERT_EQ(entry.status, 0) << entry.standardError;
  for (const char* file : {"CHECK1.DAT", "CHECK2.DAT", "UNPAID.DAT", "GROUP1.DAT", "INVEST.DAT"}) {
    ASSERT_TRUE(box.fileExists(file)) << file << " was not made";
  }
  // The header and records 2 to 6. The bill goes to UNPAID.DAT and the gift to CHECK2.DAT.
  EXPECT_EQ(box.readFile("CHECK1.DAT").size(), 6u * 46) << "five entries in account 1";

  const BinaryResult check = box.runRaw({"check"});
  EXPECT_EQ(check.status, 0) << check.standardError;
  DirectoryStorage storage({}, box.directory);
  const CheckReport report = checkDrive(readDriveFiles(storage, ""));
  EXPECT_TRUE(report.findings.empty()) << report.findings.front();
  // Five entries in account 1, the gift in account 2, the bill and the investment purchase;
  // headers are not counted.
  EXPECT_EQ(report.records, 5 + 1 + 1 + 1);

  // The dump reads the same files back field by field.
  const auto checking = linesOf(box.runRaw({"dump", "check1.dat"}).standardOutput);
  // A heading, the header and five records, so checking[n] is the line of record n.
  ASSERT_EQ(checking.size(), 7u);
  // The balance is 1000 - 12.34 - 40 = 947.66: the cash purchase of 7.5 and the budget amount of
  // 200 leave it alone. nextRecord is 7 because record 6 is the last one used.
  EXPECT_EQ(checking[1],
            "record 1 header: nextRecord=7 lastCheckNumber=7 minimumBalance=0 formatMarker=278 "
            "lastBalancedDate=\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\" balance=947.66");
  EXPECT_EQ(checking[2],
            "record 2: kind=\"C\" month=12 day=15 year=86 taxFlag=\"N\" verifiedFlag=\"N\" "
            "checkNumber=7 group=1 amount=12.34 remarks=\"GROCER                   \"");
  // Record 5 is the cash purchase, the fourth entry typed. It is stored as verified already,
  // unlike the check in record 2.
  EXPECT_NE(checking[5].find("kind=\"P\" "), std::string::npos) << checking[5];
  EXPECT_NE(checking[5].find(" verifiedFlag=\"Y\" "), std::string::npos) << checking[5];
  const auto bills = linesOf(box.runRaw({"dump", "unpaid.dat"}).standardOutput);
  ASSERT_EQ(bills.size(), 3u);
  // A bill has the same record layout, but the dump labels two fields differently: recurrence for
  // taxFlag and account for checkNumber.
  EXPECT_EQ(bills[2],
            "record 2: kind=\"U\" month=12 day=15 year=86 recurrence=\"M\" verifiedFlag=\"N\" "
            "account=1 group=2 amount=450 remarks=\"RENT                     \"");
  const auto groups = linesOf(box.runRaw({"dump", "group1.dat"}).standardOutput);
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[1], "record 1 count: nextNameRecord=5 (names 1-2)");
  // The name is padded to the 20 bytes of a names record, 11 characters and 9 blanks, and the dump
  // puts a backslash before each quote inside it.
  EXPECT_EQ(groups[4], "record 4 name 2: name=\"Car, \\\"fast\\\"         \"");
}

}  // namespace
}  // namespace qb::test
