#include "foundation/files/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/session.h"
#include "foundation/values/locations.h"
#include "platform/file_storage.h"
#include "tests/support/doubles.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using Op = FaultyStorage::Op;

// Bytes from a hex text ("16 01 ..."); spaces between byte pairs are ignored.
std::string hex(std::string_view text) {
  std::string out;
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    const int v = (c >= '0' && c <= '9') ? c - '0' : (c | 32) - 'a' + 10;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return out;
}

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A session over real files in a fresh directory, seen through a FaultyStorage.
class RecordFiles : public test::TempDirTest {
 protected:
  RecordFiles() : disk_({}, dir_.path), storage_(disk_), s(devices_.platformOver(storage_)) {}
  ~RecordFiles() override { closeDataFiles(s.files); }

  DirectoryStorage disk_;
  FaultyStorage storage_;
  test::QuietDevices devices_;

 public:
  Session s;
};

// A checking file as a user's disk holds it: header, a check, a deleted deposit, then an old
// record past nextRecord and some zero bytes.
const std::string kHeader =
    hex("00 04 00 65 00 32 00 AA BB 16 01 CC DD"  // nextRecord 4, last check 101, minimum 50
        "30 31 2D 31 35 2D 39 31"                 // "01-15-91"
        "00 00 00 00 00 00 20 84"                 // balance 10.0
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20");
const std::string kCheck =
    hex("43 01 00 0F 00 5B 00 59 4E 65 00 03 00"  // C, 1/15/91, Y, N, check 101, group 3
        "00 00 00 00 00 00 CC 84") +              // -12.75
    padded("Corner Grocer", 25);
const std::string kDeleted = hex("5A 02 00 01 00 5B 00 4E 59 00 00 00 00"  // Z, 2/1/91, N, Y
                                 "00 00 00 00 00 00 20 84") +              // 10.0
                             padded("Paycheck", 25);
const std::string kOld = "C" + std::string(45, 'x');

TEST_F(RecordFiles, ReadsAUsersCheckingAndNamesFiles) {
  put("CHECK1.DAT", kHeader + kCheck + kDeleted + kOld + std::string(20, '\0'));
  put("Group1.Dat", hex("05 00") + std::string(18, ' ') + padded("Pat Owner", 20) +
                        padded("Food", 20) + padded("Rent", 20));
  openAccountFiles(s.files);
  EXPECT_EQ(s.files.nextRecord, 4);
  EXPECT_EQ(s.files.lastCheckNumber, 101);
  EXPECT_EQ(s.files.minimumBalance, 50);
  EXPECT_EQ(s.files.lastBalancedDate, "01-15-91");
  EXPECT_EQ(s.files.balance, 10.0);
  EXPECT_EQ(s.files.nameCount, 5);

  readTransaction(s.files, 2);
  const TransactionRecord& r = s.files.currentRecord;
  EXPECT_EQ(r.kind, "C");
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 15);
  EXPECT_EQ(r.year, 91);
  EXPECT_EQ(r.taxFlag, "Y");
  EXPECT_EQ(r.verifiedFlag, "N");
  EXPECT_EQ(r.checkNumber, 101);
  EXPECT_EQ(r.group, 3);
  EXPECT_EQ(r.amount, -12.75);
  EXPECT_EQ(r.remarks, padded("Corner Grocer", 25));
  readTransaction(s.files, 3);
  EXPECT_EQ(r.kind, "Z");
  EXPECT_EQ(r.amount, 10.0);

  EXPECT_EQ(readNameRecord(s.files, 2), padded("Pat Owner", 20));
  EXPECT_EQ(readNameRecord(s.files, 4), padded("Rent", 20));
  EXPECT_EQ(readNameRecord(s.files, 9), std::string(20, '\0'));  // past the end

  // Past the end, and a record the file holds only in part: zeros.
  readTransaction(s.files, 50);
  EXPECT_EQ(r.kind, std::string(1, '\0'));
  EXPECT_EQ(r.remarks, std::string(25, '\0'));
  EXPECT_EQ(r.month + r.day + r.year + r.checkNumber + r.group, 0);
  EXPECT_EQ(r.amount, 0.0);
  readTransaction(s.files, 5);
  EXPECT_EQ(r.kind, std::string(1, '\0'));
  EXPECT_FALSE(fs::exists(dir_ / "check1.dat"));  // matched, not created beside it
}

