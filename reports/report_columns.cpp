// The columns the checking reports share.
#include "reports/report_columns.h"

#include "foundation/files/kinds.h"

namespace qb {

// Builds the columns the checking reports share: only kind "C" shows a check number, and
// blankIfN's result may point into the flag, which must outlive it.
std::string checkColumn(const TransactionRecord& record) {
  if (record.kind == "C") return checkNumberText(record.checkNumber);
  const std::string name = shortKindName(record.kind);
  return name.empty() ? record.kind : name;
}

std::string_view blankIfN(const std::string& flag) {
  return flag == "N" ? std::string_view(" ") : std::string_view(flag);
}

}  // namespace qb
