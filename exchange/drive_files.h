// The data drive as the command-line tools (export, dump, check) see it: the data files the
// system keeps there, each read whole into memory and never opened for writing, then decoded
// through the record module's layout tables.
//
// Reading goes through Storage::readTextFile only, which opens a file to read and creates
// nothing, so these tools cannot change a byte of the drive. A file that is missing is simply
// absent from DriveFiles; one that exists and cannot be read (a directory of that name, no
// permission, an I/O error) is a ToolError that names it, and so is a drive that is not there.
//
// The views below answer the questions the tools ask of a file the way the program's own
// reading does: a stored nextRecord below 2 reads as 2, a names count below 3 as 3, and bytes
// past the end of a file read as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/records.h"
#include "foundation/files/tool_error.h"
#include "platform/platform.h"

namespace qb {

// What the failure code of a file operation means, in a few words.
std::string failureText(int code);

enum class DataFileKind {
  Checking,            // check<n>.dat
  Bills,               // unpaid.dat
  Investments,         // INVEST.DAT
  PurchaseGroups,      // group<n>.dat
  InvestmentAccounts,  // INVCAT.DAT
  AccountNames,        // account.qw
  Scratch,             // SORT.DAT: a transaction file of any of the three kinds
};

struct DataFileName {
  DataFileKind kind;
  int account = 0;  // check<n>.dat and group<n>.dat: n
};

// Which of the system's data files `name` is (letter case ignored; no drive prefix), if any.
std::optional<DataFileName> classifyDataFile(std::string_view name);
bool isTransactionFile(DataFileKind kind);
// How a message names the kind of file a record stands in: "a checking file", "the bills file",
// "the investment file".
std::string holderWords(DataFileKind kind);

// One transaction record's fields read straight from its 46 bytes (the report scan's way:
// no copies), with the meanings of the checking file's layout.
struct RecordView {
  const uint8_t* bytes;

  char kind() const { return static_cast<char>(bytes[txn::kind.offset]); }
  std::string_view kindText() const { return text(txn::kind); }
  int16_t month() const { return int16At(bytes, txn::month); }
  int16_t day() const { return int16At(bytes, txn::day); }
  int16_t year() const { return int16At(bytes, txn::year); }
  char taxFlag() const { return static_cast<char>(bytes[txn::taxFlag.offset]); }
  char verifiedFlag() const { return static_cast<char>(bytes[txn::verifiedFlag.offset]); }
  int16_t checkNumber() const { return int16At(bytes, txn::checkNumber); }
  int16_t group() const { return int16At(bytes, txn::group); }
  double amount() const { return mbfAt(bytes, txn::amount); }
  std::string_view remarks() const { return text(txn::remarks); }
  std::string_view text(FieldSlot slot) const {
    return {reinterpret_cast<const char*>(bytes) + slot.offset, slot.width};
  }
};

// A transaction file as read: record 1 the header, records 2.. the transactions.
struct TransactionFileData {
  std::string name;  // as the system names it: "check1.dat", "unpaid.dat"
  DataFileKind kind = DataFileKind::Checking;
  int account = 0;
  std::string bytes;
  // A file read with its records left on the drive (RecordReading::WhenWorkedOn) holds only its
  // header in `bytes`: `wholeSize` is the size of the file, and `reread` reads it whole again
  // for a LoadedFile. Its records are then reached only through a LoadedFile.
  uint64_t wholeSize = 0;
  std::function<std::string()> reread;

  size_t size() const { return reread ? static_cast<size_t>(wholeSize) : bytes.size(); }
  // Records lying wholly within the file, the header included.
  int wholeRecords() const { return static_cast<int>(size() / kTransactionRecordSize); }
  // Record n (from 1), the bytes past the end of the file as zeros.
  std::array<uint8_t, kTransactionRecordSize> record(int n) const;
  // Record n when it lies wholly within the file, else nullptr. Inline: the check asks it of
  // every record of a drive.
  const uint8_t* wholeRecord(int n) const {
    if (n < 1 || static_cast<size_t>(n) * kTransactionRecordSize > bytes.size()) return nullptr;
    return reinterpret_cast<const uint8_t*>(bytes.data()) +
           static_cast<size_t>(n - 1) * kTransactionRecordSize;
  }
  int16_t storedNextRecord() const;  // as stored (0 for an empty file)
  FileHeaderRecord header() const;   // as the program reads it (nextRecord raised to 2)
  int lastRecordInUse() const { return header().nextRecord - 1; }
  // The records in use all lie within the file.
  bool recordsInUseWithinFile() const {
    const int last = lastRecordInUse();
    return last < kFirstTransactionRecord || last <= wholeRecords();
  }
};

// A transaction file whole while a tool works on it: the file itself when the drive was read
// with its records, else read again now and dropped when this goes, so that a tool taking one
// file at a time holds no more than one. A file whose size or header is not what the drive's
// reading found is a ToolError: one export never mixes two states of a file.
class LoadedFile {
 public:
  explicit LoadedFile(const TransactionFileData& file);
  const TransactionFileData& operator*() const { return *file_; }
  const TransactionFileData* operator->() const { return file_; }

