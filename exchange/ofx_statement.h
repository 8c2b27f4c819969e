// An OFX or QFX statement (the SGML of OFX 1 and the XML of OFX 2; QFX is OFX with a few
// elements of its own) read through LibOFX as a statement of the import.
//
// LibOFX gives each transaction's date as a moment in UTC, which loses the bank's own day when
// it writes a time late in the evening with a zone west of Greenwich, and it says nothing of
// where in the file a transaction stands. So the file's text is also looked over once for its
// transaction elements: each one's line, its id and the date digits the bank wrote, matched to
// LibOFX's transactions by their order and ids. The same count tells when LibOFX passed over a
// transaction it could not make sense of, which refuses the file rather than importing the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/statement.h"

namespace qb {

// True when `bytes` are an OFX or QFX file rather than CSV: "OFXHEADER" or an "<OFX>" element
// near the start.
bool looksLikeOfx(std::string_view bytes);

// Reads the file at `path` (its text already read into `bytes`; no path: LibOFX reads a private
// copy of them); `file` names it in errors.
// A file that declares a single-byte encoding but whose text is UTF-8 beyond ASCII is read as
// UTF-8 (LibOFX is handed a copy that says so), with a note. A transaction's payee is its NAME,
// else its MEMO, else its TRNTYPE and id; its check number is the CHECKNUM as written, and it
// is a check only for a TRNTYPE of CHECK; a correction is handed on as one.
// Raises ImportError: elements nested deeper than in any statement (found before LibOFX reads
// the file), a statement cut short (no </OFX>), a file LibOFX cannot read, an investment
// statement, no bank or card account in it, no bank statement in it, the statements of more
// than one account, a transaction without a date or amount, an amount the text does not write
// as a number.
Statement readOfxStatement(const std::optional<std::string>& path, std::string_view bytes,
                           const std::string& file);

}  // namespace qb
