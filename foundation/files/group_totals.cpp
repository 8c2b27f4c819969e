// The summaries' adding rules over the kind tables.
#include "foundation/files/group_totals.h"

#include "foundation/files/investment_kinds.h"
#include "foundation/files/kinds.h"

namespace qb {
namespace {

GroupAddition counted(GroupAddition::Kind kind, int group, double amount) {
  if (!groupCounted(group)) return {};
  return GroupAddition{kind, group, amount};
}

}  // namespace

GroupAddition purchaseAddition(const TransactionRecord& record, float dateKey, KeyRange period,
                               bool budgetMode) {
  const TransactionKind* kind = findKind(record.kind);
  const std::string_view kinds = budgetMode ? kBudgetKinds : kPurchaseKinds;
  if (kind == nullptr || kinds.find(kind->letter) == std::string_view::npos) return {};
  if (budgetMode && kind->letter == 'B' && dateKey <= period.start) {
    return counted(GroupAddition::Kind::OpeningBudget, record.group, record.amount);
  }
  if (dateKey < period.start || dateKey > period.end) return {};
  return counted(GroupAddition::Kind::Total, record.group,
                 signedAmount(kind->groupEffect, record.amount));
}

GroupAddition holdingsAddition(const TransactionRecord& record) {
  const InvestmentKind* kind = findInvestmentKind(record.kind);
  if (kind == nullptr || kind->holdings == BalanceEffect::None) return {};
  return counted(GroupAddition::Kind::Total, record.group,
                 signedAmount(kind->holdings, record.amount));
}

}  // namespace qb
