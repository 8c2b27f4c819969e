// A Storage decorator for tests: passes every call to another Storage, logs it, and raises a
// chosen failure code instead on the Nth call or on calls whose DOS name matches, so a test can
// drive any row of the failure table through the real screens and then check the files.
//
//   DirectoryStorage disk({{'B', dir}});
//   FaultyStorage storage(disk);
//   storage.failOnName("check1", code::DiskNotReady, FaultyStorage::Op::Open, 1);
//
// Calls on a handle (read, write, append, sync, size, close) match by the name the handle was
// opened with. A rule fires before the inner storage is called, so a failed call changes nothing;
// failFromCall can also fail a call after it has been made (a write whose sync fails), and
// failWritePartway a write after only its first bytes have been written (a disk full midway).
// A truncate is a call on a handle too, and fails as a write does.
//
// killAtCall stops the program instead, as a kill would: from that call on nothing reaches the
// inner storage, and the call throws Killed, which no handler of the program catches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "platform/platform.h"

namespace qb {

// Thrown when the program is killed: neither a Failure nor a std::exception, so no handler of
// the program catches it and the screen unwinds with nothing shown and nothing written.
struct Killed {};

class FaultyStorage : public Storage {
 public:
  enum class Op {
    Any,
    Open,    // openRecordFile
    Create,  // createOutputFile, createScratchFile
    Close,
    Read,   // readAt
    Write,  // writeAt
    Append,
    Sync,
    Size,
    Truncate,
    ReadText,
    WriteText,
    WriteNew,  // writeNewFile
    SyncFolder,
    Exists,
    Remove,
    Rename,  // matches on either name
    List,    // fileNames, by the drive
    MakeFolder,
    ListFolder,
    RemoveFolder,
  };

  struct Call {
    Op op;
    std::string name;
  };

  explicit FaultyStorage(Storage& inner) : gate_(inner) {}

  // When a failing call fails: before it reaches the inner storage (nothing happens), or after
  // (what it does is done, then the failure is raised: a sync or directory sync that fails).
  // Only calls that change a file can fail after; others fail before either way.
  enum class When { Before, After };

  // Raise `failureCode` on call number n (counting every call from 1, failed ones included).
  void failOnCall(int n, int failureCode) {
    rules_.push_back(Rule{n, "", Op::Any, failureCode, 1, false, When::Before});
  }
  // Raise `failureCode` on call number n and, when `persistent`, on every call after it.
  void failFromCall(int n, int failureCode, bool persistent, When when = When::Before) {
    rules_.push_back(Rule{n, "", Op::Any, failureCode, persistent ? -1 : 1, persistent, when});
  }
  // Raise `failureCode` on calls of kind `op` whose name contains `namePart` (ignoring case);
  // `times` limits how often (-1: every time).
  void failOnName(std::string namePart, int failureCode, Op op = Op::Any, int times = -1) {
    rules_.push_back(Rule{0, lower(namePart), op, failureCode, times, false, When::Before});
  }
  // Raise `failureCode` on the writes whose name contains `namePart`, numbers `first` to
  // `first + times - 1` of them (from 1), each made with only its first `written` bytes.
  void failWritePartway(std::string namePart, size_t written, int failureCode, int first = 1,
                        int times = 1) {
    rules_.push_back(Rule{0, lower(namePart), Op::Write, failureCode, times, false, When::After,
                          written, first - 1});
  }
  // The program is killed at call n: before it, or after it for a call that changes a file (a
  // kill right after the write returned). From then on no call reaches the inner storage, and
  // each throws Killed unless it may come from a destructor (see kill()): that one returns.
  void killAtCall(int n, When when = When::Before) {
    killAt_ = n;
    killWhen_ = when;
  }
  // Whether the kill has come, thrown or not.
  bool killed() const { return !gate_.open; }

  // Called after every call the inner storage has completed without a failure.
  void afterEachCall(std::function<void()> observer) { observer_ = std::move(observer); }
  void clearFaults() { rules_.clear(); }

  const std::vector<Call>& calls() const { return calls_; }
  int count(Op op, const std::string& namePart = "") const {
    int n = 0;
    for (const Call& c : calls_)
      if ((op == Op::Any || c.op == op) && lower(c.name).find(lower(namePart)) != std::string::npos)
        ++n;
    return n;
  }
  void clearCalls() { calls_.clear(); }

