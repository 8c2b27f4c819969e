// The export of a data drive: every file of it as one journal in the plain-text accounting
// format that ledger and hledger read, or as CSV with one row per transaction record.
//
// Both exports are pure functions of the files read (DriveFiles); they return the text and the
// warnings met on the way (a header balance that the records do not give, a date that is no
// date, a kind no file holds), which the command line prints on standard error. A transaction
// file whose header counts records past its own end cannot be taken for this system's data
// and stops the export with an ExportError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/output_values.h"

namespace qb {

enum class ExportFormat { Ledger, Csv };

struct ExportOptions {
  ExportFormat format = ExportFormat::Ledger;
  // The two-digit years are years of this century; none: 00-49 are 2000-2049, 50-99 are
  // 1950-1999 (exchange/output_values.h).
  std::optional<int> century;
  std::string commodity = "$";  // of every amount of the journal; see commodityFault
};

// What keeps `text` from being the journal's commodity, or nullopt when it can be one: letters
// (any beyond ASCII too), "$" and single blanks between words; no digit, sign, point, ';',
// quote, control character or any other mark of the journal's syntax.
std::optional<std::string> commodityFault(std::string_view text);

// The export's failure is a tool error of status 1 (foundation/files/tool_error.h).
using ExportError = ToolError;

struct ExportResult {
  std::string text;
  std::vector<std::string> warnings;  // one line each, naming the file and record
  int records = 0;                    // the records written: rows, or dated transactions
};

ExportResult exportDrive(const DriveFiles& drive, const ExportOptions& options);

// The two formats (exportDrive picks one).
ExportResult exportJournal(const DriveFiles& drive, const ExportOptions& options);
ExportResult exportCsv(const DriveFiles& drive, const ExportOptions& options);

// Raises ExportError for a transaction file whose records in use run past its end.
void requireRecordsWithinFile(const TransactionFileData& file);

}  // namespace qb
