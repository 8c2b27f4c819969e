// The transaction types of the investment register (INVEST.DAT): one table that the investment
// entry, change, lookup, account report and summary all read. Its letters overlap the checking
// kinds (I, P, R, S, Z) but mean other things, so it is a table of its own beside the checking
// one; what is shared is how an effect moves an amount.
#pragma once

#include <string_view>

#include "foundation/files/kinds.h"

namespace qb {

struct InvestmentKind {
  char letter;                  // as stored; also the key that picks it on every form
  std::string_view reportName;  // 7 characters on the account report's lines
  std::string_view helpLine;    // its line of the type help on the change screen
  BalanceEffect holdings;       // on the money held in the account (running balance, summary)
  int periodSlot;               // slot of the report totals for the period; +8 for the account
  JournalPostings journal;      // in the journal
};

// In the order of the type help.
// clang-format off
inline constexpr InvestmentKind kInvestmentKinds[] = {
  // letter  report     help line               holdings       slot  journal: to, from
  {'F', "FEES   ", "F FEES",              BE::None,      6,    {JR::Fees,    JR::Outside}},
  {'I', "INCOME ", "I INCOME",            BE::None,      4,    {JR::Outside, JR::InvestmentIncome}},
  {'R', "DIV/INT", "R INTEREST/DIVIDEND", BE::Adds,      7,    {JR::Held,    JR::InvestmentIncome}},
  {'P', "PURCH  ", "P PURCHASE",          BE::Adds,      5,    {JR::Held,    JR::Outside}},
  {'S', "SALE   ", "S SALE",              BE::Subtracts, 2,    {JR::Outside, JR::Held}},
};
// clang-format on

// The deleted mark; no entry of the table, so every report and summary passes it over.
inline constexpr char kDeletedInvestment = 'Z';

// Account slot = period slot + this (the second bank of the report totals).
inline constexpr int kInvestmentAccountBank = 8;

// The live type given by the first character of `kind` (exact case); nullptr for "Z", an empty
// text or any other letter.
const InvestmentKind* findInvestmentKind(std::string_view kind);
const InvestmentKind* findInvestmentKind(char letter);

}  // namespace qb
