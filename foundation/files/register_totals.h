// What one record of a checking file does to the check register, by the kind table: the
// running balance it moves and the totals slot it adds to. The register report applies this
// to its lines and totals page, and the overview page to its registers, so both show the same
// balances and account summary.
//
// The totals are two banks of eight slots: 1-8 for the records of the period, 9-16 for every
// record of the file. A kind adds its amount to its slot of the period bank when it is in the
// period and, if it is counted in the account's totals, to the same slot of the account bank
// whatever its date; a kind the table does not know adds to slot 0 (of no row) and its account
// twin 8, which completing overwrites. A deleted record moves and adds nothing.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "foundation/files/records.h"

namespace qb {

inline constexpr int kRegisterAccountBank = 8;  // the account slot of period slot n is n + 8

struct RegisterAddition {
  bool counted = false;        // false for a deleted record
  double balanceChange = 0.0;  // to the running balance
  int periodSlot = 0;          // the kind's slot of the period bank
  bool inAccountTotals = false;
};

RegisterAddition registerAddition(const TransactionRecord& record);

// The rows of the account summary: row r shows slot 3 + r of the period bank and 11 + r of the
// account bank.
inline constexpr std::array<std::string_view, 6> kRegisterTotalsLabels = {
    "Deposits/Credits", "Interest", "Withdrawals", "Checks", "Cash Purchases", "Credits-Debits"};
inline constexpr int kFirstTotalsRowSlot = 3;

// Fills the computed slots of both banks (`totals` holds at least slots 0-16): deposits and
// credits together, and credits less debits.
void completeRegisterTotals(std::span<double> totals);

}  // namespace qb
