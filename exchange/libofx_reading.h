// What LibOFX gives of a statement as it parses it (its account, statement and transaction
// callbacks, and the status of the parse), and the text form in which the OFX reader
// (exchange/ofx_reader/, a program of its own that LibOFX is linked into) hands it to the
// import on its standard output. The program itself never loads LibOFX: a library with a
// C++ runtime of its own cannot be loaded into a statically linked program.
//
// The form is one line for each callback (the accounts, then the statements, then the
// transactions, each kind in the order LibOFX called them), then the status:
//
//   libofx-reading 1                       the first line, the form's version
//   account ID INVESTMENT                  ID: the account's id; INVESTMENT: 1 for an
//                                          investment or 401(k) account, else 0
//   statement
//   transaction ID CORRECTS DELETES POSTED AMOUNT TYPE CHECKNUM NAME MEMO
//   status N                               the last line: what libofx_proc_file returned
//
// Fields are separated by one space. A text is "x" followed by its bytes in lower-case hex (an
// empty text is "x"), so that a text holds any byte; "-" is a value LibOFX did not give.
// POSTED is the moment in seconds since 1970 (UTC), AMOUNT the double in its shortest exact
// decimal form, TYPE the TRNTYPE word ("CHECK"), DELETES 1 when CORRECTACTION is DELETE.
// The reading is strict: anything else, a line too many or a missing status, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct LibofxTransaction {
  std::optional<std::string> id;        // FITID
  std::optional<std::string> corrects;  // CORRECTFITID
  bool deletes = false;                 // CORRECTACTION is DELETE
  std::optional<int64_t> posted;        // DTPOSTED as LibOFX read it
  std::optional<double> amount;         // TRNAMT as LibOFX read it
  std::string type;                     // TRNTYPE; empty when LibOFX gave none
  std::optional<std::string> checkNumber, name, memo;

  bool operator==(const LibofxTransaction&) const = default;
};

struct LibofxAccount {
  std::optional<std::string> id;
  bool investment = false;

  bool operator==(const LibofxAccount&) const = default;
};

struct LibofxReading {
  std::vector<LibofxAccount> accounts;  // one per account callback
  int statements = 0;
  std::vector<LibofxTransaction> transactions;
  int status = 0;

  bool operator==(const LibofxReading&) const = default;
};

// The text form of a reading (the OFX reader writes it).
std::string writeLibofxReading(const LibofxReading& reading);

// A reading read back from its text form; nullopt, with what is wrong in `why`, for a text
// that is not one.
std::optional<LibofxReading> parseLibofxReading(std::string_view text, std::string& why);

// How long the text form of the reading of a file of `fileBytes` bytes can be: each callback
// answers for an element of the file, and each text of LibOFX's comes from the file's own text,
// at most three bytes of UTF-8 for each of its bytes.
size_t longestLibofxReading(size_t fileBytes);

}  // namespace qb
