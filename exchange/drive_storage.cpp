// The tools' drive as a Storage that only reads.
#include "exchange/drive_storage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/files/textfile.h"
#include "platform/failure.h"

namespace qb {
namespace {

// Serves record and text reads from file contents held in memory and answers writing calls with a
// WriteProtected failure. The constructor copies the drive's files into a map keyed by lower-case
// name, which find searches for both record files and text files. A handle is an index into
// handles_, whose pointers lead into that map or to the shared empty string, so files_ must not
// lose or replace entries while handles are open. Calls that take a handle to read go through
// open, which rejects bad or closed ones.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Being noreturn lets createOutputFile, which must give back a Handle, end with this call and no
// return statement.
[[noreturn]] void refuseToWrite() { throw Failure(code::WriteProtected); }

}  // namespace

DriveFilesStorage::DriveFilesStorage(const DriveFiles& files) : drive_(files.drive) {
  const auto keep = [&](const std::string& name, const std::string& bytes) {
    // Both maps take the same key, so names differing only in case share one entry and the later
    // one wins.
    files_[lowerCase(name)] = bytes;
    names_[lowerCase(name)] = name;
  };
  if (files.accountNames) keep(std::string(kAccountNamesFileName), files.accountNames->bytes);
  for (const auto& entry : files.checking) keep(entry.second.name, entry.second.bytes);
  for (const auto& entry : files.purchaseGroups) keep(entry.second.name, entry.second.bytes);
  if (files.bills) keep(files.bills->name, files.bills->bytes);
  if (files.investments) keep(files.investments->name, files.investments->bytes);
  if (files.investmentAccounts)
    keep(files.investmentAccounts->name, files.investmentAccounts->bytes);
}

const std::string* DriveFilesStorage::find(const std::string& dosName) const {
  // A name without a drive matches only when drive_ is empty too. With drive_ "B:", "b:Unpaid.dat"
  // splits into "b:" and the key "unpaid.dat", while plain "unpaid.dat" finds nothing.
  const bool onDrive = dosName.size() >= 2 && dosName[1] == ':';
  const std::string drive = onDrive ? lowerCase(dosName.substr(0, 2)) : std::string();
  if (drive != lowerCase(drive_)) return nullptr;
  const auto at = files_.find(lowerCase(onDrive ? dosName.substr(2) : dosName));
  return at == files_.end() ? nullptr : &at->second;
}

const std::string& DriveFilesStorage::open(Handle h) const {
  if (h < 0 || static_cast<size_t>(h) >= handles_.size() ||
      handles_[static_cast<size_t>(h)] == nullptr) {
    throw Failure(code::BadFileNumber);
  }
  return *handles_[static_cast<size_t>(h)];
}

Storage::Handle DriveFilesStorage::openRecordFile(const std::string& dosName) {
  const std::string* bytes = find(dosName);
  // A missing file gets a valid handle of size 0, yet exists still says false for it. Slots are
  // only added, so a closed handle's number is not given out again.
  handles_.push_back(bytes != nullptr ? bytes : &empty_);
  return static_cast<Handle>(handles_.size() - 1);
}

Storage::Handle DriveFilesStorage::createOutputFile(const std::string&) { refuseToWrite(); }

void DriveFilesStorage::close(Handle h) {
  // Called for its check alone: closing a handle twice raises BadFileNumber.
  open(h);
  handles_[static_cast<size_t>(h)] = nullptr;
}

void DriveFilesStorage::readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) {
  const std::string& bytes = open(h);
  // Zeroing first covers whatever the file cannot fill: 46 bytes asked at offset 100 of a 120-byte
  // file give 20 bytes and 26 zeros. The offset test must precede the subtraction, which would
  // wrap around.
  std::memset(buffer, 0, n);
  if (offset >= bytes.size()) return;
  const size_t count = std::min<uint64_t>(n, bytes.size() - offset);
  std::memcpy(buffer, bytes.data() + offset, count);
}

void DriveFilesStorage::writeAt(Handle, uint64_t, const uint8_t*, size_t) { refuseToWrite(); }
void DriveFilesStorage::append(Handle, const std::string&, bool) { refuseToWrite(); }
void DriveFilesStorage::truncate(Handle, uint64_t) { refuseToWrite(); }
void DriveFilesStorage::sync(Handle h) { open(h); }
uint64_t DriveFilesStorage::size(Handle h) { return open(h).size(); }

std::string DriveFilesStorage::readTextFile(const std::string& dosName, uint64_t most) {
  const std::string* bytes = find(dosName);
  if (bytes == nullptr) throw Failure(code::FileNotFound);
  // A file of exactly `most` bytes is still accepted.
  if (bytes->size() > most)
    throw FileRefused("larger than " + std::to_string(most) + " bytes", true);
  return *bytes;
}

void DriveFilesStorage::writeTextFile(const std::string&, const std::string&) { refuseToWrite(); }
void DriveFilesStorage::writeNewFile(const std::string&, const std::string&) { refuseToWrite(); }
void DriveFilesStorage::syncFolder(const std::string&) { refuseToWrite(); }
bool DriveFilesStorage::exists(const std::string& dosName) { return find(dosName) != nullptr; }
void DriveFilesStorage::remove(const std::string&) { refuseToWrite(); }
void DriveFilesStorage::rename(const std::string&, const std::string&) { refuseToWrite(); }
void DriveFilesStorage::makeFolder(const std::string&) { refuseToWrite(); }
void DriveFilesStorage::removeFolder(const std::string&) { refuseToWrite(); }
// The drive's files are all it holds: it has no folders.
std::vector<Storage::FolderEntry> DriveFilesStorage::listFolder(const std::string&) {
  throw Failure(code::PathNotFound);
}

std::vector<std::string> DriveFilesStorage::fileNames(const std::string& drive) {
  if (lowerCase(drive) != lowerCase(drive_)) throw Failure(code::DiskNotReady);
  std::vector<std::string> names;
  for (const auto& entry : names_) names.push_back(entry.second);
  // The map runs in lower-case order; sorting the real spellings puts capitals before small
  // letters.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qb
