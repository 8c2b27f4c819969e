// The rewrite of a transaction file. The old file is read once, in one read, into one copy of
// its records' bytes, which is walked in order into the sort table; the records travel from
// that copy to SORT.DAT in blocks of at most 100, as raw bytes, so every byte of a record is
// carried over. SORT.DAT is written as a fresh file (never over the records of an earlier run),
// synced once when complete, and only then renamed over the old file.
#include "foundation/files/rewrite.h"

#include <algorithm>
#include <cstring>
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

SortOutcome sortTable(std::vector<SortEntry>& entries) {
  // An entry with its place in the table before the sort, in the room of one entry.
  struct Placed {
    double key;
    int16_t position;
    int32_t place;
  };
  std::vector<Placed> placed(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    placed[i] = Placed{entries[i].key, entries[i].position, static_cast<int32_t>(i)};
  // Equal keys keep their order, the places deciding: a stable sort with no buffer beside it.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.key < b.key || (a.key == b.key && a.place < b.place);
  });
  // The passes that swap: the most keys smaller than an entry's that stand after it. An entry
  // moves on by that count less the larger keys before it, so by no more than the count; and
  // the entry with the most has no larger key before it (that one would have more still), so
  // it moves on by exactly its count. The passes that swap are the most places any entry moves.
  int swappingPasses = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    entries[i] = SortEntry{placed[i].key, placed[i].position};
    swappingPasses = std::max(swappingPasses, static_cast<int>(i) - placed[i].place);
  }

  // As exchangeSort ends: after the first pass without a swap, or after pass m - 1, which
  // leaves the table in order however many swaps it made.
  SortOutcome outcome;
  outcome.swapped = swappingPasses > 0;
  outcome.passes =
      swappingPasses == 0 ? 1 : std::min(swappingPasses + 1, static_cast<int>(entries.size()) - 1);
  return outcome;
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
  const int count = std::max(files.nextRecord - kFirstTransactionRecord, 0);
  out.records.resize(static_cast<size_t>(count) * kTransactionRecordSize);
  auto* const records = reinterpret_cast<uint8_t*>(out.records.data());
  readTransactionRun(files, kFirstTransactionRecord, count, records);  // in one read
  for (int r = kFirstTransactionRecord; r < files.nextRecord; ++r) {
    const uint8_t* const bytes =
        records + static_cast<size_t>(r - kFirstTransactionRecord) * kTransactionRecordSize;
    if (bytes[txn::kind.offset] == kDeletedKind) {
      out.dropped = true;
      continue;
    }
    if (int16At(bytes, txn::year) == 0 || int16At(bytes, txn::month) == 0 ||
        int16At(bytes, txn::day) == 0) {
      out.invalidPosition = r;
      return out;
    }
    if (static_cast<int>(out.table.size()) == kSortTableEntries) {
      out.full = true;
      return out;
    }
    out.table.push_back(SortEntry{sortKey(bytes, file), static_cast<int16_t>(r)});
  }
  return out;
}

void ScratchFile::write(const LiveRecords& reading) {
  const std::vector<SortEntry>& table = reading.table;
  Storage& storage = *files.storage;
  FileHeaderRecord values = headerValues(files);
  values.nextRecord = static_cast<int16_t>(table.size() + 2);
  const auto header = packFileHeader(values);

  close();  // a retried build starts the file afresh
  handle = storage.createScratchFile(dataFileName(files, kScratchFileName));
  // The header shares the first block, so every block is 100 records but the last.
  constexpr size_t kBlockBytes = kCopyBlockRecords * kTransactionRecordSize;
  std::string block(kBlockBytes, '\0');
  std::copy(header.begin(), header.end(), block.begin());
  size_t filled = header.size();
  for (const SortEntry& entry : table) {
    if (filled == kBlockBytes) {
      storage.append(*handle, block, false);
      filled = 0;
    }
    const size_t at =
        static_cast<size_t>(entry.position - kFirstTransactionRecord) * kTransactionRecordSize;
    std::memcpy(block.data() + filled, reading.records.data() + at, kTransactionRecordSize);
    filled += kTransactionRecordSize;
  }
  block.resize(filled);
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
