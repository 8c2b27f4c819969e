/*
 * Answers questions about a checking kind from its row in the kind table. The balance, balancing
 * and name helpers share the findKind scan but differ on an unknown letter: no change, added, or
 * empty.
 */
#include "foundation/files/kinds.h"

#include <charconv>

namespace qb {

const TransactionKind* findKind(std::string_view kind) {
  return kind.empty() ? nullptr : findKind(kind.front());
}

const TransactionKind* findKind(char letter) {
  for (const TransactionKind& k : kTransactionKinds) {
    if (k.letter == letter) return &k;
  }
  return nullptr;
}

void applyToBalance(FileState& files, std::string_view kind, double amount) {
  const TransactionKind* k = findKind(kind);
  if (k == nullptr || k->effect == BalanceEffect::None) return;
  // From a balance of 100, a check ('C') of 30 leaves 70; passing -30 brings back 100.
  files.balance += signedAmount(k->effect, amount);
}

std::string shortKindName(std::string_view kind) {
  const TransactionKind* k = findKind(kind);
  return k == nullptr ? std::string() : std::string(k->shortName);
}

BalanceEffect balancingEffect(std::string_view kind) {
  const TransactionKind* k = findKind(kind);
  return k == nullptr ? BalanceEffect::Adds : k->balancing;
}

std::string checkNumberText(int number) {
  // Written in place: the check register lists one of these on most of its lines.
  char text[16];
  text[0] = number < 0 ? '-' : ' ';
  const long magnitude = number < 0 ? -static_cast<long>(number) : number;
  // The buffer has room for the sign and every digit of a 32-bit int, and no terminator is
  // written.
  const auto end = std::to_chars(text + 1, text + sizeof text, magnitude).ptr;
  return std::string(text, end);
}

// Both are asked on every line of a listing: the one-letter comparisons are written out.
std::string checkColumn(const TransactionRecord& record) {
  if (record.kind.size() == 1 && record.kind[0] == 'C') return checkNumberText(record.checkNumber);
  const TransactionKind* k = findKind(record.kind);
  // A kind such as 'U' has a row but no short name, so its stored text is listed instead.
  return k == nullptr || k->shortName.empty() ? record.kind : std::string(k->shortName);
}

std::string_view blankIfN(const std::string& flag) {
  // The view may point into `flag`, so the caller's string must outlive it.
  return flag.size() == 1 && flag[0] == 'N' ? std::string_view(" ") : std::string_view(flag);
}

}  // namespace qb
