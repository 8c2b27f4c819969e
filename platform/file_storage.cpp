#include "platform/file_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace qb {

namespace {

// The least readAt fetches on a miss: with 128-byte records read in order, one pread serves 512 of
// them.
constexpr size_t kReadAheadBytes = 64 * 1024;
// Both slashes and the colon are in this set, so a name that passes cannot lead out of the
// directory it is looked up in.
constexpr std::string_view kBadNameCharacters = " \"*+,/;<=>?[\\]|:";
constexpr std::string_view kTemporarySuffix = ".$$$";

// Reads errno, so it has to come straight after the failed call, before a close or unlink can
// change it.
[[noreturn]] void raiseErrno(bool missingMeansPath = false) {
  throw Failure(failureCodeForErrno(errno, missingMeansPath));
}

// Only a-z change, whatever the locale; bytes from 128 up must match exactly.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string upperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = upper(c);
  return out;
}

// An empty directory gives the bare name, and a slash is added only where none is there: "C" and
// "C/" both give "C/X".
std::string joinPath(const std::string& directory, std::string_view name) {
  std::string out = directory;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

// Expects the name with its drive prefix already removed. Names made of dots alone are refused,
// which rules out "." and "..".
void validateName(std::string_view name) {
  if (name.empty()) throw Failure(code::BadFileName);
  if (name.find_first_not_of('.') == std::string_view::npos) throw Failure(code::BadFileName);
  for (char c : name) {
    // As a signed char, a byte from 128 up would be negative and be refused as a control
    // character.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || kBadNameCharacters.find(c) != std::string_view::npos)
      throw Failure(code::BadFileName);
  }
}

// Makes a created, removed or renamed entry durable. Some file systems refuse to sync a
// directory; the entry itself has then been made all the same.
void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes at the descriptor's own position. A short write is not an error: the loop goes on with
// the rest, and a call interrupted by a signal is repeated.
void writeAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      raiseErrno();
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

// Leaves the descriptor's position alone. When it throws, the first part of the data may already
// be in the file, which is why writeAt then drops the read-ahead blocks.
void writeAllAt(int fd, uint64_t offset, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      raiseErrno();
    }
    data += w;
    offset += static_cast<uint64_t>(w);
    n -= static_cast<size_t>(w);
  }
}

// Reads up to n bytes at offset; fewer only at the end of the file.
size_t readUpTo(int fd, uint64_t offset, uint8_t* data, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      raiseErrno();
    }
    // Only a read of 0 bytes means the end; a short read just goes round again. Callers depend on
    // this: a result below n proves that the end was reached.
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

void syncFile(int fd) {
  if (::fsync(fd) != 0) raiseErrno();
}

uint64_t lengthOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) raiseErrno();
  return static_cast<uint64_t>(st.st_size);
}

// After a failed write: a file the write made longer than `length` is cut back to it and the cut
// synced, so no part of what was written past its old end stays. The write's own failure is the
// one raised; should the cut fail as well, the file is left as the write left it.
void putBackLength(int fd, uint64_t length) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) <= length) return;
  if (::ftruncate(fd, static_cast<off_t>(length)) == 0) ::fsync(fd);
}

// The process id a lock holder wrote into its lock file; 0 when there is none to read.
long lockHolder(int fd) {
  char text[24] = {};
  // One byte less than the zeroed buffer is read, so the text stays terminated for strtol, which
  // stops at the newline: "1234\n" gives 1234.
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? pid : 0;
}

// A directory or file as a refusal names it: whole from the root, so that "." or "./A" tells
// the user where to look.
std::string shownPath(const std::string& path) {
  std::error_code ignored;
  std::string shown = std::filesystem::absolute(path, ignored).lexically_normal().string();
  if (shown.empty()) return path;
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

std::string unusableLockFile(const std::string& path, const std::string& why) {
  return "the lock file '" + shownPath(path) + "' cannot be used: " + why;
}

std::string errorText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// The refusal for a lock file that could not be opened for writing nor made, `err` being why;
// "" when that only says the drive is read-only: a read-only file system, or a directory
// this user may not make a file in.
std::string lockFileRefusal(int err, const std::string& path) {
  if (err == EROFS) return "";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    return err == EACCES ? "" : unusableLockFile(path, "it cannot be made: " + errorText(err));
  }
  if (S_ISLNK(st.st_mode)) return unusableLockFile(path, "it is a symbolic link");
  if (S_ISDIR(st.st_mode)) return unusableLockFile(path, "it is a directory");
  // Another user's file: a program of theirs may hold it.
  if (err == EACCES) return unusableLockFile(path, "this user may not write it");
  if (err == EPERM) return unusableLockFile(path, "it may not be changed");
  return unusableLockFile(path, errorText(err));
}

