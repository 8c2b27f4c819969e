// A bank's CSV file read as a statement by its rules (app/import_rules.h).
//
// The file is split into records as RFC 4180 has it (fields in double quotes may hold the
// separator, doubled quotes and line ends; a record may end with CR LF, LF or CR). Then each
// record in turn: passed over when it starts on one of the first `skip` lines, holds nothing
// but blanks or matches a skip-if pattern; otherwise it must give every column the rules name,
// a date of their format and an amount, or the whole file is refused with the line that does
// not fit.
#pragma once

#include <string>
#include <string_view>

#include "exchange/import_rules.h"
#include "exchange/statement.h"

namespace qb {

// Raises ImportError naming `file` and the line.
Statement readCsvStatement(std::string_view bytes, const std::string& file,
                           const ImportRules& rules);

}  // namespace qb
