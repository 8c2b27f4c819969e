#include "foundation/files/investment_kinds.h"

namespace qb {

const InvestmentKind* findInvestmentKind(std::string_view kind) {
  if (kind.empty()) return nullptr;
  for (const InvestmentKind& k : kInvestmentKinds) {
    if (k.letter == kind.front()) return &k;
  }
  return nullptr;
}

}  // namespace qb
