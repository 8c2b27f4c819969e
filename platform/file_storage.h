// Storage over directories of the host file system.
//
// A DOS name is read as DOS reads it: "B:CHECK1.DAT" is CHECK1.DAT on drive B, a name without
// a drive is in the current directory. Drives A-F map to the directories given; a drive given
// none is the directory named by its upper-case letter inside the current directory (B: is
// ./B). A drive whose directory does not exist is not ready (71). Any other drive letter, a
// further colon, an empty name, a name of dots alone, or a character no DOS name may hold is a
// bad file name (64), so no name can reach outside its drive's directory. A name may go down
// into folders of its drive ("A:BACKUP\\NAME\\CHECK1.DAT"), each folder a name of the same rules
// and a real directory (a link is refused, never followed).
//
// Names match without regard to case (check1.dat finds CHECK1.DAT); created files get
// upper-case names. Writes go straight to the file and are fsynced before they return; one that
// fails, as a write cut short by a full disk does, first cuts a file it made longer back to the
// length it had, so the file never keeps the front part of a record.
//
// Record reads are served from a per-handle read-ahead block, so reading a file record by
// record costs about as much as reading it in one go; a read as large as the block goes
// straight into the caller's buffer. The program is the only user of its files while it runs;
// writes through any handle of this storage keep the blocks current.
//
// That is made sure of by the data drive's lock: an advisory lock (flock) on QUILLBAY.LCK in
// the directory, which also holds the holder's process id for the message of a program turned
// away. The lock is taken when the program is given the drive (holdDrive) and, should the
// program use another directory for its record or report files since (the failure handler
// falling back to the current drive, a drive made ready later), when it opens one there; it
// is let go when the program moves to another drive or ends, and the system drops it with
// the process, so no stale lock outlives a crash. The lock file itself stays.
//
// A lock that cannot be taken refuses the drive as one held by another program does: a lock
// file that is a directory, a symbolic link (never followed), not a regular file, one this
// user may not write (another user's program may hold it) or may not change (immutable).
// Only a read-only drive, where the lock file cannot be opened for writing or made because the
// file system is read-only or the user may not write the directory, is held without a lock.
// Its files are then opened to be read only, even one that would let this user write it, so
// the program never writes to a drive it holds without a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace qb {

// The failure code for an operating-system error number. `missingMeansPath` tells that ENOENT
// cannot mean a missing file: the path named a directory, or a file was being opened to write or
// created, which only fails that way when its directory (or the target of a dangling link) is
// gone. ENOENT is then a missing path (76), never "file not found" (53), which the failure
// handler passes over in silence.
int failureCodeForErrno(int err, bool missingMeansPath = false);

inline constexpr const char* kDriveLockFileName = "QUILLBAY.LCK";

// Writes `bytes` as the file at the host path `path` (a path of this machine, not a DOS name):
// completely into a temporary file beside it, synced, then renamed over the old file in one
// step, so the old file stays whole until the new one is. A link is followed (the file it points
// to is replaced, the link stays), and a target that is not a plain file (a device, a pipe) is
// written to as it is, never replaced. Raises Failure.
void replaceHostFile(const std::string& path, const std::string& bytes);
// The same for bytes made as they are written: `produce` hands them to the writer it is given,
// piece by piece, into the temporary file. When it throws, the temporary file is removed and
// the old file stays as it was.
using HostFileWriter = std::function<void(std::string_view piece)>;
void replaceHostFile(const std::string& path,
                     const std::function<void(const HostFileWriter&)>& produce);

class DirectoryStorage : public Storage {
 public:
  explicit DirectoryStorage(std::map<char, std::string> driveDirectories,
                            std::string currentDirectory = ".");
  ~DirectoryStorage() override;
  DirectoryStorage(const DirectoryStorage&) = delete;
  DirectoryStorage& operator=(const DirectoryStorage&) = delete;

  Handle openRecordFile(const std::string& dosName) override;
  Handle createOutputFile(const std::string& dosName) override;
  Handle createScratchFile(const std::string& dosName) override;
  void close(Handle h) override;
  void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) override;
  void writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) override;
  void append(Handle h, const std::string& bytes, bool sync) override;
  void truncate(Handle h, uint64_t size) override;
  void sync(Handle h) override;
  uint64_t size(Handle h) override;

  using Storage::readTextFile;
  std::string readTextFile(const std::string& dosName, uint64_t most) override;
  void writeTextFile(const std::string& dosName, const std::string& bytes) override;
  void writeNewFile(const std::string& dosName, const std::string& bytes) override;
  void syncFolder(const std::string& dosName) override;

  bool exists(const std::string& dosName) override;
  void remove(const std::string& dosName) override;
  void rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> fileNames(const std::string& drive) override;
  void makeFolder(const std::string& dosName) override;
  std::vector<FolderEntry> listFolder(const std::string& dosName) override;
  void removeFolder(const std::string& dosName) override;

  HeldDrive holdDrive(const std::string& drive) override;
  // The host directory of the drive held; the current directory before any is.
  std::string heldDirectory() const;

  // Where a DOS name lives: the directory and the host file name it has or would get (the
  // existing file's own spelling when one matches, else the upper-case name). Raises 64 / 71.
  struct HostPath {
    std::string directory;
    std::string fileName;
    bool exists = false;
    bool inFolder = false;  // the name went down into a folder of its drive
  };
  HostPath locate(const std::string& dosName) const;

 private:
  // Leaves the bytes of a vector that grows unset, where std::allocator would zero them: a
  // read-ahead block is filled by the read at once, and a file shorter than the block leaves
  // the rest of it untouched (64 KB zeroed for each empty file opened was a good part of a
  // start).
  template <typename T>
  struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UnsetAllocator<U>;
    };
    template <typename U>
    void construct(U* at) noexcept {
      ::new (static_cast<void*>(at)) U;
    }
  };

  struct OpenFile {
    int fd = -1;
    bool output = false;
    int readOnlyCode = 0;  // failure code for writes when the file could only be opened to read
    uint64_t outputLength = 0;  // of an output file: made empty, then only appended to
    uint64_t device = 0, inode = 0;
    std::vector<uint8_t, UnsetAllocator<uint8_t>> block;  // read-ahead bytes from blockStart
    uint64_t blockStart = 0;
    bool blockValid = false;
    bool blockAtEnd = false;  // the file ends where the block ends
    // An output file holds bytes, or its emptying, that no sync has made durable yet.
    bool unsynced = false;
  };

  // The directory this program holds as its data drive.
  struct HeldDirectory {
    bool held = false;
    std::string directory;
    uint64_t device = 0, inode = 0;
    int lockFd = -1;
    int readOnlyCode = 0;  // held without a lock (read-only): the failure code for writes
  };

  // The entry of `directory` that `name` matches (its own spelling), or the upper-case name.
  static std::pair<std::string, bool> matchIn(const std::string& directory, std::string_view name);
  OpenFile& file(Handle h);
  Handle createOutput(const std::string& dosName, bool syncEntry);
  Handle addFile(OpenFile f);
  void dropBlocksOf(uint64_t device, uint64_t inode);
  void dropAllBlocks();
  // Holds `directory` (see holdDrive); returns its readOnlyCode.
  int holdDirectory(const std::string& directory);

  std::map<char, std::string> drives_;
  std::string current_;
  std::map<Handle, OpenFile> files_;
  Handle nextHandle_ = 1;
  HeldDirectory held_;
};

}  // namespace qb