TEST_F(RecordFiles, WritesTheBytesUsersFilesHold) {
  put("CHECK1.DAT", kHeader + kCheck);
  openAccountFiles(s.files);
  TransactionRecord& r = s.files.currentRecord;
  r = TransactionRecord{};
  r.kind = "Z";
  r.month = 2;
  r.day = 1;
  r.year = 91;
  r.taxFlag = "N";
  r.verifiedFlag = "Y";
  r.amount = 10.0;
  r.remarks = "Paycheck";
  writeTransaction(s.files, 3);
  s.files.nextRecord = 4;
  writeHeader(s.files);
  std::string expectedHeader = kHeader;
  for (int i : {0, 7, 8, 11, 12}) expectedHeader[i] = '\0';  // not significant: written as 0
  EXPECT_EQ(get("CHECK1.DAT"), expectedHeader + kCheck + kDeleted);

  // Empty one-letter fields become spaces; long remarks are cut.
  r = TransactionRecord{};
  r.remarks = std::string(30, 'r');
  const auto bytes = packRecord(r);
  EXPECT_EQ(bytes[0], ' ');
  EXPECT_EQ(bytes[7], ' ');
  EXPECT_EQ(bytes[8], ' ');
  EXPECT_EQ(std::string(bytes.begin() + 21, bytes.end()), std::string(25, 'r'));

  // Names: record 1 is the count and 18 spaces; names are padded or cut to 20.
  s.files.nameCount = 4;
  writeNameCount(s.files);
  writeNameRecord(s.files, 3, "Utilities");
  writeNameRecord(s.files, 2, std::string(25, 'o'));
  EXPECT_EQ(get("GROUP1.DAT"),
            hex("04 00") + std::string(18, ' ') + std::string(20, 'o') + padded("Utilities", 20));
}

// The header a register report writes back is often what the file holds: then it is synced, not
// written again; a header that differs is written whole.
TEST_F(RecordFiles, UpdateHeaderWritesOnlyAHeaderThatChangedAndSyncsEitherWay) {
  put("CHECK1.DAT", kHeader + kCheck);
  openAccountFiles(s.files);
  writeHeader(s.files);  // the bytes as written, the insignificant ones as zeros
  const std::string before = get("CHECK1.DAT");
  storage_.clearCalls();
  updateHeader(s.files);
  EXPECT_EQ(storage_.count(Op::Write), 0);
  EXPECT_EQ(storage_.count(Op::Sync, "CHECK1"), 1);
  EXPECT_EQ(get("CHECK1.DAT"), before);

  storage_.clearCalls();
  s.files.balance = -12.5;
  updateHeader(s.files);
  EXPECT_EQ(storage_.count(Op::Write, "CHECK1"), 1);
  const std::string after = get("CHECK1.DAT");
  EXPECT_EQ(unpackFileHeader(reinterpret_cast<const uint8_t*>(after.data())).balance, -12.5);
  EXPECT_EQ(after.substr(kTransactionRecordSize), before.substr(kTransactionRecordSize));
}

TEST_F(RecordFiles, NewFilesAndLowCounts) {
  openAccountFiles(s.files);
  EXPECT_EQ(s.files.nextRecord, 2);
  EXPECT_EQ(s.files.balance, 0.0);
  EXPECT_EQ(s.files.lastCheckNumber, 0);
  EXPECT_EQ(s.files.minimumBalance, 0);
  EXPECT_EQ(s.files.lastBalancedDate, std::string(8, '\0'));
  EXPECT_EQ(s.files.nameCount, 3);
  EXPECT_TRUE(fs::exists(dir_ / "CHECK1.DAT"));  // created, upper-case
  EXPECT_TRUE(fs::exists(dir_ / "GROUP1.DAT"));

  for (int16_t stored : {1, 2, -5}) {
    EXPECT_EQ(unpackNameCount(packNameCount(stored).data()), 3) << stored;
    FileHeaderRecord h;
    h.nextRecord = stored;
    EXPECT_EQ(unpackFileHeader(packFileHeader(h).data()).nextRecord, 2) << stored;
  }
}

