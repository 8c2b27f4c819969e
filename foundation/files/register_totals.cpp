// The check register's rules over the kind table.
#include "foundation/files/register_totals.h"

#include "foundation/files/kinds.h"

namespace qb {
namespace {

constexpr char kDeletedKind = 'Z';

}  // namespace

// An empty kind is not taken as deleted; it goes on to the table lookup.
RegisterAddition registerAddition(const TransactionRecord& record) {
  if (!record.kind.empty() && record.kind[0] == kDeletedKind) return {};
  const TransactionKind* kind = findKind(record.kind);
  // An unknown kind is counted but leaves the running balance alone, whatever its amount.
  if (kind == nullptr) return RegisterAddition{true, 0.0, 0, true};
  return RegisterAddition{true, signedAmount(kind->registerEffect, record.amount), kind->totalsSlot,
                          kind->inAccountTotals};
}

void completeRegisterTotals(std::span<double> t) {
  for (const size_t bank : {size_t{0}, size_t{kRegisterAccountBank}}) {
    t[bank + 3] = t[bank + 1] + t[bank + 2];
    // Slot 7, cash purchases, stays out: slots 3 to 6 of 120, 5, 30, 40 give 120 - 40 - 30 + 5 =
    // 55.
    t[bank + 8] = t[bank + 3] - t[bank + 6] - t[bank + 5] + t[bank + 4];
  }
}

}  // namespace qb
