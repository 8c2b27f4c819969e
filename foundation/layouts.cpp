// Every form's layout as the number list it was designed with: a count, then row, first column
// and last column per field.
#include "foundation/layouts.h"

#include <cstddef>
#include <iterator>

namespace qb {
namespace {

// clang-format off
constexpr int kExitConfirm[] = {1, 12,55,55};
constexpr int kMenuChoice[] = {1, 22,29,29};
constexpr int kDataDrive[] = {1, 8,57,57};
constexpr int kChangeAccount[] = {11, 6,20,21, 11,15,34, 12,15,34, 13,15,34, 14,15,34, 15,15,34,
                                  11,53,72, 12,53,72, 13,53,72, 14,53,72, 15,53,72};

constexpr int kEntryType[] = {1, 6,17,17};
constexpr int kCheckEntry[] = {10, 6,54,57, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57,
                               10,57,57, 11,56,57, 12,56,57, 6,78,78};
constexpr int kOtherEntry[] = {9, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57, 10,57,57,
                               11,56,57, 12,56,57, 6,78,78};
constexpr int kDepositEntry[] = {7, 7,50,51, 7,53,54, 7,56,57, 8,33,57, 9,48,57, 12,56,57,
                                 6,78,78};
constexpr int kCheckChange[] = {10, 6,37,37, 7,31,32, 7,34,35, 7,37,38, 8,28,37, 9,13,37,
                                6,71,74, 7,74,74, 8,73,74, 9,74,74};
constexpr int kIdentifyTransaction[] = {8, 9,30,30, 14,56,59, 15,56,59, 16,55,56, 16,58,59,
                                        16,61,62, 17,56,65, 18,56,57};
constexpr int kDeleteConfirm[] = {1, 11,69,69};
constexpr int kPayBills[] = {4, 8,59,60, 8,62,63, 8,65,66, 9,63,66};
constexpr int kStatementFigures[] = {2, 13,60,60, 20,57,66};
constexpr int kBalanceCheckLine[] = {7, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,25,28,
                                     17,35,59, 17,67,76};
constexpr int kBalanceOtherLine[] = {6, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,35,59,
                                     17,67,76};
constexpr int kBalanceFinalChoice[] = {1, 22,27,27};

constexpr int kReportPagePrompt[] = {1, 24,1,1};
constexpr int kReportRange[] = {8, 10,41,42, 10,44,45, 10,47,48, 11,41,42, 11,44,45, 11,47,48,
                                14,52,52, 18,52,52};
constexpr int kReportFileName[] = {1, 18,52,59};
constexpr int kGroupDetail[] = {1, 8,30,31};
constexpr int kGroupSummaryNextPage[] = {1, 24,26,26};
constexpr int kGroupSummaryEnd[] = {1, 24,1,1};

constexpr int kInvestmentEntryType[] = {1, 6,21,21};
constexpr int kInvestmentEntry[] = {7, 6,50,51, 6,53,54, 6,56,57, 7,48,57, 8,33,57, 9,56,57,
                                    6,78,78};
constexpr int kInvestmentChange[] = {7, 6,35,35, 7,29,30, 7,32,33, 7,35,36, 8,26,35, 6,53,77,
                                     7,76,77};
constexpr int kIdentifyInvestment[] = {6, 9,21,21, 14,56,59, 15,55,56, 15,58,59, 15,61,62,
                                       16,56,65};
constexpr int kInvestmentReportChoice[] = {2, 6,30,31, 8,30,30};
constexpr int kBulkDeleteAccount[] = {1, 6,16,17};
constexpr int kBulkDeleteConfirm[] = {1, 10,30,30};

constexpr int kNameAdd[] = {1, 11,47,66};
constexpr int kNameDeleteNumber[] = {1, 9,49,50};
constexpr int kNameDeleteConfirm[] = {1, 15,26,26};
constexpr int kNameChangeNumber[] = {1, 9,53,54};
constexpr int kNewName[] = {1, 12,37,56};
constexpr int kNamesPager[] = {1, 23,71,71};
constexpr int kMinimumBalance[] = {1, 12,49,52};
constexpr int kOwnerName[] = {1, 12,44,63};
// clang-format on

template <std::size_t N>
constexpr bool wellFormed(const int (&n)[N]) {
  if (N < 4 || n[0] < 1 || n[0] > 11 || N != static_cast<std::size_t>(1 + 3 * n[0])) return false;
  for (std::size_t i = 1; i < N; i += 3) {
    const int row = n[i], first = n[i + 1], last = n[i + 2];
    if (row < 1 || row > 25 || first < 1 || first > last || last > 80) return false;
  }
  return true;
}

// Checked at compile time, so a typo in a list cannot reach a screen.
template <const auto& numbers>
FieldLayout build() {
  static_assert(wellFormed(numbers), "malformed layout");
  return layoutFromNumbers(numbers, static_cast<int>(std::size(numbers)));
}

}  // namespace

FieldLayout layoutFromNumbers(const int* numbers, int size) {
  FieldLayout layout;
  for (int i = 1; i + 2 < size && static_cast<int>(layout.fields.size()) < numbers[0]; i += 3) {
    layout.fields.push_back(FieldSpec{numbers[i], numbers[i + 1], numbers[i + 2]});
  }
  return layout;
}

const FieldLayout kExitConfirmLayout = build<kExitConfirm>();
const FieldLayout kMenuChoiceLayout = build<kMenuChoice>();
const FieldLayout kDataDriveLayout = build<kDataDrive>();
const FieldLayout kChangeAccountLayout = build<kChangeAccount>();
const FieldLayout kEntryTypeLayout = build<kEntryType>();
const FieldLayout kCheckEntryLayout = build<kCheckEntry>();
const FieldLayout kOtherEntryLayout = build<kOtherEntry>();
const FieldLayout kDepositEntryLayout = build<kDepositEntry>();
const FieldLayout kCheckChangeLayout = build<kCheckChange>();
const FieldLayout kIdentifyTransactionLayout = build<kIdentifyTransaction>();
const FieldLayout kDeleteConfirmLayout = build<kDeleteConfirm>();
const FieldLayout kPayBillsLayout = build<kPayBills>();
const FieldLayout kStatementFiguresLayout = build<kStatementFigures>();
const FieldLayout kBalanceCheckLineLayout = build<kBalanceCheckLine>();
const FieldLayout kBalanceOtherLineLayout = build<kBalanceOtherLine>();
const FieldLayout kBalanceFinalChoiceLayout = build<kBalanceFinalChoice>();
const FieldLayout kReportPagePromptLayout = build<kReportPagePrompt>();
const FieldLayout kReportRangeLayout = build<kReportRange>();
const FieldLayout kReportFileNameLayout = build<kReportFileName>();
const FieldLayout kGroupDetailLayout = build<kGroupDetail>();
const FieldLayout kGroupSummaryNextPageLayout = build<kGroupSummaryNextPage>();
const FieldLayout kGroupSummaryEndLayout = build<kGroupSummaryEnd>();
const FieldLayout kInvestmentEntryTypeLayout = build<kInvestmentEntryType>();
const FieldLayout kInvestmentEntryLayout = build<kInvestmentEntry>();
const FieldLayout kInvestmentChangeLayout = build<kInvestmentChange>();
const FieldLayout kIdentifyInvestmentLayout = build<kIdentifyInvestment>();
const FieldLayout kInvestmentReportChoiceLayout = build<kInvestmentReportChoice>();
const FieldLayout kBulkDeleteAccountLayout = build<kBulkDeleteAccount>();
const FieldLayout kBulkDeleteConfirmLayout = build<kBulkDeleteConfirm>();
const FieldLayout kNameAddLayout = build<kNameAdd>();
const FieldLayout kNameDeleteNumberLayout = build<kNameDeleteNumber>();
const FieldLayout kNameDeleteConfirmLayout = build<kNameDeleteConfirm>();
const FieldLayout kNameChangeNumberLayout = build<kNameChangeNumber>();
const FieldLayout kNewNameLayout = build<kNewName>();
const FieldLayout kNamesPagerLayout = build<kNamesPager>();
const FieldLayout kMinimumBalanceLayout = build<kMinimumBalance>();
const FieldLayout kOwnerNameLayout = build<kOwnerName>();

}  // namespace qb
