// The dump of one data file: a line saying what the file is, then one line per record with
// the record's number (the file's own: the header or count is record 1) and every field as the
// program reads it, as name=value pairs.
//
// Numbers are written as they are; texts in double quotes, code page 437 shown as UTF-8, with
// \" for a quote, \\ for a backslash and \xNN for a control byte (so the NULs of an empty
// lastBalancedDate show); an amount is the shortest decimal that reads back as the stored
// value, and with `raw` also its eight MBF bytes in file order. Records past the one nextRecord
// (nextNameRecord) counts are still dumped, marked "past nextRecord"; records the count claims
// beyond the end of the file are named on one line; a last record the file holds only in part
// is dumped as the program reads it, its missing bytes as zeros, and marked so.
//
// Transaction files show the fields their kind of file gives meaning to: a bill's taxFlag is
// its recurrence and its checkNumber the account that pays it; an investment's group is its
// investment account, and its flags and check number are left out, as the program ignores
// them. The headers of unpaid.dat and INVEST.DAT show only nextRecord and formatMarker, the only
// fields read from them. Names files show their count and every name; account.qw its ten names.
#pragma once

#include <string>

#include "exchange/drive_files.h"
#include "exchange/output_values.h"

namespace qb {

// With a sink the text is handed on to it in pieces as it is made, and "" returned.
std::string dumpDataFile(const std::string& name, DataFileName what, const std::string& bytes,
                         bool raw, const TextSink* sink = nullptr);

}  // namespace qb
