// The rewrite of a transaction file. Only the sort table is held for the whole file; records
// travel from the old file to SORT.DAT in blocks of at most 100, as raw bytes, so every byte of
// a record is carried over. SORT.DAT is written as a fresh file (never over the records of an
// earlier run), synced once when complete, and only then renamed over the old file.
#include "foundation/files/rewrite.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/values/dates.h"

namespace qb {
namespace {

constexpr std::string_view kCheckingKindOrder = "BPDRIW";
constexpr double kKindStep = 0.00001;
constexpr double kCheckNumberScale = 10000.0;
constexpr char kDeletedKind = 'Z';
constexpr char kCheckKind = 'C';

}  // namespace

double sortKey(const uint8_t* record, RewriteFile file) {
  double key =
      dateKey(int16At(record, txn::month), int16At(record, txn::day), int16At(record, txn::year));
  if (file != RewriteFile::Checking) return key;
  const char kind = static_cast<char>(record[txn::kind.offset]);
  if (kind == kCheckKind) return key + int16At(record, txn::checkNumber) / kCheckNumberScale;
  const size_t place = kCheckingKindOrder.find(kind);
  if (place != std::string_view::npos) key += static_cast<double>(place + 1) * kKindStep;
  return key;
}

SortOutcome exchangeSort(std::vector<SortEntry>& entries,
                         const std::function<void(int pass)>& startingPass) {
  SortOutcome outcome;
  const int m = static_cast<int>(entries.size());
  for (int pass = 1;; ++pass) {
    outcome.passes = pass;
    bool swapped = false;
    // Entries are numbered from 1 here, as in the passes' description: entry i is entries[i-1].
    for (int i = m; i >= pass + 1; --i) {
      SortEntry& later = entries[static_cast<size_t>(i - 1)];
      SortEntry& earlier = entries[static_cast<size_t>(i - 2)];
      if (later.key < earlier.key) {
        std::swap(later, earlier);
        swapped = true;
      }
    }
    outcome.swapped = outcome.swapped || swapped;
    if (!swapped || pass >= m - 1) return outcome;
    if (startingPass) startingPass(pass + 1);
  }
}

void prepareRewrite(FileState& files, RewriteFile file, void (*open)(FileState&)) {
  open(files);
  const auto header = readHeader(files);
  files.nextRecord = unpackFileHeader(header.data()).nextRecord;
  if (file == RewriteFile::Checking)
    files.lastBalancedDate = textAt(header.data(), hdr::lastBalancedDate);
}

LiveRecords readLiveRecords(FileState& files, RewriteFile file) {
  LiveRecords out;
  out.table.reserve(static_cast<size_t>(
      std::clamp(files.nextRecord - kFirstTransactionRecord, 0, kSortTableEntries)));
  for (int r = kFirstTransactionRecord; r < files.nextRecord; ++r) {
    const auto bytes = readTransactionBytes(files, r);
    if (bytes[txn::kind.offset] == kDeletedKind) {
      out.dropped = true;
      continue;
    }
    if (int16At(bytes.data(), txn::year) == 0 || int16At(bytes.data(), txn::month) == 0 ||
        int16At(bytes.data(), txn::day) == 0) {
      out.invalidPosition = r;
      return out;
    }
    if (static_cast<int>(out.table.size()) == kSortTableEntries) {
      out.full = true;
      return out;
    }
    out.table.push_back(SortEntry{sortKey(bytes.data(), file), static_cast<int16_t>(r)});
  }
  return out;
}

void ScratchFile::write(const std::vector<SortEntry>& table) {
  Storage& storage = *files.storage;
  FileHeaderRecord values = headerValues(files);
  values.nextRecord = static_cast<int16_t>(table.size() + 2);
  const auto header = packFileHeader(values);

  close();  // a retried build starts the file afresh
  handle = storage.createOutputFile(dataFileName(files, kScratchFileName));
  // The header shares the first block, so every block is 100 records but the last.
  std::string block(header.begin(), header.end());
  block.reserve(kCopyBlockRecords * kTransactionRecordSize);
  for (const SortEntry& entry : table) {
    if (block.size() == kCopyBlockRecords * kTransactionRecordSize) {
      storage.append(*handle, block, false);
      block.clear();
    }
    const auto bytes = readTransactionBytes(files, entry.position);
    block.append(bytes.begin(), bytes.end());
  }
  storage.append(*handle, block, false);
}

void ScratchFile::sync() { files.storage->sync(*handle); }

void ScratchFile::close() {
  if (!handle) return;
  const Storage::Handle h = *handle;
  handle.reset();  // forgotten first: a failing close leaves no dead handle behind
  files.storage->close(h);
}

void replaceWithScratch(FileState& files, std::string_view name) {
  files.storage->rename(dataFileName(files, kScratchFileName), dataFileName(files, name));
}

}  // namespace qb
