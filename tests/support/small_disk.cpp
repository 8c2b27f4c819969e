/*
 * Caps a directory at a few pages of tmpfs and uses them up, so that writes there fail with the
 * kernel's own error. The mount depends on ownMountNamespace succeeding first; fill() is meant for
 * a disk whose `unavailable` is empty, and reports its own failures by throwing.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qb::test {
namespace {

std::string because(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

}  // namespace

std::string ownMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Only a lack of privilege is worth a second try, since a user namespace of its own brings the
    // right to mount.
    if (errno != EPERM) return because("cannot have a mount namespace of its own");
    // Read before unsharing: until the maps are written, ids in a new user namespace show as the
    // overflow id.
    const auto uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    // An unprivileged process may write gid_map only after denying setgroups, hence the order of
    // the writes below.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return because("cannot have a mount namespace of its own, nor a user namespace to have it");
    // The same user inside as outside, so that the files made there are this user's.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1\n") ||
        !writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1\n"))
      return because("cannot be this user in a user namespace of its own");
  }
  // Mounts made from here on stay in this namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return because("cannot make the mounts private");
  return "";
}

SmallDisk::SmallDisk(std::string directory, size_t bytes) : directory_(std::move(directory)) {
  unavailable = ownMountNamespace();
  if (!unavailable.empty()) return;
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("quillbay-small-disk", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) != 0)
    unavailable = because("cannot mount a small file system over " + directory_);
}

SmallDisk::~SmallDisk() {
  // Lazily: the program's storage may still hold files open there.
  if (unavailable.empty()) ::umount2(directory_.c_str(), MNT_DETACH);
}

size_t SmallDisk::pageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

void SmallDisk::fill(int pagesLeft) {
  const std::string path = directory_ + "/FILLER.BIN";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error(because("cannot make " + path));
  const std::string page(pageSize(), 'F');
  size_t length = 0;
  ssize_t written = 0;
  for (;;) {
    written = ::write(fd, page.data(), page.size());
    if (written > 0) {
      // A short write is progress, not the end; the loop stops at the write that fails.
      length += static_cast<size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      break;
    }
  }
  std::string failed;
  if (written == 0 || errno != ENOSPC)
    failed = because("filling " + path + " did not end in a full disk");
  // With 4096-byte pages, 262144 bytes written and pagesLeft 2, room is 8192 and the file is cut
  // to 253952. Comparing room with length first keeps the unsigned subtraction from wrapping.
  const size_t room = static_cast<size_t>(pagesLeft) * page.size();
  if (failed.empty() && (room > length || ::ftruncate(fd, static_cast<off_t>(length - room)) != 0))
    failed = because("cannot leave " + std::to_string(pagesLeft) + " pages free in " + path);
  ::close(fd);
  if (!failed.empty()) throw std::runtime_error(failed);
}

}  // namespace qb::test
