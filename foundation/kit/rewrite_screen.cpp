// The progress page of a rewrite, and each file step of it wrapped in its step of the failure
// handler.
#include "foundation/kit/rewrite_screen.h"

#include <string>

#include "foundation/failure/error_handler.h"
#include "foundation/files/rewrite.h"
#include "foundation/files/scope_guard.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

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

// Builds the new file in SORT.DAT. True when SORT.DAT is complete and on disk.
bool buildScratchFile(Session& s, const LiveRecords& reading) {
  ScratchFile scratch{s.files, std::nullopt};
  // Closed however the build ends. A close that fails here comes after a failure the handler
  // has already shown (or while one is on its way), which is the one that counts: dropped.
  ScopeExit closeScratch(quietly([&] { scratch.close(); }));
  if (!runStep(s, Location::RewriteWriteScratch, [&] { scratch.write(reading); })) return false;
  if (!runStep(s, Location::RewriteSyncScratch, [&] { scratch.sync(); })) return false;
  // Synced: the bytes are on disk whatever closing the handle says.
  runStep(s, Location::RewriteCloseScratch, [&] { scratch.close(); });
  return true;
}

void closeAllDataFiles(Session& s) {
  runStep(s, Location::RewriteCloseFiles, [&] { closeDataFiles(s.files); });
}

// The rewrite of the open transaction file, named `name`. True when it was replaced.
bool rewriteOpenFile(Session& s, RewriteFile file, std::string name) {
  if (s.files.nextRecord < kFirstTransactionRecord + 2) return false;  // fewer than two records

  useTextColors(s);
  clearScreen(s);
  showCursor(s, false);
  writeAt(s, kReadingText);
  LiveRecords reading;
  if (!runStep(s, Location::RewriteReadFile, [&] { reading = readLiveRecords(s.files, file); })) {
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
  const SortOutcome sorted = sortTable(reading.table);
  // The page is painted only when a key is awaited, never while the passes are made, so only
  // the last pass number shows; each pass number is as wide as the one before it or wider, so
  // it covers whatever of the earlier ones would have been left.
  if (sorted.passes > 1) writeAt(s, kPassRow, kPassColumn, numberOnItsOwn(sorted.passes));
  const bool mustRewrite = reading.dropped || file == RewriteFile::UnpaidBills || sorted.swapped;

  bool built = false;
  if (mustRewrite) {
    writeAt(s, kCreatingText);
    built = buildScratchFile(s, reading);
  } else {
    writeAt(s, kNoSortText);
  }
  writeAt(s, kFinishedText);
  closeAllDataFiles(s);
  if (!built) return false;
  return runStep(s, Location::RewriteReplaceFile, [&] { replaceWithScratch(s.files, name); });
}

// Makes the file the open one, reads its header afresh and rewrites it.
bool prepareAndRewrite(Session& s, RewriteFile file, void (*open)(FileState&)) {
  if (!runStep(s, Location::RewriteOpenFile, [&] { prepareRewrite(s.files, file, open); }))
    return false;
  return rewriteOpenFile(s, file, s.files.openTransactionFileName);
}

}  // namespace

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
