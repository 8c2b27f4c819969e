/*
 * Translates between the fixed-size records on disk and the session's values, and tracks which
 * names file and which transaction file are open. The codecs at the top move single fields, the
 * pack and unpack functions build whole records from them, and the read and write functions turn a
 * record number into a byte offset for the storage. Two slots in s.files, each a handle with a
 * file name, hold the open files; an open function must have filled the slot before a record in it
 * can be reached. Opening a file also loads values from its record 1 into s.files, and the header
 * and count writers send those values back to whatever file is open at that time.
 */
#include "foundation/records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/locations.h"
#include "foundation/mbf.h"

namespace qb {

// ------------------------------------------------------------------ field codecs

int16_t int16At(const uint8_t* record, FieldSlot slot) {
  const uint8_t* p = record + slot.offset;
  // Low byte first: 16h 01h gives 22 + 256 = 278, and FFh FFh gives -1. Joining single bytes also
  // avoids an unaligned int16 read, since fields such as month start at odd offsets.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void putInt16(uint8_t* record, FieldSlot slot, int16_t value) {
  // The unsigned copy makes the shift well defined for negative values: -2 becomes FFFEh and is
  // stored as FEh FFh.
  const auto u = static_cast<uint16_t>(value);
  record[slot.offset] = static_cast<uint8_t>(u & 0xFF);
  record[slot.offset + 1] = static_cast<uint8_t>(u >> 8);
}

std::string textAt(const uint8_t* record, FieldSlot slot) {
  return std::string(reinterpret_cast<const char*>(record + slot.offset), slot.width);
}

void putText(uint8_t* record, FieldSlot slot, std::string_view text) {
  // No terminator is stored. A 30-character remark keeps its first 25 characters; a 5-character
  // one is followed by 20 spaces.
  const size_t n = std::min(text.size(), slot.width);
  std::memcpy(record + slot.offset, text.data(), n);
  std::memset(record + slot.offset + n, ' ', slot.width - n);
}

double mbfAt(const uint8_t* record, FieldSlot slot) { return fromMbf(record + slot.offset); }

void putMbf(uint8_t* record, FieldSlot slot, double value) {
  // The conversion comes before the copy, so a value that raises Failure 6 leaves the record's
  // bytes untouched.
  const auto bytes = toMbf(value);
  std::memcpy(record + slot.offset, bytes.data(), bytes.size());
}

namespace {

// One-character fields: the first character, a space for an empty value.
void putFlag(uint8_t* record, FieldSlot slot, const std::string& value) {
  // An empty flag therefore reads back as one space, not as an empty string.
  record[slot.offset] = value.empty() ? ' ' : static_cast<uint8_t>(value[0]);
}

// Into the string's own storage once it has the width (every record after the first one of a
// scan), which spares the general assignment; the width is a constant at every call.
template <FieldSlot slot>
void assignText(std::string& target, const uint8_t* record) {
  if (target.size() != slot.width) target.resize(slot.width);
  std::memcpy(target.data(), record + slot.offset, slot.width);
}

}  // namespace

// ------------------------------------------------------------------ records

std::array<uint8_t, kTransactionRecordSize> packRecord(const TransactionRecord& r) {
  // The ten fields below cover all 46 bytes without a gap, so none of these initial zeros reaches
  // the file.
  std::array<uint8_t, kTransactionRecordSize> out{};
  putFlag(out.data(), txn::kind, r.kind);
  putInt16(out.data(), txn::month, r.month);
  putInt16(out.data(), txn::day, r.day);
  putInt16(out.data(), txn::year, r.year);
  putFlag(out.data(), txn::taxFlag, r.taxFlag);
  putFlag(out.data(), txn::verifiedFlag, r.verifiedFlag);
  putInt16(out.data(), txn::checkNumber, r.checkNumber);
  putInt16(out.data(), txn::group, r.group);
  putMbf(out.data(), txn::amount, r.amount);
  putText(out.data(), txn::remarks, r.remarks);
  return out;
}

// Numbers are taken as stored, with no range check on month, day or year, and texts keep their
// padding. Every field is assigned, so nothing of the record's previous contents survives.
void unpackRecordInto(const uint8_t* b, TransactionRecord& r) {
  assignText<txn::kind>(r.kind, b);
  r.month = int16At(b, txn::month);
  r.day = int16At(b, txn::day);
  r.year = int16At(b, txn::year);
  assignText<txn::taxFlag>(r.taxFlag, b);
  assignText<txn::verifiedFlag>(r.verifiedFlag, b);
  r.checkNumber = int16At(b, txn::checkNumber);
  r.group = int16At(b, txn::group);
  r.amount = mbfAt(b, txn::amount);
  assignText<txn::remarks>(r.remarks, b);
}

TransactionRecord unpackRecord(const uint8_t* bytes) {
  TransactionRecord r;
  unpackRecordInto(bytes, r);
  return r;
}

std::array<uint8_t, kTransactionRecordSize> packFileHeader(const FileHeaderRecord& h) {
  // Here the zeros do matter: no field covers bytes 0, 7-8 and 11-12, and they go to disk as
  // initialised.
  std::array<uint8_t, kTransactionRecordSize> out{};
  putInt16(out.data(), hdr::nextRecord, h.nextRecord);
  putInt16(out.data(), hdr::lastCheckNumber, h.lastCheckNumber);
  putInt16(out.data(), hdr::minimumBalance, h.minimumBalance);
  putInt16(out.data(), hdr::formatMarker, kFormatMarker);
  putText(out.data(), hdr::lastBalancedDate, h.lastBalancedDate);
  putMbf(out.data(), hdr::balance, h.balance);
  putText(out.data(), hdr::trailer, "");
  return out;
}

FileHeaderRecord unpackFileHeader(const uint8_t* b) {
  FileHeaderRecord h;
  // A stored 0 or negative number becomes 2, which keeps an append from landing on the header in
  // record 1.
  h.nextRecord = std::max(int16At(b, hdr::nextRecord), kFirstTransactionRecord);
  h.lastCheckNumber = int16At(b, hdr::lastCheckNumber);
  h.minimumBalance = int16At(b, hdr::minimumBalance);
  h.lastBalancedDate = textAt(b, hdr::lastBalancedDate);
  h.balance = mbfAt(b, hdr::balance);
  return h;
}

// The number stored is that of the next free record, not of the names: with five names in records
// 3 to 7 it is 8.
std::array<uint8_t, kNameRecordSize> packNameCount(int16_t nextNameRecord) {
  std::array<uint8_t, kNameRecordSize> out{};
  putInt16(out.data(), names::nextNameRecord, nextNameRecord);
  putText(out.data(), names::padding, "");
  return out;
}

int16_t unpackNameCount(const uint8_t* bytes) {
  // The floor of 3 keeps records 1 and 2, the count and the owner's name, from being taken for
  // list entries.
  return std::max(int16At(bytes, names::nextNameRecord), kFirstNameRecord);
}

// ------------------------------------------------------------------ names on disk

std::string dataFileName(const Session& s, std::string_view name) {
  std::string out = s.files.dataDrive;
  out += name;
  return out;
}

bool sameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z, independent of the locale; other bytes must match exactly. "INVEST.DAT"
    // equals "invest.dat".
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

namespace {

// The number part of an account's file names: the last digit below 10, the last two digits
// otherwise.
std::string accountDigits(int account) {
  // 7 gives "7", 12 gives "12" and 105 gives "05", so accounts 5 and 105 have different files but
  // 12 and 112 share theirs. A negative number takes this first branch: -13 gives "3".
  if (account < 10) return std::to_string(std::abs(account) % 10);
  const int lastTwo = account % 100;
  return std::string(1, static_cast<char>('0' + lastTwo / 10)) +
         static_cast<char>('0' + lastTwo % 10);
}

}  // namespace

std::string checkFileNameFor(int account) { return "check" + accountDigits(account) + ".dat"; }
std::string namesFileNameFor(int account) { return "group" + accountDigits(account) + ".dat"; }

void selectAccountFiles(Session& s, int account) {
  s.files.checkFileName = checkFileNameFor(account);
  s.files.namesFileName = namesFileNameFor(account);
}

// Until that reopening the old handles stay usable, so record reads and writes still reach the
// previous account's files.
void activateAccount(Session& s, int account) {
  // Forgetting the names (not the handles) makes openAccountFiles close and reopen both.
  s.files.openNamesFileName.clear();
  s.files.openTransactionFileName.clear();
  selectAccountFiles(s, account);
}

// ------------------------------------------------------------------ open files of the session

namespace {

Storage& storageOf(Session& s) { return s.platform.storage; }

void closeHandle(Session& s, std::optional<Storage::Handle>& handle) {
  // Closing an empty slot does nothing, which lets the open functions close first without asking
  // whether a file is open.
  if (!handle) return;
  const Storage::Handle h = *handle;
  handle.reset();  // forgotten first: a failing close must not leave a dead handle behind
  storageOf(s).close(h);
}

void closeNamesFile(Session& s) {
  s.files.openNamesFileName.clear();
  closeHandle(s, s.files.namesHandle);
}

void closeTransactionFile(Session& s) {
  s.files.openTransactionFileName.clear();
  closeHandle(s, s.files.transactionHandle);
}

bool isOpenNamesFile(const Session& s, std::string_view name) {
  // Both conditions count: after activateAccount a handle exists without a name, and the file must
  // then not pass as open.
  return s.files.namesHandle && sameFileName(s.files.openNamesFileName, name);
}

bool isOpenTransactionFile(const Session& s, std::string_view name) {
  return s.files.transactionHandle && sameFileName(s.files.openTransactionFileName, name);
}

// Opens a names file as the open one and loads nameCount from its record 1.
void openNamesFile(Session& s, std::string_view name) {
  // The old file goes first, so if the open below fails, no names file is open and the slot is
  // empty.
  closeNamesFile(s);
  const Storage::Handle h = storageOf(s).openRecordFile(dataFileName(s, name));
  s.files.namesHandle = h;
  s.files.openNamesFileName = std::string(name);
  std::array<uint8_t, kNameRecordSize> first{};
  try {
    storageOf(s).readAt(h, 0, first.data(), first.size());
  } catch (...) {
    // A handle whose count could not be read is given up, or the next open would find the name
    // matching and skip loading nameCount, which still holds the previous file's value.
    closeNamesFile(s);
    throw;
  }
  s.files.nameCount = unpackNameCount(first.data());
}

// Opens a transaction file as the open one and returns its header record.
std::array<uint8_t, kTransactionRecordSize> openTransactionFile(Session& s, std::string_view name) {
  // Same order as openNamesFile. The header goes back to the caller undecoded because the checking
  // file needs all its values and the other two only nextRecord.
  closeTransactionFile(s);
  const Storage::Handle h = storageOf(s).openRecordFile(dataFileName(s, name));
  s.files.transactionHandle = h;
  s.files.openTransactionFileName = std::string(name);
  std::array<uint8_t, kTransactionRecordSize> first{};
  try {
    storageOf(s).readAt(h, 0, first.data(), first.size());
  } catch (...) {
    closeTransactionFile(s);
    throw;
  }
  return first;
}

void loadNextRecordOnly(Session& s, const uint8_t* header) {
  // Balance, last check number, minimum balance and last balanced date in s.files stay those of
  // the checking account loaded before.
  s.files.nextRecord = std::max(int16At(header, hdr::nextRecord), kFirstTransactionRecord);
}

Storage::Handle transactionHandle(const Session& s) {
  // Stops a read or write before it reaches the storage when no file is open.
  if (!s.files.transactionHandle) throw Failure(code::BadFileNumber);
  return *s.files.transactionHandle;
}

Storage::Handle namesHandle(const Session& s) {
  if (!s.files.namesHandle) throw Failure(code::BadFileNumber);
  return *s.files.namesHandle;
}

uint64_t recordOffset(int n, size_t size) {
  if (n < 1) throw Failure(code::BadRecordNumber);
  // Record 1 is at 0 and record 3 of a transaction file at 2 * 46 = 92. The cast comes before the
  // multiplication, so the product is formed in 64 bits even for a large n.
  return static_cast<uint64_t>(n - 1) * size;
}

}  // namespace

void openAccountFiles(Session& s) {
  // The two files are tested separately. After openUnpaidFile the names file still matches, so
  // only the checking file is reopened, and its header values then replace those in memory;
  // changes not yet written by writeHeader are lost. If the second open fails, the names file
  // stays open and a retry goes straight on to the checking file.
  if (!isOpenNamesFile(s, s.files.namesFileName)) openNamesFile(s, s.files.namesFileName);
  if (!isOpenTransactionFile(s, s.files.checkFileName)) {
    const auto header = openTransactionFile(s, s.files.checkFileName);
    const FileHeaderRecord h = unpackFileHeader(header.data());
    s.files.nextRecord = h.nextRecord;
    s.files.balance = h.balance;
    s.files.lastBalancedDate = h.lastBalancedDate;
    s.files.lastCheckNumber = h.lastCheckNumber;
    s.files.minimumBalance = h.minimumBalance;
  }
}

void openUnpaidFile(Session& s) {
  // When unpaid.dat is already open, nextRecord in memory is kept, including any change not yet on
  // disk.
  if (isOpenTransactionFile(s, kUnpaidFileName)) return;
  const auto header = openTransactionFile(s, kUnpaidFileName);
  loadNextRecordOnly(s, header.data());
}

void openInvestmentFiles(Session& s) {
  if (isOpenNamesFile(s, kInvestmentNamesFileName) && isOpenTransactionFile(s, kInvestmentFileName))
    return;
  // Replaces nameCount and nextRecord with the investment files' values. Both slots are emptied
  // first, so a failure part way cannot leave an account file paired with an investment file.
  closeDataFiles(s);
  openNamesFile(s, kInvestmentNamesFileName);
  const auto header = openTransactionFile(s, kInvestmentFileName);
  loadNextRecordOnly(s, header.data());
}

void closeDataFiles(Session& s) {
  // Both are forgotten even when closing the first one fails.
  try {
    closeNamesFile(s);
  } catch (...) {
    // If this second close fails as well, its exception replaces the first one.
    closeTransactionFile(s);
    throw;
  }
  closeTransactionFile(s);
}

std::array<uint8_t, kTransactionRecordSize> readTransactionBytes(Session& s, int n) {
  const Storage::Handle h = transactionHandle(s);
  std::array<uint8_t, kTransactionRecordSize> bytes;
  // The array starts uninitialised; readAt has to fill all 46 bytes, with zeros past the end of
  // the file.
  storageOf(s).readAt(h, recordOffset(n, kTransactionRecordSize), bytes.data(), bytes.size());
  return bytes;
}

void writeTransactionBytes(Session& s, int n, const uint8_t* bytes) {
  const Storage::Handle h = transactionHandle(s);
  // `bytes` must point to at least 46 bytes; they are stored unchecked and currentRecord is not
  // involved.
  storageOf(s).writeAt(h, recordOffset(n, kTransactionRecordSize), bytes, kTransactionRecordSize);
}

void readTransactionRun(Session& s, int first, int count, uint8_t* bytes) {
  const Storage::Handle h = transactionHandle(s);
  // Only `first` is checked. `count` must not be negative, as the cast would make it a huge size,
  // and the caller's buffer must hold the whole run: first 2 and count 100 read 4600 bytes from
  // offset 46.
  storageOf(s).readAt(h, recordOffset(first, kTransactionRecordSize), bytes,
                      static_cast<size_t>(count) * kTransactionRecordSize);
}

void readTransaction(Session& s, int n) {
  // The bytes are read in full before unpacking, so a failed read leaves currentRecord as it was.
  const auto bytes = readTransactionBytes(s, n);
  unpackRecordInto(bytes.data(), s.files.currentRecord);
}

void writeTransaction(Session& s, int n) {
  const Storage::Handle h = transactionHandle(s);
  const uint64_t offset = recordOffset(n, kTransactionRecordSize);
  const auto bytes = packRecord(s.files.currentRecord);  // may raise 6 before anything is written
  storageOf(s).writeAt(h, offset, bytes.data(), bytes.size());
}

FileHeaderRecord headerValues(const Session& s) {
  FileHeaderRecord header;
  header.nextRecord = s.files.nextRecord;
  header.lastCheckNumber = s.files.lastCheckNumber;
  header.minimumBalance = s.files.minimumBalance;
  header.lastBalancedDate = s.files.lastBalancedDate;
  header.balance = s.files.balance;
  return header;
}

void writeHeader(Session& s) {
  const Storage::Handle h = transactionHandle(s);
  // Replaces the whole of record 1, so s.files must hold the values of the file that is open. A
  // balance outside the MBF range raises Failure 6 here, before the write.
  const auto bytes = packFileHeader(headerValues(s));
  storageOf(s).writeAt(h, 0, bytes.data(), bytes.size());
}

void writeInvestmentHeader(Session& s) {
  // Starts from the record on disk because the balance and check number in memory belong to the
  // checking account; writeHeader would copy them into INVEST.DAT. Only bytes 1-2 and 9-10 change.
  auto bytes = readHeader(s);
  putInt16(bytes.data(), hdr::nextRecord, s.files.nextRecord);
  putInt16(bytes.data(), hdr::formatMarker, kFormatMarker);
  storageOf(s).writeAt(transactionHandle(s), 0, bytes.data(), bytes.size());
}

std::array<uint8_t, kTransactionRecordSize> readHeader(Session& s) {
  return readTransactionBytes(s, 1);
}

std::string readNameRecord(Session& s, int n) {
  const Storage::Handle h = namesHandle(s);
  // Sized to the full record so the read can fill it in place. Trailing blanks stay in the result,
  // so a caller comparing names has to allow for the padding.
  std::string name(kNameRecordSize, '\0');
  storageOf(s).readAt(h, recordOffset(n, kNameRecordSize), reinterpret_cast<uint8_t*>(name.data()),
                      name.size());
  return name;
}

void writeNameRecord(Session& s, int n, std::string_view text) {
  const Storage::Handle h = namesHandle(s);
  std::array<uint8_t, kNameRecordSize> bytes;
  // The slot spans the whole record, so nothing of the old name remains: "DELETED" is stored as 7
  // letters and 13 spaces.
  putText(bytes.data(), FieldSlot{0, kNameRecordSize}, text);
  storageOf(s).writeAt(h, recordOffset(n, kNameRecordSize), bytes.data(), bytes.size());
}

void writeNameCount(Session& s) {
  const Storage::Handle h = namesHandle(s);
  const auto bytes = packNameCount(s.files.nameCount);
  // Touches record 1 only. A new name must be written with writeNameRecord before this count
  // covers it, as addName does.
  storageOf(s).writeAt(h, 0, bytes.data(), bytes.size());
}

}  // namespace qb
