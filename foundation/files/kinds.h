// The transaction kinds of the checking files and the unpaid-bills file: one table that the
// entry, lookup, change, balancing and report screens and the journal export all read, so what
// a kind is and does (its letter, names, stored flags, effect on the balances, totals slot,
// which files hold it, the accounts it posts to in a journal) is decided in one place.
#pragma once

#include <string>
#include <string_view>

#include "foundation/files/records.h"

namespace qb {

enum class EntryFormKind { None, Check, General, Deposit };
enum class BalanceEffect { None, Adds, Subtracts };

// The accounts of a double-entry journal a record's amount goes to and comes from, by the part
// they play for the record (the journal export names them).
enum class JournalRole {
  None,              // as `to`: no posting at all; as `from`: the posting stands alone
  Bank,              // the checking account
  Group,             // the record's purchase group
  Deposits,          // the checking account's income from deposits
  Interest,          // the checking account's income from interest
  Cash,              // cash in hand
  Budget,            // the budget of the record's purchase group
  Transfers,         // the checking account's transfers
  Held,              // the money held in the record's investment account
  InvestmentIncome,  // the investment account's income
  Fees,              // the investment account's fees
  Outside,           // money from or to outside the investment register
};

// The record's amount goes to `to` and comes from `from`.
struct JournalPostings {
  JournalRole to;
  JournalRole from;
};

struct TransactionKind {
  char letter;                   // as stored; also the key that picks it on the entry screen
  std::string_view entryName;    // as on the entry screen, the key letter in capitals
  std::string_view shortName;    // 7 characters in the listings; checks show their number
  BalanceEffect effect;          // on the header balance (applyToBalance)
  BalanceEffect registerEffect;  // on the running balance of the check register
  BalanceEffect groupEffect;     // on a purchase group's total; None: never counted there
  int totalsSlot;                // period slot of the register totals; 0 for none shown
  bool inAccountTotals;          // also summed into the account bank (slot + 8)
  EntryFormKind form;            // None: never entered on a form
  bool blankTaxFlag;             // taxFlag is stored as one blank
  bool noGroup;                  // the form has no group field and group 0 is stored
  char verifiedFlag;             // stored when the entry is saved
  bool inAccountFile;            // a checking file may hold it
  bool inUnpaidFile;             // unpaid.dat may hold it
  BalanceEffect balancing;       // in checkbook balancing; None: never shown there nor counted
  JournalPostings journal;       // in the journal of the file that may hold it (a bill: paid
                                 // from the account it names into that account's group)
};

using BE = BalanceEffect;
using EF = EntryFormKind;
using JR = JournalRole;

// clang-format off
inline constexpr TransactionKind kTransactionKinds[] = {
  // letter entry name        short      balance        register       group          slot acct  form         blank  noGrp  ver  acct   unpaid  balancing      journal: to, from
  {'C', "Check",         "",        BE::Subtracts, BE::Subtracts, BE::Subtracts, 6, true,  EF::Check,   false, false, 'N', true,  false, BE::Subtracts, {JR::Group,     JR::Bank}},
  {'R', "cRedit",        "CREDIT ", BE::Adds,      BE::Adds,      BE::Adds,      1, true,  EF::General, false, false, 'N', true,  false, BE::Adds,      {JR::Bank,      JR::Group}},
  {'D', "Deposit",       "DEPOSIT", BE::Adds,      BE::Adds,      BE::None,      2, true,  EF::Deposit, true,  true,  'N', true,  false, BE::Adds,      {JR::Bank,      JR::Deposits}},
  {'I', "Interest",      "INTERST", BE::Adds,      BE::Adds,      BE::None,      4, true,  EF::Deposit, true,  true,  'N', true,  false, BE::Adds,      {JR::Bank,      JR::Interest}},
  {'W', "Withdrawal",    "WTHDRWL", BE::Subtracts, BE::Subtracts, BE::Subtracts, 5, true,  EF::General, false, false, 'N', true,  false, BE::Subtracts, {JR::Group,     JR::Bank}},
  {'P', "cash Purchase", "CASH   ", BE::None,      BE::None,      BE::Subtracts, 7, true,  EF::General, false, false, 'Y', true,  false, BE::None,      {JR::Group,     JR::Cash}},
  {'B', "Budget",        "BUDGET ", BE::None,      BE::None,      BE::Adds,      8, false, EF::General, true,  false, 'Y', true,  false, BE::None,      {JR::Budget,    JR::None}},
  {'U', "Unpaid Bill",   "",        BE::None,      BE::None,      BE::None,      0, true,  EF::General, false, false, 'N', false, true,  BE::Adds,      {JR::Group,     JR::Bank}},
  // A transfer: no screen creates one, but a file may hold it; the register counts it.
  {'T', "",              "TRANSFR", BE::None,      BE::Adds,      BE::None,      0, true,  EF::None,    false, false, 'N', true,  false, BE::Adds,      {JR::Transfers, JR::None}},
  // Skip exists only while bills are paid: it leaves the bill shown unpaid.
  {'S', "Skip",          "",        BE::None,      BE::None,      BE::None,      0, true,  EF::None,    false, false, 'N', false, false, BE::Adds,      {JR::None,      JR::None}},
  // A deleted record keeps its place until the file is sorted or packed.
  {'Z', "",              "",        BE::None,      BE::None,      BE::None,      0, false, EF::None,    false, false, 'N', true,  true,  BE::None,      {JR::None,      JR::None}},
};
// clang-format on

// The table entry of a kind given by its first character (exact case); nullptr when unknown.
const TransactionKind* findKind(std::string_view kind);
const TransactionKind* findKind(char letter);

// Moves s.files.balance by `amount` as the kind does. Undoing a record's effect is the same
// call with the amount negated.
void applyToBalance(FileState& files, std::string_view kind, double amount);

// The 7-character name the listings show for a kind (checks show their number instead);
// empty for a kind without one.
std::string shortKindName(std::string_view kind);

// How a kind counts in checkbook balancing; a kind the table does not know counts as added.
BalanceEffect balancingEffect(std::string_view kind);

// A check's number as the listings show it: a blank (or its minus sign) before the digits.
std::string checkNumberText(int number);

// What `effect` does to an amount: +amount, -amount or 0 (inline: sums run it on every record).
inline double signedAmount(BalanceEffect effect, double amount) {
  switch (effect) {
    case BalanceEffect::Adds:
      return amount;
    case BalanceEffect::Subtracts:
      return -amount;
    case BalanceEffect::None:
      break;
  }
  return 0.0;
}

// The columns several listings show the same way (the checking reports, the overview page).
// The check column: a check's number with a blank (or its minus sign) before the digits,
// otherwise the kind's short name. A kind without a short name shows its letter, so an odd
// record is at least visible.
std::string checkColumn(const TransactionRecord& record);
// A flag as listed: "N" shows as a blank.
std::string_view blankIfN(const std::string& flag);

}  // namespace qb
