// The summaries' adding rules over the kind tables.
#include "foundation/files/group_totals.h"

#include <array>

#include "foundation/files/investment_kinds.h"
#include "foundation/files/kinds.h"

namespace qb {
namespace {

// The kind table's entries by letter for the kinds a summary counts, nullptr for the rest: the
// summaries ask it of every record of a file, so it is one look-up instead of two searches.
using CountedKinds = std::array<const TransactionKind*, 256>;

constexpr CountedKinds countedKinds(std::string_view letters) {
  CountedKinds out{};
  for (const TransactionKind& k : kTransactionKinds) {
    const auto slot = static_cast<unsigned char>(k.letter);
    // The first entry of a letter, as findKind takes it.
    if (letters.find(k.letter) != std::string_view::npos && out[slot] == nullptr) out[slot] = &k;
  }
  return out;
}

constexpr CountedKinds kCountedPurchaseKinds = countedKinds(kPurchaseKinds);
constexpr CountedKinds kCountedBudgetKinds = countedKinds(kBudgetKinds);

GroupAddition counted(GroupAddition::Kind kind, int group, double amount) {
  if (!groupCounted(group)) return {};
  return GroupAddition{kind, group, amount};
}

}  // namespace

GroupAddition purchaseAddition(const SummedFields& record, float dateKey, KeyRange period,
                               bool budgetMode) {
  const CountedKinds& kinds = budgetMode ? kCountedBudgetKinds : kCountedPurchaseKinds;
  const TransactionKind* kind = kinds[static_cast<unsigned char>(record.kind)];
  if (kind == nullptr) return {};
  if (budgetMode && kind->letter == 'B' && dateKey <= period.start) {
    return counted(GroupAddition::Kind::OpeningBudget, record.group, record.amount);
  }
  if (dateKey < period.start || dateKey > period.end) return {};
  return counted(GroupAddition::Kind::Total, record.group,
                 signedAmount(kind->groupEffect, record.amount));
}

GroupAddition holdingsAddition(const SummedFields& record) {
  const InvestmentKind* kind = findInvestmentKind(record.kind);
  if (kind == nullptr || kind->holdings == BalanceEffect::None) return {};
  return counted(GroupAddition::Kind::Total, record.group,
                 signedAmount(kind->holdings, record.amount));
}

}  // namespace qb
