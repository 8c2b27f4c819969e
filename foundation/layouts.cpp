// The forms of the screens still to be written, as the number lists they were designed with: a
// count, then row, first column and last column per field. Each moves into its screen's file
// when that screen is written.
#include "foundation/layouts.h"

namespace qb {
namespace {

// clang-format off

constexpr int kCheckChange[] = {10, 6,37,37, 7,31,32, 7,34,35, 7,37,38, 8,28,37, 9,13,37,
                                6,71,74, 7,74,74, 8,73,74, 9,74,74};
constexpr int kIdentifyTransaction[] = {8, 9,30,30, 14,56,59, 15,56,59, 16,55,56, 16,58,59,
                                        16,61,62, 17,56,65, 18,56,57};
constexpr int kDeleteConfirm[] = {1, 11,69,69};
constexpr int kStatementFigures[] = {2, 13,60,60, 20,57,66};
constexpr int kBalanceCheckLine[] = {7, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,25,28,
                                     17,35,59, 17,67,76};
constexpr int kBalanceOtherLine[] = {6, 5,69,69, 17,10,11, 17,13,14, 17,16,17, 17,35,59,
                                     17,67,76};
constexpr int kBalanceFinalChoice[] = {1, 22,27,27};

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

// clang-format on

}  // namespace

const Form kCheckChangeForm = formFromNumbers<kCheckChange>();
const Form kIdentifyTransactionForm = formFromNumbers<kIdentifyTransaction>();
const Form kDeleteConfirmForm = formFromNumbers<kDeleteConfirm>();
const Form kStatementFiguresForm = formFromNumbers<kStatementFigures>();
const Form kBalanceCheckLineForm = formFromNumbers<kBalanceCheckLine>();
const Form kBalanceOtherLineForm = formFromNumbers<kBalanceOtherLine>();
const Form kBalanceFinalChoiceForm = formFromNumbers<kBalanceFinalChoice>();
const Form kGroupDetailForm = formFromNumbers<kGroupDetail>();
const Form kGroupSummaryNextPageForm = formFromNumbers<kGroupSummaryNextPage>();
const Form kGroupSummaryEndForm = formFromNumbers<kGroupSummaryEnd>();
const Form kInvestmentEntryTypeForm = formFromNumbers<kInvestmentEntryType>();
const Form kInvestmentEntryForm = formFromNumbers<kInvestmentEntry>();
const Form kInvestmentChangeForm = formFromNumbers<kInvestmentChange>();
const Form kIdentifyInvestmentForm = formFromNumbers<kIdentifyInvestment>();
const Form kInvestmentReportChoiceForm = formFromNumbers<kInvestmentReportChoice>();
const Form kBulkDeleteAccountForm = formFromNumbers<kBulkDeleteAccount>();
const Form kBulkDeleteConfirmForm = formFromNumbers<kBulkDeleteConfirm>();

}  // namespace qb
