/*
 * Looks up kinds by letter in the shared table and applies their balance effect, while listing
 * names come from two parallel strings kept here.
 */
#include "checking/kinds.h"

#include "foundation/screen.h"

namespace qb {
namespace {

// One 7-character slot per kind, in the order of kShortNameKinds.
constexpr std::string_view kShortNames = "WTHDRWLINTERSTDEPOSITCASH   TRANSFRCREDIT BUDGET ";
constexpr std::string_view kShortNameKinds = "WIDPTRB";
constexpr size_t kShortNameWidth = 7;

}  // namespace

const TransactionKind* findKind(std::string_view kind) {
  if (kind.empty()) return nullptr;
  for (const TransactionKind& k : kTransactionKinds) {
    // Points into the static table, so callers may keep the pointer.
    if (k.letter == kind.front()) return &k;
  }
  return nullptr;
}

void applyToBalance(Session& s, std::string_view kind, double amount) {
  const TransactionKind* k = findKind(kind);
  if (k == nullptr) return;
  // Only the balance in memory moves; the caller must still write the header.
  if (k->effect == BalanceEffect::Adds) s.files.balance += amount;
  if (k->effect == BalanceEffect::Subtracts) s.files.balance -= amount;
}

std::string shortKindName(std::string_view kind) {
  if (kind.empty()) return {};
  size_t k = kShortNameKinds.find(kind.front());
  if (k == std::string_view::npos) return {};
  // D is at index 2, so its slot starts at 14 and gives DEPOSIT; shorter names keep their padding
  // blanks.
  return std::string(kShortNames.substr(k * kShortNameWidth, kShortNameWidth));
}

void highlightKeyLetters(Session& s, KeyLetterTable table) {
  useHighlightColors(s);
  for (const KeyLetter& k : table) writeAt(s, k.row, k.column, std::string(1, k.letter));
  useTextColors(s);
}

}  // namespace qb
