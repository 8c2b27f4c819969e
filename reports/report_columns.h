// Columns that several checking reports show the same way: the check column (a check's number,
// otherwise the kind's short name) and the flags, whose "N" shows as a blank.
#pragma once

#include <string>
#include <string_view>

#include "foundation/session.h"

namespace qb {

// A check's number with a blank (or its minus sign) before the digits, otherwise the kind's
// short name. A kind without a short name shows its letter, so an odd record is at least
// visible.
std::string checkColumn(const TransactionRecord& record);

// A flag as listed: "N" shows as a blank.
std::string_view blankIfN(const std::string& flag);

}  // namespace qb
