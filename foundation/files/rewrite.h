// Sorting and packing, the file part: how a transaction file (a checking file, INVEST.DAT or
// unpaid.dat) is rewritten in date order without its deleted records.
//
// A run reads the file afresh (prepareRewrite), puts one entry (sort key, record position) per
// live record into the sort table and keeps the records' bytes (readLiveRecords), refusing a
// record with a zero date field and a file of more live records than the table holds; the
// table is ordered as an exchange sort orders it (sortTable); and
// when anything has to change (a record was dropped, a swap was made, or the file is the
// unpaid-bills file) the new file is built in SORT.DAT (ScratchFile: started empty, the header and
// then the records in blocks, synced) and renamed over the old file in one atomic step
// (replaceWithScratch). At every moment the old name holds either the whole old file or the
// whole new one. Each step raises the Failure of the file operation that failed; the screen of
// the run (foundation/kit/rewrite_screen.h) wraps each in its own step of the failure handler.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/records.h"

namespace qb {

// The file a run works on; it decides the sort key and how the file is opened.
enum class RewriteFile { Checking, Investments, UnpaidBills };

// One live record of the old file: its sort key and its record position there.
struct SortEntry {
  double key = 0.0;
  int16_t position = 0;
};

// The sort table holds this many entries (one more than the message admits).
inline constexpr int kSortTableEntries = 3001;
// Records copied per block (the first block holds one less, beside the header).
inline constexpr int kCopyBlockRecords = 100;
inline constexpr std::string_view kScratchFileName = "SORT.DAT";

// The record's date key; in a checking file a check adds its number / 10000 and the kinds of
// "BPDRIW" their place there times 0.00001, so that within a day the other kinds come first, in
// that order, and the checks last in check-number order.
double sortKey(const uint8_t* record, RewriteFile file);

// Exchange sort, smallest key first; equal keys never swap, so they keep their order. Pass p
// carries the smallest remaining key down to entry p; the sort stops after the first pass
// without a swap (or the last pass there can be). `startingPass` is told each pass from 2 on.
struct SortOutcome {
  bool swapped = false;
  int passes = 1;
};
SortOutcome exchangeSort(std::vector<SortEntry>& entries,
                         const std::function<void(int pass)>& startingPass = {});

// What exchangeSort does to `entries`, answered the same, in n log n rather than n²: the same
// order (a stable sort of the same keys), the same passes and `swapped`. The passes follow from
// the keys: each pass moves every entry that has a smaller key after it one place on, so the
// passes that swap are as many as the most smaller keys any entry has after it, which is the
// farthest the stable sort moves any entry on.
SortOutcome sortTable(std::vector<SortEntry>& entries);

// Makes the file the open transaction file with `open` (openAccountFiles, openInvestmentFiles
// or openUnpaidFile) and reads its nextRecord afresh, and for a checking file its date last
// balanced.
void prepareRewrite(FileState& files, RewriteFile file, void (*open)(FileState&));

// What the reading pass found in the open transaction file.
struct LiveRecords {
  std::vector<SortEntry> table;
  // Every record read, as raw bytes, from the first transaction record on: the new file is
  // built from this copy, so the old file is read once, in order.
  std::string records;
  bool dropped = false;     // a deleted record was left out
  int invalidPosition = 0;  // the position of a record with a zero date field
  bool full = false;        // more live records than the table holds
};
LiveRecords readLiveRecords(FileState& files, RewriteFile file);

// SORT.DAT while it is being built. Its builder closes it however the build ends.
struct ScratchFile {
  FileState& files;
  std::optional<Storage::Handle> handle;

  // Starts SORT.DAT afresh and writes the header as writeHeader makes it, then the records of
  // the (sorted) table in its order, taken from the records read.
  void write(const LiveRecords& reading);
  void sync();
  void close();
};

// Renames the complete SORT.DAT over the file `name` of the data drive.
void replaceWithScratch(FileState& files, std::string_view name);

}  // namespace qb
