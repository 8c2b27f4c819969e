// Sorting and packing: the one routine that rewrites a transaction file (a checking file,
// INVEST.DAT or unpaid.dat) in date order without its deleted records.
//
// Flow of one run: the file is made the open transaction file and its header read afresh; a
// reading pass puts one entry (sort key, record position) per live record into the sort table,
// refusing a record with a zero date field and a file of more live records than the table
// holds; an exchange sort orders the table; and when anything has to change (a record was
// dropped, a swap was made, or the file is the unpaid-bills file) the new file is built in
// SORT.DAT: started empty, the header and then the records in blocks, synced, and renamed over
// the old file in one atomic step. At every moment the old name holds either the whole old file
// or the whole new one; a failure at any step goes to the failure handler with the old file
// untouched. Every run that reads the file ends with no data file open, so the next screen
// reads everything afresh.
//
// The utilities menu sorts the checking and investment files and packs the bills; bill paying
// packs the bills too.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "foundation/session.h"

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

// The three uses. Each makes its file the open one, rewrites it when it must and returns true
// when the file was replaced. Failures go to the failure handler; one that continues at the
// main menu leaves as Unwind with the old file intact. Packing also clears the due-bills
// reminder.
bool sortCheckingFile(Session& s);
bool sortInvestmentFile(Session& s);
bool packUnpaidFile(Session& s);

}  // namespace qb
