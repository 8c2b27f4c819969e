// A bank's CSV file read as a statement by its rules (app/import_rules.h).
//
// The file is split into records as RFC 4180 has it (fields in double quotes may hold the
// separator, doubled quotes and line ends; a record may end with CR LF, LF or CR). Then each
// record in turn: passed over when it starts on one of the first `skip` lines, holds nothing
// but blanks or matches a skip-if pattern; otherwise it must give every column the rules name,
// a date of their format and an amount, or the whole file is refused with the line that does
// not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/import_rules.h"
#include "exchange/statement.h"

namespace qb {

// Raises ImportError naming `file` and the line.
Statement readCsvStatement(std::string_view bytes, const std::string& file,
                           const ImportRules& rules);

// An amount as a bank writes it ("1,234.56", "-12.00", "(12.00)", "$12.00", "1.234,56" with a
// decimal comma), or nullopt when the text is not one with `decimalMark`; raises the failure 6
// of a number beyond any double. The QIF reading shares it.
std::optional<double> readAmount(std::string_view written, char decimalMark);

// The first line of `text` that is not well-formed UTF-8, or 0.
int firstLineNotUtf8(std::string_view text);

}  // namespace qb