// Takes the lock on the opened lock file and writes this program's process id into it; closes
// the file and raises DriveRefused when the lock cannot be had.
void lockDrive(int fd, const std::string& path, const std::string& directory) {
  struct stat st {};
  std::string refusal;
  if (::fstat(fd, &st) != 0) {
    refusal = unusableLockFile(path, errorText(errno));
  } else if (!S_ISREG(st.st_mode)) {
    refusal = unusableLockFile(path, "it is not a regular file");
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      const long holder = lockHolder(fd);
      ::close(fd);
      throw DriveInUse(shownPath(directory), holder);
    }
    refusal = unusableLockFile(path, "it cannot be locked: " + errorText(err));
  }
  if (!refusal.empty()) {
    ::close(fd);
    throw DriveRefused(refusal);
  }
  // The holder's number over the old one, then the file cut to its length: cutting a file to
  // nothing first would have the file system flush it when it is closed, on every start.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(pid.size()));
  }
}

// Writes what `produce` gives into `fd`, the new file at `path`, syncs and closes it; on any
// failure the file is closed and removed, so that no part of it is left.
void writeWholeFile(int fd, const std::string& path,
                    const std::function<void(const HostFileWriter&)>& produce) {
  try {
    produce([fd](std::string_view piece) {
      writeAll(fd, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
    });
    syncFile(fd);
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  ::close(fd);
}

// Writes the new file completely beside the old one, syncs it, then renames it over the old.
void replaceFile(const std::string& directory, const std::string& path,
                 const std::function<void(const HostFileWriter&)>& produce) {
  const std::string temporary = path + std::string(kTemporarySuffix);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) raiseErrno(true);
  writeWholeFile(fd, temporary, produce);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    throw Failure(failureCodeForErrno(err));
  }
  syncDirectory(directory);
}

void replaceFile(const std::string& directory, const std::string& path, const std::string& bytes) {
  replaceFile(directory, path, [&bytes](const HostFileWriter& write) { write(bytes); });
}

}  // namespace

// An errno without a case of its own becomes 57, so there is a code for any value. ENOENT is
// ambiguous: where the call could have created the file, only its directory can be missing, and
// such callers pass missingMeansPath to get 76 instead of 53.
int failureCodeForErrno(int err, bool missingMeansPath) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return code::DiskFull;
    case EROFS:
      return code::WriteProtected;
    case EACCES:
    case EPERM:
    case EISDIR:  // a name that is a directory is no file to open
      return code::PathFileAccess;
    case ENOENT:
      return missingMeansPath ? code::PathNotFound : code::FileNotFound;
    case ENOTDIR:
      return code::PathNotFound;
    case EMFILE:
    case ENFILE:
      return code::TooManyFiles;
    case EIO:
      return code::DeviceIoError;
    case ENAMETOOLONG:
      return code::BadFileName;
    default:
      return code::DeviceIoError;
  }
}

DirectoryStorage::DirectoryStorage(std::map<char, std::string> driveDirectories,
                                   std::string currentDirectory)
    : current_(std::move(currentDirectory)) {
  // Letters are stored in upper case because locate looks them up that way. If both 'C' and 'c'
  // are given, 'c' comes later in the map and wins.
  for (auto& [letter, directory] : driveDirectories) drives_[upper(letter)] = directory;
  if (current_.empty()) current_ = ".";
}

DirectoryStorage::~DirectoryStorage() {
  for (auto& [handle, f] : files_) ::close(f.fd);
  if (held_.lockFd >= 0) ::close(held_.lockFd);  // lets go of the data drive
}

