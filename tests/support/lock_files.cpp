/*
 * Puts a directory into one of the states in which a lock file cannot be used, then lifts what
 * would keep that directory from being removed. Constructor and destructor switch on the same
 * kind_, so a state that blocks removal needs a branch in both. The helpers return an empty string
 * on success and a reason otherwise; it becomes `unavailable`, and made_ remembers whether a flag
 * or mount is there to undo. directoryContents stands apart, as a snapshot to compare.
 */
#include "tests/support/lock_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/file_storage.h"
#include "tests/support/small_disk.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Reads errno when called, so it must come before any close or unmount that could overwrite the
// cause.
std::string because(const std::string& what) { return what + ": " + std::strerror(errno); }

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Permissions stop this process only when it is not root (or has no way past them).
std::string unlessPermissionsHold(const std::string& path) {
  // AT_EACCESS asks for the effective ids, the ones an open would be judged by.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
    return "permissions do not stop this user's writes (running as root)";
  return "";
}

std::string setImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return because("cannot open " + path);
  int flags = 0;
  std::string failed;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    failed = because("the file system keeps no file flags");
  } else {
    // Only the one bit changes, so the file's other flags survive: 0x80000 becomes 0x80010, and
    // 0x80000 again when it is taken off.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
      failed = because("cannot make a file immutable (needs root)");
  }
  ::close(fd);
  return failed;
}

// The directory mounted over itself read-only, in a mount namespace of this process's own.
std::string mountReadOnly(const std::string& directory) {
  if (std::string why = ownMountNamespace(); !why.empty()) return why;
  // Bound onto itself, the directory becomes a mount point of its own, so read-only can apply to
  // it and not to the file system around it.
  if (::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return because("cannot bind-mount " + directory);
  // Linux ignores MS_RDONLY while a bind mount is being made, so it takes this second call.
  if (::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
      0) {
    // The text is built first because the unmount may change errno; the unmount then removes the
    // still writable bind mount.
    const std::string failed = because("cannot mount " + directory + " read-only");
    ::umount2(directory.c_str(), MNT_DETACH);
    return failed;
  }
  return "";
}

}  // namespace

UnusableLockFile::UnusableLockFile(const LockFileCase& c, std::string directory)
    : kind_(c.kind), directory_(std::move(directory)) {
  const fs::path lock = fs::path(directory_) / kDriveLockFileName;
  switch (kind_) {
    case LockFileCase::Directory:
      fs::create_directory(lock);
      break;
    case LockFileCase::SymlinkToFile:
      writeFile(fs::path(directory_) / "HOLDER.TXT", "kept as it is\n");
      fs::create_symlink("HOLDER.TXT", lock);
      break;
    case LockFileCase::DanglingSymlink:
      fs::create_symlink("GONE.LCK", lock);
      break;
    case LockFileCase::NotWritable:
      writeFile(lock, "");
      fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      unavailable = unlessPermissionsHold(lock);
      break;
    case LockFileCase::Immutable:
      writeFile(lock, "");
      unavailable = setImmutable(lock, true);
      break;
    case LockFileCase::ReadOnlyDirectory:
      // Mode 0555 keeps the search bits, so names inside can still be looked up while creating one
      // is refused.
      fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
      unavailable = unlessPermissionsHold(directory_);
      break;
    case LockFileCase::ReadOnlyMount:
      unavailable = mountReadOnly(directory_);
      break;
  }
  made_ = unavailable.empty();
}

UnusableLockFile::~UnusableLockFile() {
  const std::string lock = (fs::path(directory_) / kDriveLockFileName).string();
  switch (kind_) {
    case LockFileCase::Immutable:
      if (made_) setImmutable(lock, false);
      break;
    case LockFileCase::ReadOnlyDirectory: {
      std::error_code ignored;
      // Not tied to made_, since the mode was changed even where permissions turned out not to
      // hold. Adding owner_all turns 0555 into 0755, and the error_code overload reports failure
      // without throwing from a destructor.
      fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add, ignored);
      break;
    }
    case LockFileCase::ReadOnlyMount:
      if (made_) ::umount2(directory_.c_str(), MNT_DETACH);
      break;
    default:
      break;
  }
}

std::map<std::string, std::string> directoryContents(const std::string& directory) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    // Asked first, because is_directory follows links and would take a link to a directory for the
    // directory.
    if (entry.is_symlink()) {
      contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return contents;
}

}  // namespace qb::test
