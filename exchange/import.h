// Importing a bank statement into a checking register, or a QIF investment account into the
// investment register:
//
//   quillbay import --account N [--drive X=DIR]... [--data-drive X] [--rules FILE] [--dry-run]
//                   [--group G] [--qif-account NAME] [--date-order mdy|dmy] FILE
//   quillbay import --investment-account N [--drive X=DIR]... [--data-drive X] [--dry-run]
//                   [--qif-account NAME] [--date-order mdy|dmy] FILE
//
// 1. Read: FILE is an OFX or QFX statement (exchange/ofx_statement.h), a QIF file (by its first
//    line, a !Type: or !Account header, or else by its .qif extension; exchange/qif_statement.h)
//    or, with --rules, a CSV file (exchange/csv_statement.h, exchange/import_rules.h).
// 2. Plan, without writing anything: each transaction becomes the record the entry screen would
//    store for it (a check with its number when the statement calls it a check and gives a
//    number of 1-32767, a withdrawal for any other debit, a deposit for a credit; the payee in
//    code page 437 cut to 25 characters, with a number that makes no check after it when there
//    is room; the amount positive; not tax deductible; verified only when a QIF file marks it
//    cleared or reconciled). A debit's group: for a QIF category, the first rule whose pattern
//    matches the category, else the purchase group of that name (letter case aside; for
//    "Food:Dining" also "Food"); then the first rule whose pattern matches the payee, else
//    --group. A QIF transfer ([Account]) and a split transaction are stored as one entry each,
//    a split under its first split's category with the whole amount. In date order. A
//    transaction already in the register is skipped: one whose id an earlier import kept, or
//    one whose date, amount, payee and direction (money in or out) are those of a live record,
//    typed or imported (each such record answers for one transaction only, so two equal
//    coffees on one day stay two).
//    One of amount 0 is left out, as the entry screen takes none. A correction of a transaction
//    of the same statement passes that one over (and a deletion itself too); one of a
//    transaction never imported is added (a replacement) or passed over (a deletion); one of a
//    transaction in the register is refused, as an import cannot change a record. Everything
//    that cannot be stored is refused before anything is written: a year 00, an amount the
//    record cannot hold, a debit without a group, more entries than the register has room for.
//    An investment import plans alike: each transaction the record of its type for investment
//    account N (its security as the "For" text), skipped when a live record of the same type,
//    account, date, amount and text is in INVEST.DAT.
// 3. Write, all or nothing: the new records after the last record in use (the last of them
//    first, which gives the file its new length at once), synced; then the header (nextRecord, the
//    balance moved as for each entry, lastCheckNumber raised to the highest check imported;
//    of INVEST.DAT only nextRecord), synced. Until the header is written it still counts the old
//    records, so a crash at any moment leaves the register as it was or complete, and the same
//    import can simply be run again. Last,
//    the ids of the statement's transactions are added to check<n>.ids beside the register (written
//    whole, synced and renamed over the old one): one line per id, "RECORD ID", the record the
//    transaction was written to or found in. An id counts while its record is still counted by the
//    register's header; should the ids be lost, a second import still finds the entries by their
//    date, amount and payee. (QIF gives no ids: its entries are always found that way.)
//
// --dry-run prints a line for every transaction (to be added, skipped, left out) and writes
// nothing; a real import prints one line of counts. Every error is one line naming the file
// (and the line) that caused it, and leaves every file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/import_rules.h"
#include "exchange/qif_statement.h"
#include "exchange/statement.h"
#include "foundation/files/records.h"
#include "platform/platform.h"

namespace qb {

enum class ImportTarget { Checking, Investments };

struct ImportOptions {
  int account = 0;           // 1-kHighestAccount; of the investment register, its account
  std::optional<int> group;  // --group
  bool dryRun = false;
  ImportTarget target = ImportTarget::Checking;
  std::string qifAccount = {};                        // --qif-account; empty when not given
  std::optional<DateOrder> dateOrder = std::nullopt;  // --date-order
};

// The files of the register as they are on the drive before the import.
struct RegisterFiles {
  // The whole checking file, named as shown ("check1.dat"); no bytes when there is none yet.
  TransactionFileData checking;
  int16_t nameCount = kFirstNameRecord;  // of the account's purchase-group names file
  std::string ids;                       // check<n>.ids; empty when there is none
  std::vector<std::string> groupNames;   // name n at n - 1, code page 437, blanks cut
};

// The investment register's files as they are on the drive before the import.
struct InvestmentFiles {
  TransactionFileData investments;       // INVEST.DAT; no bytes when there is none yet
  int16_t nameCount = kFirstNameRecord;  // of INVCAT.DAT
};

// Corrected: passed over for a correction, either the transaction a correction of the same
// statement replaces or deletes, or the deletion of one that was never imported.
enum class EntryFate { Added, Imported, InRegister, NoAmount, Corrected };

// A record as an entry plans it: the fields of a TransactionRecord held by value (a kind and
// flags of one character, the remarks filled with blanks to their width), as a statement makes
// tens of thousands of entries and a string apiece would have each allocate.
struct PlannedRecord {
  char kind = 0;
  char taxFlag = 0;
  char verifiedFlag = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;  // two digits
  int16_t checkNumber = 0;
  int16_t group = 0;
  double amount = 0.0;
  std::array<char, txn::remarks.width> remarks{};

