// The intent of a save, kept on the data drive until every place of it is written.
#include "foundation/files/pending_save.h"

#include <cstring>

#include "foundation/files/kinds.h"
#include "foundation/files/pending_restore.h"
#include "foundation/files/scope_guard.h"
#include "platform/failure.h"

namespace qb {
namespace {

constexpr std::string_view kMagic = "QBPEND1\n";
constexpr uint8_t kWriteEntry = 1;
constexpr uint8_t kRenameEntry = 2;
// Far beyond any save: an import's header and ids rename, or a handful of records.
constexpr uint32_t kMostEntries = 1024;

void putUnsigned(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putName(std::string& out, std::string_view name) {
  putUnsigned(out, name.size(), 2);
  out.append(name);
}

// Reads the layout back; every read checks the bytes are there.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool take(uint64_t& value, int bytes) {
    if (bytes_.size() - pos_ < static_cast<size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += static_cast<size_t>(bytes);
    return true;
  }
  bool take(std::string& text, uint64_t size) {
    if (bytes_.size() - pos_ < size) return false;
    text.assign(bytes_.substr(pos_, size));
    pos_ += size;
    return true;
  }
  bool name(std::string& text) {
    uint64_t size = 0;
    return take(size, 2) && size > 0 && take(text, size);
  }
  size_t position() const { return pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Writes one place through a handle of its own, so the files the session has open stay as
// they are (the storage keeps every handle's view of a file current).
void writePlace(FileState& files, const PendingWrite& w) {
  Storage& storage = *files.storage;
  const Storage::Handle h = storage.openRecordFile(dataFileName(files, w.file));
  // Should the write fail, its failure is the one to report, not the close's.
  ScopeExit close(quietly([&] { storage.close(h); }));
  storage.writeAt(h, w.offset, reinterpret_cast<const uint8_t*>(w.bytes.data()), w.bytes.size());
  close.dismiss();
  storage.close(h);
}

void carryOut(FileState& files, const PendingSave& save) {
  Storage& storage = *files.storage;
  for (const PendingWrite& w : save.writes) writePlace(files, w);
  for (const PendingRename& r : save.renames) {
    const std::string from = dataFileName(files, r.from);
    if (storage.exists(from)) storage.rename(from, dataFileName(files, r.to));
  }
  storage.remove(dataFileName(files, kPendingSaveFileName));
}

}  // namespace

uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

void PendingSave::writeRecord(std::string_view file, int n, const uint8_t* record, size_t size) {
  writes.push_back(PendingWrite{std::string(file), static_cast<uint64_t>(n - 1) * size,
                                std::string(reinterpret_cast<const char*>(record), size)});
}

PendingSave recordThenHeader(const FileState& files, int n, const FileState& after) {
  PendingSave save;
  const auto record = packRecord(files.currentRecord);
  save.writeRecord(files.openTransactionFileName, n, record.data(), record.size());
  const auto header = packFileHeader(headerValues(after));
  save.writeRecord(files.openTransactionFileName, 1, header.data(), header.size());
  return save;
}

PendingSave appendThenHeader(const FileState& files, const std::vector<PendingWrite>& also) {
  PendingSave save;
  const auto record = packRecord(files.currentRecord);
  save.writeRecord(files.openTransactionFileName, files.nextRecord, record.data(), record.size());
  FileState after = files;
  after.nextRecord++;
  applyToBalance(after, files.currentRecord.kind, files.currentRecord.amount);
  const auto header = packFileHeader(headerValues(after));
  save.writeRecord(files.openTransactionFileName, 1, header.data(), header.size());
  save.writes.insert(save.writes.end(), also.begin(), also.end());
  return save;
}

std::string encodePendingSave(const PendingSave& save) {
  std::string out(kMagic);
  putUnsigned(out, save.writes.size() + save.renames.size(), 4);
  for (const PendingWrite& w : save.writes) {
    out.push_back(static_cast<char>(kWriteEntry));
    putName(out, w.file);
    putUnsigned(out, w.offset, 8);
    putUnsigned(out, w.bytes.size(), 4);
    out.append(w.bytes);
  }
  for (const PendingRename& r : save.renames) {
    out.push_back(static_cast<char>(kRenameEntry));
    putName(out, r.from);
    putName(out, r.to);
  }
  putUnsigned(out, fnv1a(out), 8);
  return out;
}

bool decodePendingSave(std::string_view bytes, PendingSave& save) {
  save = PendingSave{};
  if (bytes.size() < kMagic.size() + 4 + 8 || bytes.substr(0, kMagic.size()) != kMagic)
    return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader sum(bytes.substr(body.size()));
  uint64_t stored = 0;
  if (!sum.take(stored, 8) || stored != fnv1a(body)) return false;

  Reader in(body.substr(kMagic.size()));
  uint64_t count = 0;
  if (!in.take(count, 4) || count > kMostEntries) return false;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t type = 0;
    if (!in.take(type, 1)) return false;
    if (type == kWriteEntry) {
      PendingWrite w;
      uint64_t size = 0;
      if (!in.name(w.file) || !in.take(w.offset, 8) || !in.take(size, 4) || !in.take(w.bytes, size))
        return false;
      save.writes.push_back(std::move(w));
    } else if (type == kRenameEntry) {
      PendingRename r;
      if (!in.name(r.from) || !in.name(r.to)) return false;
      save.renames.push_back(std::move(r));
    } else {
      return false;
    }
  }
  return in.position() == body.size() - kMagic.size();
}

std::optional<std::string> intentBytes(Storage& storage, const std::string& name,
                                       bool unreadableIsEmpty) {
  bool pending = false;
  try {
    pending = storage.exists(name);
  } catch (const Failure&) {
    if (unreadableIsEmpty) return std::nullopt;
    throw;
  }
  if (!pending) return std::nullopt;
  return storage.readTextFile(name);
}

namespace {

// `unreadableIsEmpty`: a drive that cannot be looked at (not ready, a missing directory) holds
// no save this program could complete; what is read or saved there next says so in its own
// step. A save about to begin looks strictly: a pending one must not be written over.
bool completeIfPending(FileState& files, bool unreadableIsEmpty) {
  Storage& storage = *files.storage;
  // A restore cut short comes first: it puts whole files in place, which no save is part of.
  completePendingRestore(storage, files.dataDrive, unreadableIsEmpty);
  const std::string name = dataFileName(files, kPendingSaveFileName);
  const std::optional<std::string> bytes = intentBytes(storage, name, unreadableIsEmpty);
  if (!bytes) return false;
  PendingSave save;
  if (!decodePendingSave(*bytes, save)) {
    storage.remove(name);
    return false;
  }
  carryOut(files, save);
  return true;
}

}  // namespace

bool completePendingSave(FileState& files) { return completeIfPending(files, true); }

void beginSave(FileState& files, const PendingSave& save) {
  completeIfPending(files, false);
  files.storage->writeTextFile(dataFileName(files, kPendingSaveFileName), encodePendingSave(save));
}

void finishSave(FileState& files) { completeIfPending(files, false); }

void abandonSave(FileState& files) {
  const std::string name = dataFileName(files, kPendingSaveFileName);
  if (files.storage->exists(name)) files.storage->remove(name);
}

}  // namespace qb
