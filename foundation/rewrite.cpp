// The rewrite routine. Its screen is a bare page of progress lines (no frame): reading, sorting
// with the pass number, then either "no sort necessary" or the building of the new file, and
// "finished". Only the sort table is held for the whole file; records travel from the old file
// to SORT.DAT in blocks of at most 100, as raw bytes, so every byte of a record is carried over.
//
// SORT.DAT is written as a fresh file (never over the records of an earlier run), synced once
// when complete, and only then renamed over the old file. The steps each have their own location;
// a step the handler continues past (next step) abandons the replacement, so a half-built or
// unsynced SORT.DAT is never given the old file's name.
#include "foundation/rewrite.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/form.h"
#include "foundation/records.h"
#include "foundation/screen.h"
#include "foundation/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ screen texts
constexpr ScreenText kReadingText{8, 30, "READING FILE"};
constexpr ScreenText kTooManyText{9, 30, "File Exceeds 3000 Records"};
constexpr ScreenText kSortingText{9, 30, "SORTING     "};
constexpr int kPassRow = 9, kPassColumn = 42;
constexpr ScreenText kNoSortText{9, 30, "NO SORT NECESSARY"};
constexpr ScreenText kCreatingText{9, 30, "CREATING NEW DATA FILE"};
constexpr ScreenText kFinishedText{10, 30, "FINISHED"};
constexpr int kInvalidDateRow = 10, kInvalidDateColumn = 12;
constexpr std::string_view kInvalidDateBefore = "Invalid Date on Record ";
constexpr std::string_view kInvalidDateAfter = ".  Correct and Resort.";

// ------------------------------------------------------------------ sort keys
constexpr std::string_view kCheckingKindOrder = "BPDRIW";
constexpr double kKindStep = 0.00001;
constexpr double kCheckNumberScale = 10000.0;
constexpr char kDeletedKind = 'Z';
constexpr char kCheckKind = 'C';

// What the reading pass found.
struct Reading {
  std::vector<SortEntry> table;
  bool dropped = false;     // a deleted record was left out
  int invalidPosition = 0;  // the position of a record with a zero date field
  bool full = false;        // more live records than the table holds
};

