// The due-bills scan.
#include "checking/bills.h"

#include <string_view>

#include "foundation/dates.h"
#include "foundation/error_handler.h"
#include "foundation/records.h"

namespace qb {
namespace {

// The reminder written over the banner of the checking-account menu.
constexpr std::string_view kDueBillsMessage = "You have unpaid bills to pay ";

}  // namespace

void scanForDueBills(Session& s) {
  if (!s.screen.dueBillsMessage.empty()) return;
  runStep(s, Location::CheckingMenuScanBills, [&] {
    openUnpaidFile(s);
    const float today = rangeDateKey(s);
    // Every record counts, deleted bills and other accounts' bills included.
    for (int r = kFirstTransactionRecord; r < s.files.nextRecord; ++r) {
      readTransaction(s, r);
      if (recordDateKey(s) <= today) s.screen.dueBillsMessage = std::string(kDueBillsMessage);
    }
  });
}

}  // namespace qb