TEST_F(RecordFiles, HeaderValuesAreReloadedOnlyWhenAFileIsReopened) {
  put("CHECK1.DAT", kHeader);
  put("UNPAID.DAT", hex("00 07 00"));
  openAccountFiles(s.files);
  s.files.balance = 99.0;  // a change not yet written
  storage_.clearCalls();
  openAccountFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 0);
  EXPECT_EQ(s.files.balance, 99.0);

  // The unpaid-bills file brings only its nextRecord; its header gets the account's values.
  const auto names = s.files.namesHandle;
  openUnpaidFile(s.files);
  EXPECT_EQ(s.files.nextRecord, 7);
  EXPECT_EQ(s.files.namesHandle, names);
  EXPECT_EQ(s.files.lastCheckNumber, 101);
  writeHeader(s.files);
  const FileHeaderRecord unpaid = unpackFileHeader(readHeader(s.files).data());
  EXPECT_EQ(unpaid.nextRecord, 7);
  EXPECT_EQ(unpaid.balance, 99.0);
  EXPECT_EQ(unpaid.minimumBalance, 50);
  openUnpaidFile(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 1);

  // Back to the account: reopened, so the value on disk returns.
  openAccountFiles(s.files);
  EXPECT_EQ(s.files.balance, 10.0);
  EXPECT_EQ(storage_.count(Op::Open, "check1"), 1);
  EXPECT_EQ(storage_.count(Op::Open, "group1"), 0);

  // Names compare without regard to case.
  s.files.checkFileName = "CHECK1.DAT";
  storage_.clearCalls();
  openAccountFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 0);

  closeDataFiles(s.files);
  EXPECT_EQ(s.files.openNamesFileName, "");
  EXPECT_EQ(s.files.openTransactionFileName, "");
  EXPECT_FALSE(s.files.transactionHandle);
  EXPECT_EQ(storage_.count(Op::Close), 2);
  openAccountFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 2);
}

TEST_F(RecordFiles, InvestmentFilesOpenOnceAndKeepTheirHeaderBytes) {
  put("INVEST.DAT", hex("EE 03 00 11 11 22 22 33 33 44 44 55 55") + std::string(33, 'q'));
  put("INVCAT.DAT", hex("04 00") + std::string(18, ' '));
  openAccountFiles(s.files);
  storage_.clearCalls();
  openInvestmentFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Close), 2);
  EXPECT_EQ(storage_.count(Op::Open), 2);
  EXPECT_EQ(s.files.nextRecord, 3);
  EXPECT_EQ(s.files.nameCount, 4);
  openInvestmentFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 2);

  // Forgetting the names file's name forces both to be read afresh.
  s.files.openNamesFileName.clear();
  openInvestmentFiles(s.files);
  EXPECT_EQ(storage_.count(Op::Open), 4);

  s.files.nextRecord = 4;
  s.files.balance = 1e30;  // belongs to the checking account; must not land here
  writeInvestmentHeader(s.files);
  std::string expected = hex("EE 04 00 11 11 22 22 33 33 16 01 55 55") + std::string(33, 'q');
  closeDataFiles(s.files);
  EXPECT_EQ(get("INVEST.DAT"), expected);
}

TEST_F(RecordFiles, FailuresLeaveNothingHalfDone) {
  // A failed open is not taken for an open file: the retry opens and loads it.
  put("CHECK1.DAT", kHeader);
  storage_.failOnName("check1", code::DiskNotReady, Op::Open, 1);
  try {
    openAccountFiles(s.files);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::DiskNotReady);
  }
  EXPECT_EQ(s.files.openTransactionFileName, "");
  openAccountFiles(s.files);
  EXPECT_EQ(s.files.nextRecord, 4);

  // An amount MBF cannot hold is refused before anything reaches the file.
  s.files.currentRecord.amount = 1e40;
  const std::string before = get("CHECK1.DAT");
  try {
    writeTransaction(s.files, 2);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::Overflow);
  }
  EXPECT_EQ(get("CHECK1.DAT"), before);

  const struct {
    std::function<void()> step;
    int code;
  } cases[] = {
      {[&] { readTransaction(s.files, 0); }, code::BadRecordNumber},
      {[&] { readNameRecord(s.files, -1); }, code::BadRecordNumber},
      {[&] {
         closeDataFiles(s.files);
         readTransaction(s.files, 2);
       },
       code::BadFileNumber},
      {[&] { writeHeader(s.files); }, code::BadFileNumber},
      {[&] { writeNameRecord(s.files, 3, "x"); }, code::BadFileNumber},
  };
  for (const auto& c : cases) {
    try {
      c.step();
      ADD_FAILURE() << "no failure, expected " << c.code;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, c.code);
    }
  }
}