Reading readLiveRecords(Session& s, RewriteFile file) {
  Reading out;
  out.table.reserve(static_cast<size_t>(
      std::clamp(s.files.nextRecord - kFirstTransactionRecord, 0, kSortTableEntries)));
  for (int r = kFirstTransactionRecord; r < s.files.nextRecord; ++r) {
    const auto bytes = readTransactionBytes(s, r);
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

// SORT.DAT while it is being built; closed however the build ends.
struct ScratchFile {
  Session& s;
  std::optional<Storage::Handle> handle;

  void close() {
    if (!handle) return;
    const Storage::Handle h = *handle;
    handle.reset();  // forgotten first: a failing close leaves no dead handle behind
    s.platform.storage.close(h);
  }
  ~ScratchFile() {
    try {
      close();
    } catch (const Failure&) {
      // Only reached while another failure is already on its way to the handler.
    }
  }
};

// Builds the new file in SORT.DAT: the header as writeHeader makes it, then the records of the
// table in its order. True when SORT.DAT is complete and on disk.
bool buildScratchFile(Session& s, const std::vector<SortEntry>& table) {
  Storage& storage = s.platform.storage;
  const std::string scratchName = dataFileName(s, kScratchFileName);
  FileHeaderRecord values = headerValues(s);
  values.nextRecord = static_cast<int16_t>(table.size() + 2);
  const auto header = packFileHeader(values);

  ScratchFile scratch{s, std::nullopt};
  const bool written = runStep(s, Location::RewriteWriteScratch, [&] {
    scratch.close();  // a retried build starts the file afresh
    scratch.handle = storage.createOutputFile(scratchName);
    // The header shares the first block, so every block is 100 records but the last.
    std::string block(header.begin(), header.end());
    block.reserve(kCopyBlockRecords * kTransactionRecordSize);
    for (const SortEntry& entry : table) {
      if (block.size() == kCopyBlockRecords * kTransactionRecordSize) {
        storage.append(*scratch.handle, block, false);
        block.clear();
      }
      const auto bytes = readTransactionBytes(s, entry.position);
      block.append(bytes.begin(), bytes.end());
    }
    storage.append(*scratch.handle, block, false);
  });
  if (!written) return false;
  if (!runStep(s, Location::RewriteSyncScratch, [&] { storage.sync(*scratch.handle); }))
    return false;
  // Synced: the bytes are on disk whatever closing the handle says.
  runStep(s, Location::RewriteCloseScratch, [&] { scratch.close(); });
  return true;
}

void closeAllDataFiles(Session& s) {
  runStep(s, Location::RewriteCloseFiles, [&] { closeDataFiles(s); });
}

// The rewrite of the open transaction file, named `name`. True when it was replaced.
bool rewriteOpenFile(Session& s, RewriteFile file, std::string name) {
  if (s.files.nextRecord < kFirstTransactionRecord + 2) return false;  // fewer than two records

  useTextColors(s);
  clearScreen(s);
  showCursor(s, false);
  writeAt(s, kReadingText);
  Reading reading;
  if (!runStep(s, Location::RewriteReadFile, [&] { reading = readLiveRecords(s, file); })) {
    closeAllDataFiles(s);
    return false;
  }
  if (reading.invalidPosition != 0 || reading.full) {
    if (reading.full) {
      writeAt(s, kTooManyText);
    } else {
      writeAt(s, kInvalidDateRow, kInvalidDateColumn,
              std::string(kInvalidDateBefore) + numberOnItsOwn(reading.invalidPosition - 1) +
                  std::string(kInvalidDateAfter));
    }
    s.platform.keyboard.read();
    closeAllDataFiles(s);
    return false;
  }

  writeAt(s, kSortingText);
  writeAt(s, kPassRow, kPassColumn, numberOnItsOwn(1));
  const SortOutcome sorted = exchangeSort(
      reading.table, [&](int pass) { writeAt(s, kPassRow, kPassColumn, numberOnItsOwn(pass)); });
  const bool mustRewrite = reading.dropped || file == RewriteFile::UnpaidBills || sorted.swapped;

  bool built = false;
  if (mustRewrite) {
    writeAt(s, kCreatingText);
    built = buildScratchFile(s, reading.table);
  } else {
    writeAt(s, kNoSortText);
  }
  writeAt(s, kFinishedText);
  closeAllDataFiles(s);
  if (!built) return false;
  return runStep(s, Location::RewriteReplaceFile, [&] {
    s.platform.storage.rename(dataFileName(s, kScratchFileName), dataFileName(s, name));
  });
}

// Makes the file the open one, reads its header afresh and rewrites it.
bool prepareAndRewrite(Session& s, RewriteFile file, void (*open)(Session&)) {
  const bool opened = runStep(s, Location::RewriteOpenFile, [&] {
    open(s);
    const auto header = readHeader(s);
    s.files.nextRecord = unpackFileHeader(header.data()).nextRecord;
    if (file == RewriteFile::Checking)
      s.files.lastBalancedDate = textAt(header.data(), hdr::lastBalancedDate);
  });
  if (!opened) return false;
  return rewriteOpenFile(s, file, s.files.openTransactionFileName);
}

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

bool sortCheckingFile(Session& s) {
  return prepareAndRewrite(s, RewriteFile::Checking, openAccountFiles);
}

bool sortInvestmentFile(Session& s) {
  return prepareAndRewrite(s, RewriteFile::Investments, openInvestmentFiles);
}

bool packUnpaidFile(Session& s) {
  s.screen.dueBillsMessage.clear();
  return prepareAndRewrite(s, RewriteFile::UnpaidBills, openUnpaidFile);
}

}  // namespace qb
