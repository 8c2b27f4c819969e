/*
 * Finds the investment table's row for a type letter by linear scan; the text overload forwards
 * its first character.
 */
#include "foundation/files/investment_kinds.h"

namespace qb {

const InvestmentKind* findInvestmentKind(std::string_view kind) {
  return kind.empty() ? nullptr : findInvestmentKind(kind.front());
}

const InvestmentKind* findInvestmentKind(char letter) {
  for (const InvestmentKind& k : kInvestmentKinds) {
    if (k.letter == letter) return &k;
  }
  return nullptr;
}

}  // namespace qb