  Handle openRecordFile(const std::string& dosName) override {
    return opened(Op::Open, dosName, [&] { return inner_.openRecordFile(dosName); });
  }
  Handle createOutputFile(const std::string& dosName) override {
    return opened(Op::Create, dosName, [&] { return inner_.createOutputFile(dosName); });
  }
  Handle createScratchFile(const std::string& dosName) override {
    return opened(Op::Create, dosName, [&] { return inner_.createScratchFile(dosName); });
  }
  void close(Handle h) override {
    const int after = check(Op::Close, nameOf(h));
    inner_.close(h);
    names_.erase(h);
    done(after);
  }
  void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) override {
    check(Op::Read, nameOf(h));
    inner_.readAt(h, offset, buffer, n);
    done(0);
  }
  void writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) override {
    const int after = check(Op::Write, nameOf(h));
    inner_.writeAt(h, offset, buffer, std::min(n, written_));
    done(after);
  }
  void append(Handle h, const std::string& bytes, bool sync) override {
    const int after = check(Op::Append, nameOf(h));
    inner_.append(h, bytes, sync);
    done(after);
  }
  void sync(Handle h) override {
    check(Op::Sync, nameOf(h));
    inner_.sync(h);
  }
  void truncate(Handle h, uint64_t size) override {
    const int after = check(Op::Truncate, nameOf(h));
    inner_.truncate(h, size);
    done(after);
  }
  uint64_t size(Handle h) override {
    check(Op::Size, nameOf(h));
    const uint64_t n = inner_.size(h);
    done(0);
    return n;
  }
  using Storage::readTextFile;
  std::string readTextFile(const std::string& dosName, uint64_t most) override {
    check(Op::ReadText, dosName);
    std::string text = inner_.readTextFile(dosName, most);
    done(0);
    return text;
  }
  void writeTextFile(const std::string& dosName, const std::string& bytes) override {
    const int after = check(Op::WriteText, dosName);
    inner_.writeTextFile(dosName, bytes);
    done(after);
  }
  void writeNewFile(const std::string& dosName, const std::string& bytes) override {
    const int after = check(Op::WriteNew, dosName);
    inner_.writeNewFile(dosName, bytes);
    done(after);
  }
  void syncFolder(const std::string& dosName) override {
    const int after = check(Op::SyncFolder, dosName);
    inner_.syncFolder(dosName);
    done(after);
  }
  bool exists(const std::string& dosName) override {
    check(Op::Exists, dosName);
    const bool there = inner_.exists(dosName);
    done(0);
    return there;
  }
  void remove(const std::string& dosName) override {
    const int after = check(Op::Remove, dosName);
    inner_.remove(dosName);
    done(after);
  }
  void rename(const std::string& from, const std::string& to) override {
    const int after = check(Op::Rename, from + "\n" + to);
    inner_.rename(from, to);
    done(after);
  }
  std::vector<std::string> fileNames(const std::string& drive) override {
    check(Op::List, drive);
    std::vector<std::string> names = inner_.fileNames(drive);
    done(0);
    return names;
  }
  void makeFolder(const std::string& dosName) override {
    const int after = check(Op::MakeFolder, dosName);
    inner_.makeFolder(dosName);
    done(after);
  }
  std::vector<FolderEntry> listFolder(const std::string& dosName) override {
    check(Op::ListFolder, dosName);
    std::vector<FolderEntry> entries = inner_.listFolder(dosName);
    done(0);
    return entries;
  }
  void removeFolder(const std::string& dosName) override {
    const int after = check(Op::RemoveFolder, dosName);
    inner_.removeFolder(dosName);
    done(after);
  }
  HeldDrive holdDrive(const std::string& drive) override { return inner_.holdDrive(drive); }

 private:
  struct Rule {
    int callNumber;  // 0: match by name
    std::string namePart;
    Op op;
    int failureCode;
    int remaining;    // -1: unlimited
    bool fromCallOn;  // every call from callNumber on
    When when;
    size_t written = kWhole;  // the bytes of a failing write that are made
    int skip = 0;             // matching calls to let through first
  };
  static constexpr size_t kWhole = SIZE_MAX;

  static bool changesFiles(Op op) {
    return op == Op::Close || op == Op::Write || op == Op::Append || op == Op::WriteText ||
           op == Op::WriteNew || op == Op::Remove || op == Op::Rename || op == Op::Truncate ||
           op == Op::MakeFolder || op == Op::RemoveFolder;
  }

  // Passes every call to the inner storage until the kill, and none after it.
  struct Gate : Storage {
    explicit Gate(Storage& to) : inner(to) {}
    Handle openRecordFile(const std::string& dosName) override {
      return open ? inner.openRecordFile(dosName) : -1;
    }
    Handle createOutputFile(const std::string& dosName) override {
      return open ? inner.createOutputFile(dosName) : -1;
    }
    Handle createScratchFile(const std::string& dosName) override {
      return open ? inner.createScratchFile(dosName) : -1;
    }
    void close(Handle h) override {
      if (open) inner.close(h);
    }
    void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) override {
      if (open) inner.readAt(h, offset, buffer, n);
    }
    void writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) override {
      if (open) inner.writeAt(h, offset, buffer, n);
    }
    void append(Handle h, const std::string& bytes, bool sync) override {
      if (open) inner.append(h, bytes, sync);
    }
    void sync(Handle h) override {
      if (open) inner.sync(h);
    }
    void truncate(Handle h, uint64_t size) override {
      if (open) inner.truncate(h, size);
    }
    uint64_t size(Handle h) override { return open ? inner.size(h) : 0; }
    using Storage::readTextFile;
    std::string readTextFile(const std::string& dosName, uint64_t most) override {
      return open ? inner.readTextFile(dosName, most) : std::string();
    }
    void writeTextFile(const std::string& dosName, const std::string& bytes) override {
      if (open) inner.writeTextFile(dosName, bytes);
    }
    void writeNewFile(const std::string& dosName, const std::string& bytes) override {
      if (open) inner.writeNewFile(dosName, bytes);
    }
    void syncFolder(const std::string& dosName) override {
      if (open) inner.syncFolder(dosName);
    }
    bool exists(const std::string& dosName) override { return open && inner.exists(dosName); }
    void remove(const std::string& dosName) override {
      if (open) inner.remove(dosName);
    }
    void rename(const std::string& from, const std::string& to) override {
      if (open) inner.rename(from, to);
    }
    std::vector<std::string> fileNames(const std::string& drive) override {
      return open ? inner.fileNames(drive) : std::vector<std::string>();
    }
    void makeFolder(const std::string& dosName) override {
      if (open) inner.makeFolder(dosName);
    }
    std::vector<FolderEntry> listFolder(const std::string& dosName) override {
      return open ? inner.listFolder(dosName) : std::vector<FolderEntry>();
    }
    void removeFolder(const std::string& dosName) override {
      if (open) inner.removeFolder(dosName);
    }
    HeldDrive holdDrive(const std::string& drive) override { return inner.holdDrive(drive); }

    Storage& inner;
    bool open = true;
  };

  // What check returns for a call that is made and then killed.
  static constexpr int kKilledAfter = -1;

  // Kills the program at a call of kind `op`: from now on nothing reaches the inner storage.
  // Throws Killed, except from a call that may come from a destructor, which cannot throw: one
  // made while an exception unwinds, or a close (a cleanup's as often as not; it changes no
  // byte on the disk, and the next call throws).
  void kill(Op op) {
    gate_.open = false;
    if (op != Op::Close && std::uncaught_exceptions() == 0) throw Killed{};
  }

  // The failure to raise once the call has been made (0: none).
  void done(int after) {
    if (observer_) observer_();
    if (after == kKilledAfter) {
      kill(calls_.back().op);
    } else if (after != 0) {
      throw Failure(after);
    }
  }

  static std::string lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }

  // A call that opens a handle, which later calls on it are named by.
  template <class Open>
  Handle opened(Op op, const std::string& dosName, Open open) {
    check(op, dosName);
    const Handle h = open();
    names_[h] = dosName;
    done(0);
    return h;
  }

  std::string nameOf(Handle h) const {
    const auto it = names_.find(h);
    return it == names_.end() ? std::string() : it->second;
  }

  // Raises a failure due before the call; returns one due after it (0: none).
  int check(Op op, const std::string& name) {
    calls_.push_back(Call{op, name});
    written_ = kWhole;
    const int number = static_cast<int>(calls_.size());
    if (killed() || number == killAt_) {
      if (!killed() && killWhen_ == When::After && changesFiles(op)) return kKilledAfter;
      kill(op);
      return 0;  // a call from a cleanup: the gate drops it
    }
    for (Rule& r : rules_) {
      if (r.remaining == 0) continue;
      const bool hit = r.callNumber > 0
                           ? (r.fromCallOn ? number >= r.callNumber : number == r.callNumber)
                           : (r.op == Op::Any || r.op == op) &&
                                 lower(name).find(r.namePart) != std::string::npos;
      if (!hit) continue;
      if (r.skip > 0) {
        --r.skip;
        continue;
      }
      if (r.remaining > 0) --r.remaining;
      written_ = r.written;
      if (r.when == When::After && changesFiles(op)) return r.failureCode;
      throw Failure(r.failureCode);
    }
    return 0;
  }

  Gate gate_;
  Storage& inner_ = gate_;
  int killAt_ = 0;  // 0: no kill
  When killWhen_ = When::Before;
  std::function<void()> observer_;
  std::vector<Rule> rules_;
  std::vector<Call> calls_;
  std::map<Handle, std::string> names_;
  size_t written_ = kWhole;  // of the write being made
};

}  // namespace qb
