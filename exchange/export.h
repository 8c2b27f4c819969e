// The export of a data drive: every file of it as one journal in the plain-text accounting
// format that ledger and hledger read, or as CSV with one row per transaction record.
//
// Both exports are pure functions of the files read (DriveFiles); they return the text and the
// warnings met on the way (a header balance that the records do not give, a date that is no
// date, a kind no file holds), which the command line prints on standard error. A transaction
// file whose header counts records past its own end cannot be taken for this system's data
// and stops the export with an ExportError.
#pragma once

#include <string>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/output_values.h"

namespace qb {

enum class ExportFormat { Ledger, Csv };

struct ExportOptions {
  ExportFormat format = ExportFormat::Ledger;
  int century = kDefaultCentury;  // the two-digit years are years of this century
};

// The export's failure is a tool error of status 1 (foundation/files/tool_error.h).
using ExportError = ToolError;

struct ExportResult {
  std::string text;
  std::vector<std::string> warnings;  // one line each, naming the file and record
};

ExportResult exportDrive(const DriveFiles& drive, const ExportOptions& options);

// The two formats (exportDrive picks one).
ExportResult exportJournal(const DriveFiles& drive, const ExportOptions& options);
ExportResult exportCsv(const DriveFiles& drive, const ExportOptions& options);

// Raises ExportError for a transaction file whose records in use run past its end.
void requireRecordsWithinFile(const TransactionFileData& file);

}  // namespace qb