 private:
  std::optional<TransactionFileData> read_;
  const TransactionFileData* file_;
};

// A names file as read: record 1 the count, record 2 the owner (group1.dat), 3.. the names.
struct NamesFileData {
  std::string name;
  DataFileKind kind = DataFileKind::PurchaseGroups;
  int account = 0;
  std::string bytes;

  size_t size() const { return bytes.size(); }
  int wholeRecords() const { return static_cast<int>(size() / kNameRecordSize); }
  int16_t storedCount() const;  // nextNameRecord as stored
  int16_t nameCount() const;    // as the program reads it (raised to 3)
  // The number of the last name in use (nameCount - 3), at most the 99 a file can hold.
  int lastName() const;
  // Record n as stored, 20 bytes, zeros past the end of the file.
  std::string nameRecord(int n) const;
  std::string entry(int number) const { return nameRecord(number + 2); }  // name `number`
};

// The ten names of account.qw as read (items that are missing stay empty).
struct AccountNamesData {
  std::string bytes;
  std::vector<std::string> items;  // every item of the file, in order
  std::string name(int account) const;
};

struct DriveFiles {
  std::string drive;  // "" (the current directory) or "A:".."F:"
  std::optional<AccountNamesData> accountNames;
  std::map<int, TransactionFileData> checking;  // by account number
  std::map<int, NamesFileData> purchaseGroups;  // by account number
  std::optional<TransactionFileData> bills;
  std::optional<TransactionFileData> investments;
  std::optional<NamesFileData> investmentAccounts;
  std::vector<std::string> filesRead;  // the names of the files read, in reading order

  const NamesFileData* groupsOf(int account) const;
  std::string accountName(int account) const;  // "" when account.qw holds none
  bool empty() const { return filesRead.empty(); }
};

// The balance a checking file's records in use give: the signed sum of their amounts, each
// kind moving the balance as it does when it is entered (deleted records move nothing).
double signedSumOfRecords(const TransactionFileData& file);

// Whether the records of the transaction files are kept in memory with the drive, or read again
// one file at a time while a tool works on it (see LoadedFile): the export of a large drive to
// a stream then holds one file at a time. Each file is read whole once either way, so every
// error of reading it is met before anything is written.
enum class RecordReading { WithDrive, WhenWorkedOn };

// Reads every data file of `drive` ("" or "X:") that exists, telling `reading` each name before
// it is read (for a screen's progress line). Raises ToolError, also for a file that is not a
// regular file or is larger than kLargestDataFile.
DriveFiles readDriveFiles(Storage& storage, const std::string& drive,
                          const std::function<void(std::string_view name)>& reading = {},
                          RecordReading records = RecordReading::WithDrive);
// As readDriveFiles, for the tools and screens that work on a drive of this system: a drive
// holding none of its data files is a ToolError ("drive B: holds no data file of this system").
DriveFiles readDataDrive(Storage& storage, const std::string& drive,
                         const std::function<void(std::string_view name)>& reading = {},
                         RecordReading records = RecordReading::WithDrive);
// How a message names a drive: "the current directory", "drive B:".
std::string driveWords(const std::string& drive);
// The whole of one file; raises ToolError naming it (missing files included, and the files
// readDriveFiles refuses); by `shownAs` instead where one is given.
std::string readWholeFile(Storage& storage, const std::string& dosName,
                          const std::string& shownAs = "");

// Decoding one file's bytes by its kind.
TransactionFileData transactionFileFrom(std::string name, DataFileName what, std::string bytes);
NamesFileData namesFileFrom(std::string name, DataFileName what, std::string bytes);
AccountNamesData accountNamesFrom(std::string bytes);

}  // namespace qb