DirectoryStorage::HostPath DirectoryStorage::locate(const std::string& dosName) const {
  std::string_view rest = dosName;
  HostPath where;
  bool onDrive = false;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = upper(rest[0]);
    if (letter < 'A' || letter > 'F') throw Failure(code::BadFileName);
    const auto it = drives_.find(letter);
    where.directory = it != drives_.end() ? it->second : joinPath(current_, std::string(1, letter));
    rest.remove_prefix(2);
    onDrive = true;
  } else {
    where.directory = current_;
  }
  // Each folder on the way is checked as a name of its own, so ".." or "" cannot be one.
  std::vector<std::string_view> folders;
  for (size_t slash = rest.find('\\'); slash != std::string_view::npos; slash = rest.find('\\')) {
    folders.push_back(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  for (std::string_view folder : folders) validateName(folder);
  validateName(rest);

  if (onDrive) {
    struct stat st {};
    if (::stat(where.directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw Failure(code::DiskNotReady);
  }
  for (std::string_view folder : folders) {
    const auto [name, found] = matchIn(where.directory, folder);
    if (!found) throw Failure(code::PathNotFound);
    const std::string path = joinPath(where.directory, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) raiseErrno(true);
    if (!S_ISDIR(st.st_mode)) throw Failure(code::PathFileAccess);  // a link is never followed
    where.directory = path;
    where.inFolder = true;
  }
  const auto [name, found] = matchIn(where.directory, rest);
  where.fileName = name;
  where.exists = found;
  return where;
}

std::pair<std::string, bool> DirectoryStorage::matchIn(const std::string& directory,
                                                       std::string_view name) {
  // The exact spelling wins; among other spellings the same file is always picked, the first
  // in byte order, which is the one in capitals where there is one (as DOS wrote its names).
  // Those two are looked for by name before the directory is read.
  struct stat st {};
  if (::lstat(joinPath(directory, name).c_str(), &st) == 0) return {std::string(name), true};
  if (std::string capitals = upperName(name);
      ::lstat(joinPath(directory, capitals).c_str(), &st) == 0)
    return {std::move(capitals), true};
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) raiseErrno(true);
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (!sameIgnoringCase(candidate, name)) continue;
    if (candidate == name) {
      ::closedir(dir);
      return {std::string(name), true};
    }
    if (best.empty() || candidate < best) best = std::string(candidate);
  }
  ::closedir(dir);
  if (!best.empty()) return {best, true};
  return {upperName(name), false};
}

DirectoryStorage::OpenFile& DirectoryStorage::file(Handle h) {
  const auto it = files_.find(h);
  if (it == files_.end()) throw Failure(code::BadFileNumber);
  return it->second;
}

// Device and inode identify the file whatever name it was opened by, so writeAt can find the other
// handles on it. Handle numbers count upward, so a closed one fails with 52 instead of reaching a
// later file.
Storage::Handle DirectoryStorage::addFile(OpenFile f) {
  struct stat st {};
  if (::fstat(f.fd, &st) == 0) {
    f.device = st.st_dev;
    f.inode = st.st_ino;
  }
  const Handle h = nextHandle_++;
  files_.emplace(h, std::move(f));
  return h;
}

void DirectoryStorage::dropBlocksOf(uint64_t device, uint64_t inode) {
  for (auto& [handle, f] : files_)
    if (f.device == device && f.inode == inode) f.blockValid = false;
}

void DirectoryStorage::dropAllBlocks() {
  for (auto& [handle, f] : files_) f.blockValid = false;
}

std::vector<std::string> DirectoryStorage::fileNames(const std::string& drive) {
  // The drive's directory as a name on it finds it (a drive not ready raises 71).
  const std::string directory = locate(drive + kDriveLockFileName).directory;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) raiseErrno(true);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    try {
      validateName(name);
    } catch (const Failure&) {
      continue;  // no DOS name reaches it
    }
    struct stat st {};
    if (::lstat(joinPath(directory, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

Storage::HeldDrive DirectoryStorage::holdDrive(const std::string& drive) {
  std::string directory;
  try {
    directory = locate(drive + kDriveLockFileName).directory;
  } catch (const Failure&) {
    return {};  // a drive not ready or no drive at all: its files fail on their own
  }
  const bool readOnly = holdDirectory(directory) != 0;
  return {shownPath(directory), readOnly};
}

std::string DirectoryStorage::heldDirectory() const {
  return held_.held ? held_.directory : current_;
}

int DirectoryStorage::holdDirectory(const std::string& directory) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0) return 0;  // nothing there to hold
  const auto device = static_cast<uint64_t>(st.st_dev), inode = static_cast<uint64_t>(st.st_ino);
  if (held_.held && held_.device == device && held_.inode == inode) return held_.readOnlyCode;

  HeldDirectory next{true, directory, device, inode, -1, 0};
  const std::string path = joinPath(directory, kDriveLockFileName);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    lockDrive(fd, path, directory);
    next.lockFd = fd;
  } else {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return 0;  // the directory has gone: nothing to hold
    const std::string refusal = lockFileRefusal(err, path);
    if (!refusal.empty()) throw DriveRefused(refusal);
    next.readOnlyCode = failureCodeForErrno(err);
  }
  if (held_.lockFd >= 0) ::close(held_.lockFd);
  held_ = std::move(next);
  return held_.readOnlyCode;
}

Storage::Handle DirectoryStorage::openRecordFile(const std::string& dosName) {
  const HostPath where = locate(dosName);
  const int readOnlyDrive = holdDirectory(where.directory);
  const std::string path = joinPath(where.directory, where.fileName);
  OpenFile f;
  if (readOnlyDrive == 0) {
    f.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (where.exists ? 0 : O_CREAT), 0666);
    // A write-protected file can still be read; its writes fail with the same code.
    if (f.fd < 0 && where.exists && (errno == EROFS || errno == EACCES || errno == EPERM))
      f.readOnlyCode = failureCodeForErrno(errno);
  } else {
    // A drive held without a lock is read, never written, whatever its files would allow.
    if (!where.exists) throw Failure(readOnlyDrive);
    f.readOnlyCode = readOnlyDrive;
  }
  if (f.readOnlyCode != 0) f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Opened to be written, a record file is never simply missing: its directory is.
  if (f.fd < 0) raiseErrno(true);
  if (!where.exists) syncDirectory(where.directory);
  return addFile(std::move(f));
}

