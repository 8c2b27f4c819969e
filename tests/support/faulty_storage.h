// A Storage decorator for tests: passes every call to another Storage, logs it, and raises a
// chosen failure code instead on the Nth call or on calls whose DOS name matches, so a test can
// drive any row of the failure table through the real screens and then check the files.
//
//   DirectoryStorage disk({{'B', dir}});
//   FaultyStorage storage(disk);
//   storage.failOnName("check1", code::DiskNotReady, FaultyStorage::Op::Open, 1);
//
// Calls on a handle (read, write, append, size, close) match by the name the handle was opened
// with. A rule fires before the inner storage is called, so a failed call changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/locations.h"
#include "platform/platform.h"

namespace qb {

class FaultyStorage : public Storage {
 public:
  enum class Op {
    Any,
    Open,    // openRecordFile
    Create,  // createOutputFile
    Close,
    Read,   // readAt
    Write,  // writeAt
    Append,
    Size,
    ReadText,
    WriteText,
    Exists,
    Remove,
    Rename,  // matches on either name
  };

  struct Call {
    Op op;
    std::string name;
  };

  explicit FaultyStorage(Storage& inner) : inner_(inner) {}

  // Raise `failureCode` on call number n (counting every call from 1, failed ones included).
  void failOnCall(int n, int failureCode) {
    rules_.push_back(Rule{n, "", Op::Any, failureCode, 1});
  }
  // Raise `failureCode` on calls of kind `op` whose name contains `namePart` (ignoring case);
  // `times` limits how often (-1: every time).
  void failOnName(std::string namePart, int failureCode, Op op = Op::Any, int times = -1) {
    rules_.push_back(Rule{0, lower(namePart), op, failureCode, times});
  }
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
    check(Op::Open, dosName);
    const Handle h = inner_.openRecordFile(dosName);
    names_[h] = dosName;
    return h;
  }
  Handle createOutputFile(const std::string& dosName) override {
    check(Op::Create, dosName);
    const Handle h = inner_.createOutputFile(dosName);
    names_[h] = dosName;
    return h;
  }
  void close(Handle h) override {
    check(Op::Close, nameOf(h));
    inner_.close(h);
    names_.erase(h);
  }
  void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) override {
    check(Op::Read, nameOf(h));
    inner_.readAt(h, offset, buffer, n);
  }
  void writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) override {
    check(Op::Write, nameOf(h));
    inner_.writeAt(h, offset, buffer, n);
  }
  void append(Handle h, const std::string& bytes, bool sync) override {
    check(Op::Append, nameOf(h));
    inner_.append(h, bytes, sync);
  }
  uint64_t size(Handle h) override {
    check(Op::Size, nameOf(h));
    return inner_.size(h);
  }
  std::string readTextFile(const std::string& dosName) override {
    check(Op::ReadText, dosName);
    return inner_.readTextFile(dosName);
  }
  void writeTextFile(const std::string& dosName, const std::string& bytes) override {
    check(Op::WriteText, dosName);
    inner_.writeTextFile(dosName, bytes);
  }
  bool exists(const std::string& dosName) override {
    check(Op::Exists, dosName);
    return inner_.exists(dosName);
  }
  void remove(const std::string& dosName) override {
    check(Op::Remove, dosName);
    inner_.remove(dosName);
  }
  void rename(const std::string& from, const std::string& to) override {
    check(Op::Rename, from + "\n" + to);
    inner_.rename(from, to);
  }
  void holdDrive(const std::string& drive) override { inner_.holdDrive(drive); }

 private:
  struct Rule {
    int callNumber;  // 0: match by name
    std::string namePart;
    Op op;
    int failureCode;
    int remaining;  // -1: unlimited
  };

  static std::string lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }

  std::string nameOf(Handle h) const {
    const auto it = names_.find(h);
    return it == names_.end() ? std::string() : it->second;
  }

  void check(Op op, const std::string& name) {
    calls_.push_back(Call{op, name});
    const int number = static_cast<int>(calls_.size());
    for (Rule& r : rules_) {
      if (r.remaining == 0) continue;
      const bool hit = r.callNumber > 0 ? r.callNumber == number
                                        : (r.op == Op::Any || r.op == op) &&
                                              lower(name).find(r.namePart) != std::string::npos;
      if (!hit) continue;
      if (r.remaining > 0) --r.remaining;
      throw Failure(r.failureCode);
    }
  }

  Storage& inner_;
  std::vector<Rule> rules_;
  std::vector<Call> calls_;
  std::map<Handle, std::string> names_;
};

}  // namespace qb