  std::string_view remarksText() const { return {remarks.data(), remarks.size()}; }
};

struct PlannedEntry {
  const StatementTransaction* source = nullptr;  // of the statement planned, which outlives it
  PlannedRecord record;  // the fields as they will be stored (group 0 until it is known)
  EntryFate fate = EntryFate::Added;
  // Where an added entry goes; for one found in the register, the record that answers for it.
  int recordNumber = 0;
  std::string correctionNote;  // what a correction did with it, for the dry run
};

struct ImportPlan {
  std::vector<PlannedEntry> entries;  // in the order written (by date, then the file's order)
  std::vector<std::string> notes;     // the statement's (Statement::notes)
  FileHeaderRecord before;
  FileHeaderRecord after;
  std::string recordBytes;   // the added records, to go at record before.nextRecord
  std::string header;        // record 1 as it is to be written after them
  std::string ids;           // check<n>.ids after the import
  bool investments = false;  // of INVEST.DAT: each record's group is its investment account
  int added = 0;
  int skipped = 0;
  int leftOut = 0;
  int corrected = 0;
};

// Raises ImportError.
ImportPlan planImport(const Statement& statement, const ImportRules& rules,
                      const RegisterFiles& files, const ImportOptions& options);

// The same for the investment register (Statement::investments). Raises ImportError.
ImportPlan planInvestmentImport(const Statement& statement, const InvestmentFiles& files,
                                const ImportOptions& options);

// What a dry run prints: a line per entry, then the counts.
std::string dryRunListing(const ImportPlan& plan, const ImportOptions& options);
// The one line of a real import.
std::string importSummary(const ImportPlan& plan, const ImportOptions& options);

// The names on the drive: "B:check1.dat", "B:group1.dat", "B:check1.ids".
std::string registerFileName(const std::string& drive, int account);
std::string groupFileName(const std::string& drive, int account);
std::string idsFileName(const std::string& drive, int account);

// Reads the register's files whole through Storage, as the other tools read a drive: nothing is
// opened to be written, so a dry run creates nothing and holds no drive. Raises ImportError.
RegisterFiles readRegisterFiles(Storage& storage, const std::string& drive, int account);
InvestmentFiles readInvestmentFiles(Storage& storage, const std::string& drive);
// Writes a plan as described above, through the record module: the records appended to the
// register at the place the plan counted them, then its header. Raises ImportError (saying
// what is on disk).
void writeImport(Storage& storage, const std::string& drive, int account, const ImportPlan& plan);
// The same for a plan of the investment register.
void writeInvestmentImport(Storage& storage, const std::string& drive, const ImportPlan& plan);

// The whole import of a statement file (a path of this machine) into `drive` ("" or "X:"):
// read, plan, and a dry run's listing or the writing and its summary on `out`. An import that
// adds records first backs the drive up (exchange/backup.h, named from `clock`); one that adds
// none, and a dry run, make no backup. Raises ImportError; one that comes of a file operation of
// the drive carries its failure code.
void importStatement(Storage& storage, Clock& clock, const std::string& drive,
                     const std::string& statementPath, const std::optional<std::string>& rulesPath,
                     const ImportOptions& options, std::ostream& out);

// Refuses a statement or rules file that holds a NUL byte, as no text file does (ImportError
// naming `file` and the line).
void requireText(std::string_view bytes, const std::string& file);

// A statement or rules file of a drive, whole, refused as a file of this machine is (no regular
// file, larger than any statement) and holding no NUL byte. A failed file operation is raised
// as its Failure.
std::string readDriveInput(Storage& storage, const std::string& dosName, const std::string& name);

// A statement as read, and where LibOFX can read the same bytes again by name.
struct StatementFile {
  std::string name;   // as messages name it: the path given, or its name on the drive
  std::string bytes;  // the whole file
  // A path of this machine; none for a file read from a drive, of which the OFX reader makes a
  // private copy for LibOFX.
  std::optional<std::string> path;
};

// importStatement once its files are read (the rules parsed: exchange/import_rules.h), for the
// statements of a drive that the import screen reads through Storage. A statement that is no
// OFX or QFX needs rules.
void importStatementFrom(Storage& storage, Clock& clock, const std::string& drive,
                         const StatementFile& statement, const std::optional<ImportRules>& rules,
                         const ImportOptions& options, std::ostream& out);

}  // namespace qb