Storage::Handle DirectoryStorage::createOutputFile(const std::string& dosName) {
  return createOutput(dosName, true);
}

Storage::Handle DirectoryStorage::createScratchFile(const std::string& dosName) {
  return createOutput(dosName, false);
}

Storage::Handle DirectoryStorage::createOutput(const std::string& dosName, bool syncEntry) {
  const HostPath where = locate(dosName);
  const int readOnlyDrive = holdDirectory(where.directory);
  if (readOnlyDrive != 0) throw Failure(readOnlyDrive);
  const std::string path = joinPath(where.directory, where.fileName);
  OpenFile f;
  f.output = true;
  f.unsynced = true;
  // A file that is there already is emptied where it stands: its entry in the directory is the
  // old one, and only a new entry wants the directory synced.
  bool created = !where.exists;
  f.fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (created ? O_CREAT : 0), 0666);
  if (f.fd < 0 && !created && errno == ENOENT) {  // gone since it was found
    created = true;
    f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (f.fd < 0) raiseErrno(true);
  if (syncEntry && created) syncDirectory(where.directory);
  dropAllBlocks();  // an open record file of the same name has just been emptied
  return addFile(std::move(f));
}

void DirectoryStorage::close(Handle h) {
  const auto it = files_.find(h);
  if (it == files_.end()) throw Failure(code::BadFileNumber);
  const OpenFile f = std::move(it->second);
  files_.erase(it);
  int syncError = 0;
  // An output file synced since its last byte has nothing a sync here would make durable.
  if (f.output && f.unsynced && ::fsync(f.fd) != 0) syncError = errno;
  ::close(f.fd);
  if (syncError != 0) throw Failure(failureCodeForErrno(syncError));
}

void DirectoryStorage::readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) {
  OpenFile& f = file(h);
  if (f.output) throw Failure(code::BadFileMode);
  if (n == 0) return;
  const auto inBlock = [&] {
    if (!f.blockValid || offset < f.blockStart) return false;
    return f.blockAtEnd || offset + n <= f.blockStart + f.block.size();
  };
  if (!inBlock() && n >= kReadAheadBytes) {
    // A read of a block or more (a report's scan) goes straight into the caller's buffer, and
    // the block stays as it was: the bytes are copied once, not read into the block first.
    const size_t got = readUpTo(f.fd, offset, buffer, n);
    std::memset(buffer + got, 0, n - got);
    return;
  }
  if (!inBlock()) {
    f.blockValid = false;
    f.block.resize(kReadAheadBytes);
    const size_t got = readUpTo(f.fd, offset, f.block.data(), f.block.size());
    f.blockAtEnd = got < f.block.size();
    f.block.resize(got);
    f.blockStart = offset;
    f.blockValid = true;
  }
  const uint64_t relative = offset - f.blockStart;
  size_t available = 0;
  if (relative < f.block.size()) available = std::min<uint64_t>(n, f.block.size() - relative);
  if (available > 0) std::memcpy(buffer, f.block.data() + relative, available);
  std::memset(buffer + available, 0, n - available);
}

