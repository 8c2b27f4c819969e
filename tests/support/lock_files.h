// The ways a data drive's lock file can be unusable, and the read-only drives, made for real in
// a directory for as long as an UnusableLockFile lives, then undone so the directory can be
// removed. Tests of the storage, the start-up and the import run the same table.
//
// Some cases cannot be made everywhere: permissions do not stop root, an immutable file needs
// root and a file system that has the flag, a read-only mount needs a mount namespace of its
// own. Such a case says why in `unavailable`, for the test to skip with.
#pragma once

#include <map>
#include <ostream>
#include <string>

namespace qb::test {

struct LockFileCase {
  enum Kind {
    Directory,          // QUILLBAY.LCK is a directory
    SymlinkToFile,      // a symbolic link to a file beside it
    DanglingSymlink,    // a symbolic link to nothing
    NotWritable,        // a file this user may not write
    Immutable,          // a file no one may change (chattr +i)
    ReadOnlyDirectory,  // no lock file, in a directory this user may not write
    ReadOnlyMount,      // no lock file, on a read-only mount
  } kind;
  const char* name;
  // Why the lock file cannot be used, as the refusal ends; "" for a read-only drive, which the
  // program uses without a lock.
  const char* reason;
  bool readOnlyDrive() const { return *reason == '\0'; }
};

inline constexpr LockFileCase kLockFileCases[] = {
    {LockFileCase::Directory, "Directory", "it is a directory"},
    {LockFileCase::SymlinkToFile, "SymlinkToFile", "it is a symbolic link"},
    {LockFileCase::DanglingSymlink, "DanglingSymlink", "it is a symbolic link"},
    {LockFileCase::NotWritable, "NotWritable", "this user may not write it"},
    {LockFileCase::Immutable, "Immutable", "it may not be changed"},
    {LockFileCase::ReadOnlyDirectory, "ReadOnlyDirectory", ""},
    {LockFileCase::ReadOnlyMount, "ReadOnlyMount", ""},
};

// For the names of parameterised tests and their failure messages.
inline std::ostream& operator<<(std::ostream& out, const LockFileCase& c) { return out << c.name; }

class UnusableLockFile {
 public:
  // Makes the case in `directory`, which exists.
  UnusableLockFile(const LockFileCase& c, std::string directory);
  ~UnusableLockFile();
  UnusableLockFile(const UnusableLockFile&) = delete;
  UnusableLockFile& operator=(const UnusableLockFile&) = delete;

  std::string unavailable;  // why the case cannot be made here; "" when it is made

 private:
  LockFileCase::Kind kind_;
  std::string directory_;
  bool made_ = false;
};

// Every entry below `directory`: a file's bytes, "-> target" for a symbolic link, "/" for a
// directory. Shows that nothing there was made, changed or followed.
std::map<std::string, std::string> directoryContents(const std::string& directory);

}  // namespace qb::test
