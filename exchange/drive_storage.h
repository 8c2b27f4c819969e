// The data drive as read by the tools, offered to the record module as a Storage: the chart
// series and the overview work on a FileState, as the program's screens do, and this gives
// them one over the bytes readDriveFiles read, so nothing is opened, created or locked on the
// drive for them.
//
// Every file readDriveFiles found is there under its own name on its drive (any letter case).
// A record file that is missing opens empty, as the program would find it once created, but
// only in memory. Whatever would write (a write, an append, a new file, a rename, a removal)
// raises Failure 70 (write-protected): the tools that use this one only read. Its drive's file
// names are the files read, each as the system names it; any other drive is not ready.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "exchange/drive_files.h"
#include "platform/platform.h"

namespace qb {

class DriveFilesStorage : public Storage {
 public:
  explicit DriveFilesStorage(const DriveFiles& files);

  Handle openRecordFile(const std::string& dosName) override;
  Handle createOutputFile(const std::string& dosName) override;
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

 private:
  // The bytes of a file by its name on the drive ("" when the drive holds no such file).
  const std::string* find(const std::string& dosName) const;
  const std::string& open(Handle h) const;

  std::string drive_;                         // "" or "X:"
  std::map<std::string, std::string> files_;  // by lower-case name
  std::map<std::string, std::string> names_;  // the lower-case names as the system spells them
  std::vector<const std::string*> handles_;   // nullptr once closed
  const std::string empty_;
};

}  // namespace qb
