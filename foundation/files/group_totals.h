// What one record adds to a group summary, by the summaries' adding rules. The summary of
// purchases, the budget summary and the summary of investments apply these to the report
// totals; the charts apply the same rules to their own series, so a chart and its report
// agree to the cent.
//
// Purchases: credits add, checks, withdrawals and cash purchases subtract, all in the period;
// in budget form budget amounts in the period add too, and the group's latest budget dated on
// or before the start date is its opening budget instead. Holdings: an investment account's
// purchases and reinvested amounts add and its sales subtract, whatever their date. Other kinds
// (deleted records among them) add nothing. A group outside 0-99 (a damaged or foreign file) is
// counted nowhere.
#pragma once

#include <string_view>

#include "foundation/files/records.h"

namespace qb {

inline constexpr int kHighestGroup = 99;
// Group numbers the totals hold: 0 (no group) to 99.
constexpr bool groupCounted(int group) { return group >= 0 && group <= kHighestGroup; }

inline constexpr std::string_view kPurchaseKinds = "PCWR";  // budget amounts are not purchases
inline constexpr std::string_view kBudgetKinds = "BPCWR";

struct GroupAddition {
  enum class Kind { None, Total, OpeningBudget };
  Kind kind = Kind::None;
  int group = 0;
  double amount = 0.0;  // Total: added to the group's total; OpeningBudget: replaces it
};

// The period by its date keys, both ends included.
struct KeyRange {
  float start = 0.0f;
  float end = 0.0f;
};

// Of a record's summed fields (summedFieldsAt), read in place by the scans.
GroupAddition purchaseAddition(const SummedFields& record, float dateKey, KeyRange period,
                               bool budgetMode);
GroupAddition holdingsAddition(const SummedFields& record);

}  // namespace qb
