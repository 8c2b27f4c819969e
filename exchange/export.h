// The export of a data drive: every file of it as one journal in the plain-text accounting
// format that ledger and hledger read, as CSV with one row per transaction record, as QIF (the
// checking registers and the investment register, for the programs that import it), or as a
// Beancount ledger that bean-check accepts.
//
// The exports are pure functions of the files read (DriveFiles); they return the text and the
// warnings met on the way (a header balance that the records do not give, a date that is no
// date, a kind no file holds), which the command line prints on standard error; or they hand
// the text to a sink as they write it, for the command line's standard output or file. A
// transaction file whose header counts records past its own end cannot be taken for this system's
// data and stops the export with an ExportError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/output_values.h"

namespace qb {

enum class ExportFormat { Ledger, Csv, Qif, Beancount };

// The commodity of every amount when none is given.
inline constexpr std::string_view kJournalCommodity = "$";
inline constexpr std::string_view kBeancountCommodity = "USD";

struct ExportOptions {
  ExportFormat format = ExportFormat::Ledger;
  // The two-digit years are years of this century; none: 00-49 are 2000-2049, 50-99 are
  // 1950-1999 (exchange/output_values.h).
  std::optional<int> century;
  // Of every amount of the journal or the Beancount ledger (see commodityFault and
  // beancountCommodityFault); none: the format's own, kJournalCommodity or
  // kBeancountCommodity. CSV and QIF carry no commodity.
  std::optional<std::string> commodity;
};

// What keeps `text` from being the journal's commodity, or nullopt when it can be one: letters
// (any beyond ASCII too), "$" and single blanks between words; no digit, sign, point, ';',
// quote, control character or any other mark of the journal's syntax.
std::optional<std::string> commodityFault(std::string_view text);
// The same for Beancount, whose commodities are 2 to 24 characters: capital letters, digits and
// the marks ' . _ -, a capital letter first and a capital letter or digit last ("USD", "EUR",
// "VACHR", "US-DOLLAR").
std::optional<std::string> beancountCommodityFault(std::string_view text);

// The export's failure is a tool error of status 1 (foundation/files/tool_error.h).
using ExportError = ToolError;

struct ExportResult {
  std::string text;
  std::vector<std::string> warnings;  // one line each, naming the file and record
  int records = 0;                    // the records written: rows, or dated transactions
};

// With a sink the text is handed to it in pieces as it is written, each transaction file worked
// on whole (LoadedFile) one at a time, and the result's text stays empty; the bytes are the
// same either way. A file that records past its end is an ExportError before the first piece;
// one that changed since the drive was read stops the export where it is met (LoadedFile).
ExportResult exportDrive(const DriveFiles& drive, const ExportOptions& options,
                         const TextSink* sink = nullptr);

// The formats (exportDrive picks one).
ExportResult exportJournal(const DriveFiles& drive, const ExportOptions& options,
                           const TextSink* sink = nullptr);
ExportResult exportCsv(const DriveFiles& drive, const ExportOptions& options,
                       const TextSink* sink = nullptr);
ExportResult exportQif(const DriveFiles& drive, const ExportOptions& options,
                       const TextSink* sink = nullptr);
ExportResult exportBeancount(const DriveFiles& drive, const ExportOptions& options,
                             const TextSink* sink = nullptr);

// Raises ExportError for a transaction file whose records in use run past its end.
void requireRecordsWithinFile(const TransactionFileData& file);

}  // namespace qb
