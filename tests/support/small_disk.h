// A real full disk for tests: a file system of a few pages (tmpfs) mounted over a directory for
// as long as a SmallDisk lives, and filled up to the last page or the last few, so the program
// meets the system's own ENOSPC, a write cut short part of the way included, and the test can
// look at what it left on the disk.
//
// Mounting needs a mount namespace of this process's own, where the mounts it makes are seen by
// no other process and go with it: as root the namespace alone, otherwise a user namespace with
// it where this user may mount. A machine that allows neither says why in `unavailable`, for the
// test to skip with. In a user namespace of its own the process passes the permission checks on
// its own files from then on, as root does, so cases that need a permission to stop this user
// skip when they run after it in the same process (ctest runs each test in a process of its own).
//
// tmpfs counts its room in whole pages: a file whose length ends inside a page has the rest of
// that page to grow in even on a full disk, and the write that needs the next page is cut short
// where that page begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qb::test {

// Gives this process a mount namespace of its own with private mounts (see above); "" once it
// has one, else why not.
std::string ownMountNamespace();

class SmallDisk {
 public:
  // Mounts an empty file system of `bytes` over `directory` (which exists), hiding what it held
  // until the SmallDisk goes.
  explicit SmallDisk(std::string directory, size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Takes all the room there is but `pagesLeft` pages with a file of its own, FILLER.BIN.
  void fill(int pagesLeft = 0);

  // The unit of its room.
  static size_t pageSize();

  std::string unavailable;  // why it cannot be mounted here; "" when it is

 private:
  std::string directory_;
};

}  // namespace qb::test
