// The transaction kinds of the checking register and the unpaid-bills file: one table that the
// entry, lookup, change, balancing and report screens all read, so a kind's letter, form, stored
// flags and effect on the running balance are decided in one place.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "foundation/session.h"

namespace qb {

enum class EntryFormKind { None, Check, General, Deposit };
enum class BalanceEffect { None, Adds, Subtracts };
enum class KindFile { None, Account, Unpaid };

struct TransactionKind {
  char letter;
  std::string_view entryName;  // as on the entry screen, the key letter in capitals
  BalanceEffect effect;
  EntryFormKind form;  // None: never entered on a form
  bool blankTaxFlag;   // taxFlag is stored as one blank
  bool noGroup;        // the form has no group field and group 0 is stored
  char verifiedFlag;   // stored when the entry is saved
  KindFile file;       // where the entry screen writes it
};

inline constexpr TransactionKind kTransactionKinds[] = {
    {'C', "Check", BalanceEffect::Subtracts, EntryFormKind::Check, false, false, 'N',
     KindFile::Account},
    {'R', "cRedit", BalanceEffect::Adds, EntryFormKind::General, false, false, 'N',
     KindFile::Account},
    {'D', "Deposit", BalanceEffect::Adds, EntryFormKind::Deposit, true, true, 'N',
     KindFile::Account},
    {'I', "Interest", BalanceEffect::Adds, EntryFormKind::Deposit, true, true, 'N',
     KindFile::Account},
    {'W', "Withdrawal", BalanceEffect::Subtracts, EntryFormKind::General, false, false, 'N',
     KindFile::Account},
    {'P', "cash Purchase", BalanceEffect::None, EntryFormKind::General, false, false, 'Y',
     KindFile::Account},
    {'B', "Budget", BalanceEffect::None, EntryFormKind::General, true, false, 'Y',
     KindFile::Account},
    {'U', "Unpaid Bill", BalanceEffect::None, EntryFormKind::General, false, false, 'N',
     KindFile::Unpaid},
    // Skip exists only while bills are paid: it leaves the bill shown unpaid.
    {'S', "Skip", BalanceEffect::None, EntryFormKind::None, false, false, 'N', KindFile::None},
    // A deleted record keeps its place until the file is sorted or packed.
    {'Z', "", BalanceEffect::None, EntryFormKind::None, false, false, 'N', KindFile::None},
};

// The table entry of a kind given by its first character (exact case); nullptr when unknown.
const TransactionKind* findKind(std::string_view kind);

// Moves s.files.balance by `amount` as the kind does. Undoing a record's effect is the same
// call with the amount negated.
void applyToBalance(Session& s, std::string_view kind, double amount);

// The 7-character name the listings show for a kind (checks show their number instead);
// empty for a kind without one.
std::string shortKindName(std::string_view kind);

// ------------------------------------------------------------------ key letters
// A letter drawn in the highlight colour so the user sees which key picks an entry kind.
struct KeyLetter {
  int row;
  int column;
  char letter;
};
using KeyLetterTable = std::span<const KeyLetter>;

// The entry screen's key letters, in the order they are drawn.
inline constexpr KeyLetter kEntryKeyLetters[] = {
    {8, 2, 'C'},  {9, 2, 'D'},  {12, 7, 'P'},  {10, 2, 'W'},  {11, 2, 'U'},
    {8, 17, 'R'}, {9, 16, 'I'}, {10, 16, 'S'}, {11, 16, 'B'},
};

// Writes each letter at its place in highlightColor on backgroundColor, then returns to
// textColor on backgroundColor.
void highlightKeyLetters(Session& s, KeyLetterTable table);

}  // namespace qb