void DirectoryStorage::writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) {
  OpenFile& f = file(h);
  if (f.output) throw Failure(code::BadFileMode);
  if (f.readOnlyCode != 0) throw Failure(f.readOnlyCode);
  const uint64_t device = f.device, inode = f.inode;
  const uint64_t length = lengthOf(f.fd);
  try {
    writeAllAt(f.fd, offset, buffer, n);
    syncFile(f.fd);
  } catch (...) {
    putBackLength(f.fd, length);
    // Bytes inside the old end may have changed: the blocks are read again.
    dropBlocksOf(device, inode);
    throw;
  }
  // Keep every read-ahead block of this file current: patch one that holds the bytes, drop
  // one that the write overlaps only in part or that ends at the (now moved) end of the file.
  for (auto& [handle, other] : files_) {
    if (!other.blockValid || other.device != device || other.inode != inode) continue;
    const uint64_t blockEnd = other.blockStart + other.block.size();
    if (offset >= other.blockStart && offset + n <= blockEnd) {
      std::memcpy(other.block.data() + (offset - other.blockStart), buffer, n);
    } else if ((offset < blockEnd && offset + n > other.blockStart) ||
               (other.blockAtEnd && offset + n > blockEnd)) {
      other.blockValid = false;
    }
  }
}

void DirectoryStorage::append(Handle h, const std::string& bytes, bool sync) {
  OpenFile& f = file(h);
  if (!f.output) throw Failure(code::BadFileMode);
  // An output file is only ever appended to, through this handle: its length is where the
  // next bytes go, and kept here rather than asked of the system before every piece.
  const uint64_t length = f.outputLength;
  if (!bytes.empty()) f.unsynced = true;
  try {
    writeAll(f.fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (sync && f.unsynced) {  // synced already since its last byte: nothing more to make durable
      syncFile(f.fd);
      f.unsynced = false;
    }
    f.outputLength = length + bytes.size();
  } catch (...) {
    putBackLength(f.fd, length);
    ::lseek(f.fd, static_cast<off_t>(length), SEEK_SET);
    throw;
  }
}

void DirectoryStorage::truncate(Handle h, uint64_t size) {
  OpenFile& f = file(h);
  if (f.output) throw Failure(code::BadFileMode);
  if (f.readOnlyCode != 0) throw Failure(f.readOnlyCode);
  // Whatever happens, no block of the file may show bytes it no longer has.
  dropBlocksOf(f.device, f.inode);
  if (::ftruncate(f.fd, static_cast<off_t>(size)) != 0) raiseErrno();
  syncFile(f.fd);
}

void DirectoryStorage::sync(Handle h) {
  OpenFile& f = file(h);
  syncFile(f.fd);
  f.unsynced = false;
}

uint64_t DirectoryStorage::size(Handle h) {
  OpenFile& f = file(h);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) raiseErrno();
  return static_cast<uint64_t>(st.st_size);
}

std::string DirectoryStorage::readTextFile(const std::string& dosName, uint64_t most) {
  const HostPath where = locate(dosName);
  if (!where.exists) throw Failure(code::FileNotFound);
  const std::string path = joinPath(where.directory, where.fileName);
  // Without waiting, so that a named pipe no program writes to is refused at once; a file of a
  // folder is never opened through a link.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (where.inFolder ? O_NOFOLLOW : 0));
  if (fd < 0) raiseErrno();
  std::string out;
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) raiseErrno();
    if (!S_ISREG(st.st_mode)) {
      throw FileRefused("not a regular file (a device, a pipe or a socket)", false);
    }
    const FileRefused tooLarge("larger than " + std::to_string(most) + " bytes", true);
    if (static_cast<uint64_t>(st.st_size) > most) throw tooLarge;
    // Read through a buffer and appended, so that the text is written once and not zero-filled
    // first; on past the size the file had in case it grew meanwhile, but never past `most`.
    out.reserve(static_cast<size_t>(st.st_size));
    std::vector<uint8_t> buffer(std::clamp<size_t>(out.capacity() + 1, 4096, 256 * 1024));
    for (;;) {
      const uint64_t room = most - std::min<uint64_t>(most, out.size());
      // One byte past the room left, to tell a file of exactly `most` bytes from a longer one.
      const size_t want = room < buffer.size() ? static_cast<size_t>(room) + 1 : buffer.size();
      const size_t got = readUpTo(fd, out.size(), buffer.data(), want);
      if (got > room) throw tooLarge;
      out.append(reinterpret_cast<const char*>(buffer.data()), got);
      if (got < want) break;
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return out;
}

