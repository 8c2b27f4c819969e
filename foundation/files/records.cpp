/*
 * Converts transaction, header and name records between memory and fixed-width bytes, and moves
 * them through the files a FileState holds open. There are two slots, one names file and one
 * transaction file; the checking, unpaid and investment files take turns in the second. Opening a
 * file loads its count from record 1 into the FileState, and the read and write functions then
 * work on whichever file is in the slot. Appending moves only the count in memory, so a header
 * write has to follow before the file itself counts the new records.
 */
#include "foundation/files/records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/files/mbf.h"
#include "foundation/files/scope_guard.h"
#include "foundation/values/locations.h"

namespace qb {

// ------------------------------------------------------------------ field codecs

void putInt16(uint8_t* record, FieldSlot slot, int16_t value) {
  // Low byte first, whatever the host's byte order: -2 becomes 0xFFFE and is stored as FE FF. The
  // unsigned copy keeps the shift free of sign bits.
  const auto u = static_cast<uint16_t>(value);
  record[slot.offset] = static_cast<uint8_t>(u & 0xFF);
  record[slot.offset + 1] = static_cast<uint8_t>(u >> 8);
}

// The padding blanks stay in the result, so its length is the slot's width and not that of the
// text once put there.
std::string textAt(const uint8_t* record, FieldSlot slot) {
  return std::string(reinterpret_cast<const char*>(record + slot.offset), slot.width);
}

// Fills the whole slot: three characters in a slot of 20 are followed by 17 blanks, longer text is
// cut, and an empty text blanks the slot, which the header's trailer and the name count's padding
// rely on.
void putText(uint8_t* record, FieldSlot slot, std::string_view text) {
  const size_t n = std::min(text.size(), slot.width);
  std::memcpy(record + slot.offset, text.data(), n);
  std::memset(record + slot.offset + n, ' ', slot.width - n);
}

void putMbf(uint8_t* record, FieldSlot slot, double value) {
  // Converted before the record is touched, so a value that does not fit leaves the slot as it
  // was.
  const auto bytes = toMbf(value);
  std::memcpy(record + slot.offset, bytes.data(), bytes.size());
}

namespace {

// One-character fields: the first character, a space for an empty value.
void putFlag(uint8_t* record, FieldSlot slot, const std::string& value) {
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
  // Zeroed first, so a byte that no field covers has a fixed value; updateHeader compares packed
  // bytes and needs the same from packFileHeader.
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

// An empty kind gives a NUL here, whereas packRecord stores it as a blank.
SummedFields summedFieldsOf(const TransactionRecord& r) {
  return SummedFields{
      r.kind.empty() ? '\0' : r.kind.front(), r.month, r.day, r.year, r.group, r.amount};
}

TransactionRecord unpackRecord(const uint8_t* bytes) {
  TransactionRecord r;
  unpackRecordInto(bytes, r);
  return r;
}

// The format marker comes from the constant and not from `h`, and unpackFileHeader does not read
// it back, so packing a header that was read sets the marker anew.
std::array<uint8_t, kTransactionRecordSize> packFileHeader(const FileHeaderRecord& h) {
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
  // A stored count that is too low, such as 0, is raised to the first transaction record, so that
  // an append cannot land on the header.
  h.nextRecord = std::max(int16At(b, hdr::nextRecord), kFirstTransactionRecord);
  h.lastCheckNumber = int16At(b, hdr::lastCheckNumber);
  h.minimumBalance = int16At(b, hdr::minimumBalance);
  h.lastBalancedDate = textAt(b, hdr::lastBalancedDate);
  h.balance = mbfAt(b, hdr::balance);
  return h;
}

std::array<uint8_t, kNameRecordSize> packNameCount(int16_t nextNameRecord) {
  std::array<uint8_t, kNameRecordSize> out{};
  putInt16(out.data(), names::nextNameRecord, nextNameRecord);
  putText(out.data(), names::padding, "");
  return out;
}

// Raised to at least record 3 in the same way: a stored 0 would otherwise send the next name added
// over the count in record 1 or the owner's name in record 2.
int16_t unpackNameCount(const uint8_t* bytes) {
  return std::max(int16At(bytes, names::nextNameRecord), kFirstNameRecord);
}

// ------------------------------------------------------------------ names on disk

std::string dataFileName(const FileState& files, std::string_view name) {
  // No separator is put between the two, so dataDrive has to end in whatever its names need, as
  // "A:" does.
  std::string out = files.dataDrive;
  out += name;
  return out;
}

bool sameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, by their distance of 32 from the small letters, so the result does
    // not depend on a locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

namespace {

// The number part of an account's file names: the last digit below 10, the last two digits
// otherwise.
std::string accountDigits(int account) {
  // 7 gives "7", 12 gives "12" and 105 gives "05": the tens digit is kept even when it is 0. A
  // negative number takes this first branch, where abs keeps the sign out of the file name.
  if (account < 10) return std::to_string(std::abs(account) % 10);
  const int lastTwo = account % 100;
  return std::string(1, static_cast<char>('0' + lastTwo / 10)) +
         static_cast<char>('0' + lastTwo % 10);
}

}  // namespace

std::string checkFileNameFor(int account) { return "check" + accountDigits(account) + ".dat"; }
std::string namesFileNameFor(int account) { return "group" + accountDigits(account) + ".dat"; }

// Changes only the names to be opened. The open handles stay on the former files until
// openAccountFiles or openCheckingFile compares the names and reopens.
void selectAccountFiles(FileState& files, int account) {
  files.checkFileName = checkFileNameFor(account);
  files.namesFileName = namesFileNameFor(account);
}

void activateAccount(FileState& files, int account) {
  // Forgetting the names (not the handles) makes openAccountFiles close and reopen both.
  files.openNamesFileName.clear();
  // With the name empty the open test fails even for the account that was already active, so its
  // count and header are read from disk again.
  files.openTransactionFileName.clear();
  selectAccountFiles(files, account);
}

// ------------------------------------------------------------------ open files of the session

namespace {

Storage& storageOf(FileState& files) { return *files.storage; }

void closeHandle(FileState& files, std::optional<Storage::Handle>& handle) {
  if (!handle) return;
  const Storage::Handle h = *handle;
  handle.reset();  // forgotten first: a failing close must not leave a dead handle behind
  storageOf(files).close(h);
}

// The name goes before the handle is closed, so a close that raises still leaves the slot marked
// as empty.
void closeNamesFile(FileState& files) {
  files.openNamesFileName.clear();
  closeHandle(files, files.namesHandle);
}

void closeTransactionFile(FileState& files) {
  files.openTransactionFileName.clear();
  closeHandle(files, files.transactionHandle);
}

// Both parts are needed: after activateAccount a handle can be held with its name forgotten, and
// that file must not pass as open.
bool isOpenNamesFile(const FileState& files, std::string_view name) {
  return files.namesHandle && sameFileName(files.openNamesFileName, name);
}

bool isOpenTransactionFile(const FileState& files, std::string_view name) {
  return files.transactionHandle && sameFileName(files.openTransactionFileName, name);
}

// Opens a names file as the open one and loads nameCount from its record 1.
void openNamesFile(FileState& files, std::string_view name) {
  // The former file is closed first, so when the new one cannot be opened the slot is left empty,
  // not holding the old file.
  closeNamesFile(files);
  const Storage::Handle h = storageOf(files).openRecordFile(dataFileName(files, name));
  // Stored before the read, because closeAgain closes through this field.
  files.namesHandle = h;
  files.openNamesFileName = std::string(name);
  // Not left half open when its first record cannot be read; that read's failure is the one
  // reported, so a failing close after it is dropped.
  ScopeExit closeAgain(quietly([&] { closeNamesFile(files); }));
  std::array<uint8_t, kNameRecordSize> first{};
  storageOf(files).readAt(h, 0, first.data(), first.size());
  closeAgain.dismiss();
  // Set only after a successful read; a failed opening leaves the former count in nameCount.
  files.nameCount = unpackNameCount(first.data());
}

// Opens a transaction file as the open one and returns its header record.
std::array<uint8_t, kTransactionRecordSize> openTransactionFile(FileState& files,
                                                                std::string_view name) {
  // The header is returned and not loaded, since callers differ: the checking file takes all its
  // values, the unpaid and investment files only nextRecord.
  closeTransactionFile(files);
  const Storage::Handle h = storageOf(files).openRecordFile(dataFileName(files, name));
  files.transactionHandle = h;
  files.openTransactionFileName = std::string(name);
  // As for the names file: the read's failure is reported, a failing close after it dropped.
  ScopeExit closeAgain(quietly([&] { closeTransactionFile(files); }));
  std::array<uint8_t, kTransactionRecordSize> first{};
  storageOf(files).readAt(h, 0, first.data(), first.size());
  closeAgain.dismiss();
  return first;
}

// The balance, check number, minimum and balanced date keep what the checking file last loaded.
// While another file is in the slot they do not describe it, which is why writeInvestmentHeader
// leaves those fields of the file alone.
void loadNextRecordOnly(FileState& files, const uint8_t* header) {
  files.nextRecord = std::max(int16At(header, hdr::nextRecord), kFirstTransactionRecord);
}

Storage::Handle transactionHandle(const FileState& files) {
  // Raised as a Failure because reading an empty optional would be undefined.
  if (!files.transactionHandle) throw Failure(code::BadFileNumber);
  return *files.transactionHandle;
}

Storage::Handle namesHandle(const FileState& files) {
  if (!files.namesHandle) throw Failure(code::BadFileNumber);
  return *files.namesHandle;
}

// Records count from 1: name record 3, at 20 bytes a record, starts at byte 40. Without the check,
// record 0 would wrap round to a huge unsigned offset.
uint64_t recordOffset(int n, size_t size) {
  if (n < 1) throw Failure(code::BadRecordNumber);
  return static_cast<uint64_t>(n - 1) * size;
}

}  // namespace

void openAccountFiles(FileState& files) {
  // The two files are tested separately, so after a visit to the unpaid file only the checking
  // file is reopened and nameCount stays as it is.
  if (!isOpenNamesFile(files, files.namesFileName)) openNamesFile(files, files.namesFileName);
  openCheckingFile(files);
}

void openCheckingFile(FileState& files) {
  // An open file is not read again, so header values changed in memory but not yet written survive
  // this call.
  if (isOpenTransactionFile(files, files.checkFileName)) return;
  const auto header = openTransactionFile(files, files.checkFileName);
  setHeaderValues(files, unpackFileHeader(header.data()));
}

// Takes the transaction slot from the checking file and replaces nextRecord. A later
// openCheckingFile then finds another name in the slot and reloads the full header.
void openUnpaidFile(FileState& files) {
  if (isOpenTransactionFile(files, kUnpaidFileName)) return;
  const auto header = openTransactionFile(files, kUnpaidFileName);
  loadNextRecordOnly(files, header.data());
}

// Returns early only when both files are open; with just one of them open, both are closed and
// opened afresh so that the pair is loaded together.
void openInvestmentFiles(FileState& files) {
  if (isOpenNamesFile(files, kInvestmentNamesFileName) &&
      isOpenTransactionFile(files, kInvestmentFileName))
    return;
  closeDataFiles(files);
  openNamesFile(files, kInvestmentNamesFileName);
  const auto header = openTransactionFile(files, kInvestmentFileName);
  loadNextRecordOnly(files, header.data());
}

// Leaves the names slot alone, so the account's purchase groups stay open beside the investment
// transactions.
void openInvestmentFile(FileState& files) {
  if (isOpenTransactionFile(files, kInvestmentFileName)) return;
  const auto header = openTransactionFile(files, kInvestmentFileName);
  loadNextRecordOnly(files, header.data());
}

void closeDataFiles(FileState& files) {
  // Both are closed and forgotten even when closing the first one fails; that failure is the
  // one reported, so a second one while it is on its way is dropped.
  ScopeExit closeTheOther(quietly([&] { closeTransactionFile(files); }));
  closeNamesFile(files);
  // Dismissed before the last close, so that close runs once and its own failure reaches the
  // caller instead of being dropped.
  closeTheOther.dismiss();
  closeTransactionFile(files);
}

std::array<uint8_t, kTransactionRecordSize> readTransactionBytes(FileState& files, int n) {
  const Storage::Handle h = transactionHandle(files);
  std::array<uint8_t, kTransactionRecordSize> bytes;
  storageOf(files).readAt(h, recordOffset(n, kTransactionRecordSize), bytes.data(), bytes.size());
  return bytes;
}

// Takes bytes already packed; currentRecord and nextRecord are not touched, and record 1 is the
// header here too.
void writeTransactionBytes(FileState& files, int n, const uint8_t* bytes) {
  const Storage::Handle h = transactionHandle(files);
  storageOf(files).writeAt(h, recordOffset(n, kTransactionRecordSize), bytes,
                           kTransactionRecordSize);
}

// One read for consecutive records. `bytes` needs room for `count` whole records, and `count` must
// not be negative, since the cast to size_t would turn it into a huge length.
void readTransactionRun(FileState& files, int first, int count, uint8_t* bytes) {
  const Storage::Handle h = transactionHandle(files);
  storageOf(files).readAt(h, recordOffset(first, kTransactionRecordSize), bytes,
                          static_cast<size_t>(count) * kTransactionRecordSize);
}

void readTransaction(FileState& files, int n) {
  // Read into a local array first, so a failed read leaves currentRecord as it was.
  const auto bytes = readTransactionBytes(files, n);
  unpackRecordInto(bytes.data(), files.currentRecord);
}

// Overwrites in place and moves neither nextRecord nor the balance; those are for the caller to
// change and write with the header.
void writeTransaction(FileState& files, int n) {
  const Storage::Handle h = transactionHandle(files);
  const uint64_t offset = recordOffset(n, kTransactionRecordSize);
  const auto bytes = packRecord(files.currentRecord);  // may raise 6 before anything is written
  storageOf(files).writeAt(h, offset, bytes.data(), bytes.size());
}

namespace {

// Where the next `count` records go: the room in the count checked first, then what
// writeTransaction checks, in its order.
struct AppendPlace {
  Storage::Handle handle;
  uint64_t offset;
};

AppendPlace appendPlace(const FileState& files, int count) {
  // nextRecord is an int16_t and has to hold the count after the append. For one record 32766
  // still passes and becomes 32767, while 32767 raises Overflow before any write.
  if (files.nextRecord > INT16_MAX - count) throw Failure(code::Overflow);
  return {transactionHandle(files), recordOffset(files.nextRecord, kTransactionRecordSize)};
}

void writeAppended(FileState& files, AppendPlace at, const uint8_t* records, int count) {
  // The byte distance from the first new record to the last. With three records it is two record
  // sizes: the third is written first, which takes the file to its full new length, and the other
  // two follow in a single write. With one record it is 0 and the second write is skipped.
  const size_t last = static_cast<size_t>(count - 1) * kTransactionRecordSize;
  storageOf(files).writeAt(at.handle, at.offset + last, records + last, kTransactionRecordSize);
  if (last > 0) storageOf(files).writeAt(at.handle, at.offset, records, last);
  // Moved only after both writes. If either fails, the bytes that did get out lie past the counted
  // end, and the next append goes over them.
  files.nextRecord = static_cast<int16_t>(files.nextRecord + count);
}

}  // namespace

// The header on disk still has the old count afterwards, so the record is not part of the file
// until a header write follows.
void appendTransaction(FileState& files) {
  const AppendPlace at = appendPlace(files, 1);
  const auto bytes = packRecord(files.currentRecord);  // may raise 6 before anything is written
  writeAppended(files, at, bytes.data(), 1);
}

void appendTransactions(FileState& files, const uint8_t* records, int count) {
  // An empty batch has no last record; writeAppended would compute its position from -1.
  if (count < 1) return;
  writeAppended(files, appendPlace(files, count), records, count);
}

// The counterpart of setHeaderValues: a header field added to one has to be added to the other, or
// a file opened and written back would lose it.
FileHeaderRecord headerValues(const FileState& files) {
  FileHeaderRecord header;
  header.nextRecord = files.nextRecord;
  header.lastCheckNumber = files.lastCheckNumber;
  header.minimumBalance = files.minimumBalance;
  header.lastBalancedDate = files.lastBalancedDate;
  header.balance = files.balance;
  return header;
}

void setHeaderValues(FileState& files, const FileHeaderRecord& header) {
  files.nextRecord = header.nextRecord;
  files.lastCheckNumber = header.lastCheckNumber;
  files.minimumBalance = header.minimumBalance;
  files.lastBalancedDate = header.lastBalancedDate;
  files.balance = header.balance;
}

// Writes all the values in memory over record 1, so they must belong to the file in the slot; only
// openCheckingFile loads the full set.
void writeHeader(FileState& files) {
  const Storage::Handle h = transactionHandle(files);
  const auto bytes = packFileHeader(headerValues(files));
  storageOf(files).writeAt(h, 0, bytes.data(), bytes.size());
}

void updateHeader(FileState& files) {
  const auto bytes = packFileHeader(headerValues(files));
  // The comparison covers the whole record, so a differing format marker or trailer also leads to
  // a write.
  if (readHeader(files) != bytes) {
    storageOf(files).writeAt(transactionHandle(files), 0, bytes.data(), bytes.size());
    return;
  }
  // Unchanged bytes are not written again (which would dirty the file and its times for
  // nothing); the sync still makes whatever the file holds durable, as a write would have.
  storageOf(files).sync(transactionHandle(files));
}

void writeInvestmentHeader(FileState& files) {
  // Read first so that the bytes not replaced below go back as the file had them; the FileState
  // holds only nextRecord of this file.
  auto bytes = readHeader(files);
  putInt16(bytes.data(), hdr::nextRecord, files.nextRecord);
  putInt16(bytes.data(), hdr::formatMarker, kFormatMarker);
  storageOf(files).writeAt(transactionHandle(files), 0, bytes.data(), bytes.size());
}

std::array<uint8_t, kTransactionRecordSize> readHeader(FileState& files) {
  return readTransactionBytes(files, 1);
}

// Gives the full 20 characters with their blanks. The number is not compared with nameCount;
// holdsNameRecord answers that for callers.
std::string readNameRecord(FileState& files, int n) {
  const Storage::Handle h = namesHandle(files);
  std::string name(kNameRecordSize, '\0');
  storageOf(files).readAt(h, recordOffset(n, kNameRecordSize),
                          reinterpret_cast<uint8_t*>(name.data()), name.size());
  return name;
}

// A text of another length is cut or padded, so a shorter name leaves no tail of the former one.
// nameCount does not move; addName does that after this write.
void writeNameRecord(FileState& files, int n, std::string_view text) {
  const Storage::Handle h = namesHandle(files);
  std::array<uint8_t, kNameRecordSize> bytes;
  putText(bytes.data(), FieldSlot{0, kNameRecordSize}, text);
  storageOf(files).writeAt(h, recordOffset(n, kNameRecordSize), bytes.data(), bytes.size());
}

// Stores nameCount as it stands in memory, so the caller sets it first; addName does so and puts
// the old value back if this raises.
void writeNameCount(FileState& files) {
  const Storage::Handle h = namesHandle(files);
  const auto bytes = packNameCount(files.nameCount);
  storageOf(files).writeAt(h, 0, bytes.data(), bytes.size());
}

}  // namespace qb
