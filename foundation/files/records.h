// The record files: transaction files (checkN.dat, unpaid.dat, INVEST.DAT) of 46-byte
// records and names files (groupN.dat, INVCAT.DAT) of 20-byte records, and the rules by which
// the session opens, switches and closes them.
//
// Byte layouts (all integers int16 little-endian two's complement, money MBF doubles, text
// code page 437 bytes padded with spaces). Record n (from 1) starts at (n - 1) * record size;
// the files have no header of their own, and bytes past the end of a file read as zero.
//
// The layouts are the tables of field slots below (offset, width), with each field's meaning.
//
// Every read and write goes through files.storage. File names compare without regard to
// case. A file is marked open only once it has been opened, so a failed open leaves nothing
// half-open behind and the step can simply be tried again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/mbf.h"
#include "platform/platform.h"

namespace qb {

// ------------------------------------------------------------------ layout tables
struct FieldSlot {
  size_t offset;
  size_t width;
};

inline constexpr size_t kTransactionRecordSize = 46;
inline constexpr size_t kNameRecordSize = 20;
// The largest file of records there can be: record numbers are int16 (a header's nextRecord),
// so no record lies past record 32,767, and 32,767 records of 46 bytes are 1,507,282 bytes. A
// names file (records of 20 bytes) and the account names file are smaller still.
inline constexpr uint64_t kLargestDataFile = uint64_t{INT16_MAX} * kTransactionRecordSize;

// Transaction record: records 2.. of a transaction file.
namespace txn {
inline constexpr FieldSlot kind{0, 1};          // type letter; "Z" marks a deleted record
inline constexpr FieldSlot month{1, 2};         // int16, 1-12
inline constexpr FieldSlot day{3, 2};           // int16, 1-31
inline constexpr FieldSlot year{5, 2};          // int16, two digits
inline constexpr FieldSlot taxFlag{7, 1};       // checking Y/N tax; unpaid bills Y/M/N recurrence
inline constexpr FieldSlot verifiedFlag{8, 1};  // Y once matched against a bank statement
inline constexpr FieldSlot checkNumber{9, 2};   // int16; unpaid bills: the paying account
inline constexpr FieldSlot group{11, 2};        // int16 group; investments: investment account
inline constexpr FieldSlot amount{13, 8};       // MBF double, dollars
inline constexpr FieldSlot remarks{21, 25};     // payee or description
}  // namespace txn

// File header: record 1 of a transaction file, overlaying the record above. Bytes 0, 7-8 and
// 11-12 are not significant: readers ignore them, writeHeader writes zeros there.
namespace hdr {
inline constexpr FieldSlot nextRecord{1, 2};         // int16; below 2 (0 in a new file) reads as 2
inline constexpr FieldSlot lastCheckNumber{3, 2};    // int16
inline constexpr FieldSlot minimumBalance{5, 2};     // int16, whole dollars
inline constexpr FieldSlot formatMarker{9, 2};       // int16, written as 278 (16 01), never read
inline constexpr FieldSlot lastBalancedDate{13, 8};  // MM-DD-YY; 8 NULs before the first balancing
inline constexpr FieldSlot balance{21, 8};           // MBF double, dollars
inline constexpr FieldSlot trailer{29, 17};          // 17 spaces
}  // namespace hdr

// Names file: record 1 holds the count, record 2 of group1.dat the owner's name, records 3..
// one 20-character name each (name number = record number - 2).
namespace names {
inline constexpr FieldSlot nextNameRecord{0, 2};  // int16 in record 1; below 3 reads as 3
inline constexpr FieldSlot padding{2, 18};        // 18 spaces
}  // namespace names

inline constexpr int16_t kFormatMarker = 278;
inline constexpr int16_t kFirstTransactionRecord = 2;
inline constexpr int16_t kFirstNameRecord = 3;

// The accounts of a data drive. Accounts 1-16 each have their own files, check<n>.dat and
// group<n>.dat; only 1-10 carry a name in account.qw, and a bill is paid from one of those.
inline constexpr int kHighestAccount = 16;
inline constexpr int kNamedAccounts = 10;

// The accounts an entry may be sent to and a bill paid from, on every form that asks for one:
// the named accounts 1-10, and the active account whatever its number, since an account 11-16
// could otherwise never receive an entry. Its bills are paid while it is active, as any
// account's are.
constexpr bool isEntryAccount(int account, int activeAccount) {
  if (account < 1 || account > kHighestAccount) return false;
  return account <= kNamedAccounts || account == activeAccount;
}

inline constexpr std::string_view kUnpaidFileName = "unpaid.dat";
inline constexpr std::string_view kInvestmentFileName = "INVEST.DAT";
inline constexpr std::string_view kInvestmentNamesFileName = "INVCAT.DAT";

// ------------------------------------------------------------------ records and open files
struct TransactionRecord {
  std::string kind;  // one character, or empty
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;
  std::string taxFlag;       // one character
  std::string verifiedFlag;  // one character
  int16_t checkNumber = 0;
  int16_t group = 0;
  double amount = 0.0;
  std::string remarks;  // 25 characters after unpacking
};

// The open-file state of a run: which files are open and the header values read from them.
// Every file operation of the record module goes through `storage`.
struct FileState {
  explicit FileState(Storage& on) : storage(&on) {}
  Storage* storage;
  std::string dataDrive;  // "" or "A:".."F:" (start-up may keep odd values)
  std::string checkFileName = "check1.dat";
  std::string namesFileName = "group1.dat";
  std::string openNamesFileName;        // empty when none is open
  std::string openTransactionFileName;  // empty when none is open
  std::optional<Storage::Handle> namesHandle;
  std::optional<Storage::Handle> transactionHandle;
  int16_t nameCount = 3;  // nextNameRecord of the open names file
  // Header values: nextRecord belongs to the open transaction file, the rest to the checking
  // file most recently opened by openAccountFiles.
  int16_t nextRecord = 2;
  int16_t lastCheckNumber = 0;
  int16_t minimumBalance = 0;
  std::string lastBalancedDate = std::string(8, '\0');
  double balance = 0.0;
  TransactionRecord currentRecord;
};

// ------------------------------------------------------------------ field codecs
// The reads are inline: the tools' scans read a few fields of every record of a drive.
inline int16_t int16At(const uint8_t* record, FieldSlot slot) {
  const uint8_t* p = record + slot.offset;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
void putInt16(uint8_t* record, FieldSlot slot, int16_t value);
std::string textAt(const uint8_t* record, FieldSlot slot);  // all `width` bytes, as stored
// Left-justified, padded with spaces, cut at the width.
void putText(uint8_t* record, FieldSlot slot, std::string_view text);
inline double mbfAt(const uint8_t* record, FieldSlot slot) { return fromMbf(record + slot.offset); }
void putMbf(uint8_t* record, FieldSlot slot, double value);  // Failure 6 when out of range

// ------------------------------------------------------------------ summed fields
// The fields the summing scans read (the group summaries, the charts), decoded in place from a
// record's bytes through the layout table: no strings, nothing allocated, for every record of
// a file.
struct SummedFields {
  char kind = '\0';  // the type letter as stored; '\0' for none
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;
  int16_t group = 0;
  double amount = 0.0;
};

inline SummedFields summedFieldsAt(const uint8_t* record) {
  return SummedFields{static_cast<char>(record[txn::kind.offset]),
                      int16At(record, txn::month),
                      int16At(record, txn::day),
                      int16At(record, txn::year),
                      int16At(record, txn::group),
                      mbfAt(record, txn::amount)};
}
// The same fields of an unpacked record (an empty kind is '\0').
SummedFields summedFieldsOf(const TransactionRecord& record);

// ------------------------------------------------------------------ records
// Raises Failure 6 when the amount does not fit an MBF double.
std::array<uint8_t, kTransactionRecordSize> packRecord(const TransactionRecord& record);
TransactionRecord unpackRecord(const uint8_t* bytes);
// Unpacks into an existing record, reusing its strings' storage (the report scan's path).
void unpackRecordInto(const uint8_t* bytes, TransactionRecord& record);

struct FileHeaderRecord {
  int16_t nextRecord = kFirstTransactionRecord;
  int16_t lastCheckNumber = 0;
  int16_t minimumBalance = 0;
  std::string lastBalancedDate = std::string(8, '\0');
  double balance = 0.0;
};

std::array<uint8_t, kTransactionRecordSize> packFileHeader(const FileHeaderRecord& header);
FileHeaderRecord unpackFileHeader(const uint8_t* bytes);

// Record 1 of a names file.
std::array<uint8_t, kNameRecordSize> packNameCount(int16_t nextNameRecord);
int16_t unpackNameCount(const uint8_t* bytes);  // below 3 reads as 3

// ------------------------------------------------------------------ names on disk
// dataDrive followed by the name: "B:" + "check1.dat" -> "B:check1.dat".
std::string dataFileName(const FileState& files, std::string_view name);
bool sameFileName(std::string_view a, std::string_view b);  // ignoring letter case
std::string checkFileNameFor(int account);                  // "check<n>.dat"
std::string namesFileNameFor(int account);                  // "group<n>.dat"

// ------------------------------------------------------------------ the active account
// Names the files of account n (check<n>.dat, group<n>.dat: the last digit below 10, the last
// two digits otherwise) as the active account's files. Nothing is opened or closed.
void selectAccountFiles(FileState& files, int account);
// Makes account n the active one: selectAccountFiles after forgetting which files are open,
// so that the next openAccountFiles reopens and rereads both even when the names are the same.
void activateAccount(FileState& files, int account);

// ------------------------------------------------------------------ open files of the session
// Makes the active account's names file and checking file the open ones; a file that is
// already open is not read again.
void openAccountFiles(FileState& files);
// Only the active account's checking file, as openAccountFiles opens it; the names file stays
// as it is (a tool that writes a register and no names opens, and so creates, no names file).
void openCheckingFile(FileState& files);
// Makes unpaid.dat the open transaction file, loading only nextRecord; the names file and the
// checking account's other header values stay.
void openUnpaidFile(FileState& files);
// Makes INVCAT.DAT and INVEST.DAT the open files (closing both first unless both are open).
void openInvestmentFiles(FileState& files);
// Only INVEST.DAT, as openInvestmentFiles opens it; the names file stays as it is (a tool that
// writes investments and no names opens, and so creates, no INVCAT.DAT).
void openInvestmentFile(FileState& files);
// Closes both open files and forgets their names.
void closeDataFiles(FileState& files);

// Record n (from 1) of the open transaction file into / from files.currentRecord. Raise
// Failure 52 when no transaction file is open and 63 for a record number below 1.
void readTransaction(FileState& files, int n);
void writeTransaction(FileState& files, int n);
// Raw record access for the sorting and packing passes.
std::array<uint8_t, kTransactionRecordSize> readTransactionBytes(FileState& files, int n);
void writeTransactionBytes(FileState& files, int n, const uint8_t* bytes);
// Records first .. first + count - 1 of the open transaction file, as stored, into `bytes`
// (count x 46 of them) in one read; bytes past the end of the file read as zero. The failures
// of readTransaction.
void readTransactionRun(FileState& files, int first, int count, uint8_t* bytes);

// Appending to the open transaction file. The records go after the last one in use (at
// files.nextRecord) and are then counted in memory; the header on disk, written next by the
// caller (writeHeader, writeInvestmentHeader) as a step of its own, is what counts them for
// good. Until it is written the file is what it was, whatever a kill leaves past its last
// record, and a failed or retried part never writes a record twice or counts one that is not on
// disk. Each part is synced when it returns.
//
// files.currentRecord at files.nextRecord, then nextRecord + 1. Raises Failure 6 when
// nextRecord has reached 32767, the most its 16-bit field holds (a full file takes no further
// record rather than wrapping the count round and overwriting its first records), then the
// failures of writeTransaction; on any failure nothing is counted.
void appendTransaction(FileState& files);
// `count` packed records (count x 46 bytes) at files.nextRecord, then nextRecord + count; none
// for a count below 1. The last record is written first, so the file takes its new length in
// one small write and a kill during the longer write after it can leave records the header
// does not count, never a file cut inside a record. Raises Failure 6 when nextRecord + count
// would pass 32767, then those of writeTransactionBytes; on any failure nothing is counted.
void appendTransactions(FileState& files, const uint8_t* records, int count);

// The header values in memory, as writeHeader writes them, and back.
FileHeaderRecord headerValues(const FileState& files);
void setHeaderValues(FileState& files, const FileHeaderRecord& header);
// Record 1 of the open transaction file from the header values in memory.
void writeHeader(FileState& files);
// The same, for a header that is often what the file holds already (the balance a register
// report writes back): record 1 is read first and written only when its bytes differ. Either
// way the file is synced when this returns. The failures of readHeader and writeHeader.
void updateHeader(FileState& files);
// Only nextRecord and formatMarker into record 1, keeping its other bytes (INVEST.DAT).
void writeInvestmentHeader(FileState& files);
// The raw record 1 of the open transaction file; decode with unpackFileHeader or the codecs.
std::array<uint8_t, kTransactionRecordSize> readHeader(FileState& files);

// Record n of the open names file: 20 characters as stored (NULs for a record past the end).
// Raise Failure 52 when no names file is open and 63 for a record number below 1.
std::string readNameRecord(FileState& files, int n);
void writeNameRecord(FileState& files, int n, std::string_view text);  // padded / cut to 20
// Record 1 of the open names file from files.nameCount.
void writeNameCount(FileState& files);

}  // namespace qb