void DirectoryStorage::writeTextFile(const std::string& dosName, const std::string& bytes) {
  const HostPath where = locate(dosName);
  // locate returns the spelling already on disk, so the rename replaces that file instead of
  // adding a second one that differs only in case.
  replaceFile(where.directory, joinPath(where.directory, where.fileName), bytes);
}

void DirectoryStorage::writeNewFile(const std::string& dosName, const std::string& bytes) {
  const HostPath where = locate(dosName);
  if (where.exists) throw Failure(code::PathFileAccess);
  const std::string path = joinPath(where.directory, where.fileName);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) raiseErrno(true);
  writeWholeFile(fd, path, [&bytes](const HostFileWriter& write) { write(bytes); });
}

void DirectoryStorage::syncFolder(const std::string& dosName) {
  const HostPath where = locate(dosName);
  if (!where.exists) throw Failure(code::PathNotFound);
  syncDirectory(joinPath(where.directory, where.fileName));
}

void replaceHostFile(const std::string& path, const std::string& bytes) {
  replaceHostFile(path, [&bytes](const HostFileWriter& write) { write(bytes); });
}

void replaceHostFile(const std::string& path,
                     const std::function<void(const HostFileWriter&)>& produce) {
  // A name that is a link stands for the file it points to: that file is replaced and the link
  // stays. A target that is not a plain file (a terminal, a pipe, /dev/null, /dev/stdout) is
  // written to as it is: replacing it would put a plain file in place of a device.
  std::string target = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
      target = resolved;
      std::free(resolved);
    }
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) raiseErrno();
    try {
      produce([fd](std::string_view piece) {
        writeAll(fd, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
      });
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    return;
  }
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  replaceFile(directory, target, produce);
}

// A bad name or a drive that is not ready still throws; false means only that no such file was
// found.
bool DirectoryStorage::exists(const std::string& dosName) { return locate(dosName).exists; }

void DirectoryStorage::remove(const std::string& dosName) {
  const HostPath where = locate(dosName);
  if (!where.exists) throw Failure(code::FileNotFound);
  if (::unlink(joinPath(where.directory, where.fileName).c_str()) != 0) raiseErrno();
  syncDirectory(where.directory);
}

void DirectoryStorage::rename(const std::string& from, const std::string& to) {
  const HostPath source = locate(from);
  if (!source.exists) throw Failure(code::FileNotFound);
  const HostPath target = locate(to);
  const std::string sourcePath = joinPath(source.directory, source.fileName);
  const std::string targetPath = joinPath(target.directory, target.fileName);
  // Changing only the case of a file's name ends here when no other spelling exists: locate finds
  // the source itself as the target.
  if (sourcePath == targetPath) return;
  if (::rename(sourcePath.c_str(), targetPath.c_str()) != 0) raiseErrno();
  syncDirectory(target.directory);
  // A move between directories changes an entry in both, so both are synced.
  if (target.directory != source.directory) syncDirectory(source.directory);
}

void DirectoryStorage::makeFolder(const std::string& dosName) {
  const HostPath where = locate(dosName);
  if (where.exists) throw Failure(code::PathFileAccess);
  if (::mkdir(joinPath(where.directory, where.fileName).c_str(), 0777) != 0) raiseErrno(true);
  syncDirectory(where.directory);
}

std::vector<Storage::FolderEntry> DirectoryStorage::listFolder(const std::string& dosName) {
  const HostPath where = locate(dosName);
  if (!where.exists) throw Failure(code::PathNotFound);
  const std::string path = joinPath(where.directory, where.fileName);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) raiseErrno(true);
  if (!S_ISDIR(st.st_mode)) throw Failure(code::PathFileAccess);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) raiseErrno(true);
  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry e;
    e.name = name;
    struct stat es {};
    if (::lstat(joinPath(path, name).c_str(), &es) == 0) {
      if (S_ISREG(es.st_mode)) {
        e.type = FolderEntry::Type::File;
        e.size = static_cast<uint64_t>(es.st_size);
      } else if (S_ISDIR(es.st_mode)) {
        e.type = FolderEntry::Type::Folder;
      }
    }
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
  return entries;
}

void DirectoryStorage::removeFolder(const std::string& dosName) {
  const HostPath where = locate(dosName);
  if (!where.exists) throw Failure(code::PathNotFound);
  if (::rmdir(joinPath(where.directory, where.fileName).c_str()) != 0) raiseErrno();
  syncDirectory(where.directory);
}

}  // namespace qb