// Appended records go after the last one in use, the last of them first, and are counted in
// memory only: the header on disk counts them once the caller writes it.
TEST_F(RecordFiles, AppendedRecordsAreWrittenLastFirstAndCountedInMemory) {
  put("CHECK1.DAT", kHeader + kCheck + kDeleted);
  openAccountFiles(s.files);
  const std::string run = kOld + kCheck + kDeleted;
  std::vector<std::string> afterEachWrite;
  int writes = 0;
  storage_.afterEachCall([&] {
    if (storage_.count(Op::Write) != writes) {
      writes = storage_.count(Op::Write);
      afterEachWrite.push_back(get("CHECK1.DAT"));
    }
  });
  appendTransactions(s.files, reinterpret_cast<const uint8_t*>(run.data()), 3);
  storage_.afterEachCall(nullptr);
  EXPECT_EQ(s.files.nextRecord, 7);
  const std::string before = kHeader + kCheck + kDeleted;
  ASSERT_EQ(afterEachWrite.size(), 2u);
  // The first write gives the file its whole new length; the header still counts the old.
  EXPECT_EQ(afterEachWrite[0], before + std::string(2 * kTransactionRecordSize, '\0') + kDeleted);
  EXPECT_EQ(afterEachWrite[1], before + run);

  s.files.currentRecord = unpackRecord(reinterpret_cast<const uint8_t*>(kCheck.data()));
  appendTransaction(s.files);
  EXPECT_EQ(s.files.nextRecord, 8);
  EXPECT_EQ(get("CHECK1.DAT"), before + run + kCheck);
  appendTransactions(s.files, nullptr, 0);
  EXPECT_EQ(s.files.nextRecord, 8);
  EXPECT_EQ(storage_.count(Op::Write), 3);

  // The count is 16 bits: it may reach 32767 and go no further. A refusal or a failed write
  // counts nothing and writes nothing.
  s.files.nextRecord = 32765;
  appendTransactions(s.files, reinterpret_cast<const uint8_t*>(run.data()), 2);
  EXPECT_EQ(s.files.nextRecord, 32767);
  EXPECT_EQ(fs::file_size(dir_ / "CHECK1.DAT"), 32766 * kTransactionRecordSize);
  const std::string full = get("CHECK1.DAT");
  const struct {
    int16_t nextRecord;
    std::function<void()> append;
    int code;
  } refused[] = {
      {32767, [&] { appendTransaction(s.files); }, code::Overflow},
      {32766, [&] { appendTransactions(s.files, reinterpret_cast<const uint8_t*>(run.data()), 2); },
       code::Overflow},
      {32766,
       [&] {
         s.files.currentRecord.amount = 1e40;  // more than MBF holds
         appendTransaction(s.files);
       },
       code::Overflow},
      {32766,
       [&] {
         s.files.currentRecord.amount = 1;
         storage_.failOnName("check1", code::DiskFull, Op::Write, 1);
         appendTransaction(s.files);
       },
       code::DiskFull},
  };
  for (const auto& c : refused) {
    s.files.nextRecord = c.nextRecord;
    try {
      c.append();
      ADD_FAILURE() << "no failure, expected " << c.code;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, c.code);
    }
    EXPECT_EQ(s.files.nextRecord, c.nextRecord);
    EXPECT_EQ(get("CHECK1.DAT"), full);
  }
}

TEST(DataFileNames, DriveAndAccountNumbers) {
  EXPECT_EQ(checkFileNameFor(12), "check12.dat");
  EXPECT_EQ(namesFileNameFor(1), "group1.dat");
  EXPECT_TRUE(sameFileName("Unpaid.DAT", "unpaid.dat"));
  EXPECT_FALSE(sameFileName("unpaid.dat", "unpaid.da"));
}

// The one account rule of every form: a named account, or the active one whatever its number.
TEST(EntryAccounts, NamedAccountsAndTheActiveOne) {
  struct Case {
    int account, active;
    bool accepted;
  };
  const Case cases[] = {
      {1, 1, true},  {10, 1, true},  {11, 1, false},  {12, 12, true}, {11, 12, false},
      {3, 12, true}, {16, 16, true}, {17, 17, false}, {0, 1, false},  {-1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isEntryAccount(c.account, c.active), c.accepted) << c.account << " " << c.active;
  }
}

}  // namespace
}  // namespace qb
