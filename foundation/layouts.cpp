// The forms of the screens still to be written, as the number lists they were designed with: a
// count, then row, first column and last column per field. Each moves into its screen's file
// when that screen is written.
#include "foundation/layouts.h"

namespace qb {
namespace {

// clang-format off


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

const Form kInvestmentEntryTypeForm = formFromNumbers<kInvestmentEntryType>();
const Form kInvestmentEntryForm = formFromNumbers<kInvestmentEntry>();
const Form kInvestmentChangeForm = formFromNumbers<kInvestmentChange>();
const Form kIdentifyInvestmentForm = formFromNumbers<kIdentifyInvestment>();
const Form kInvestmentReportChoiceForm = formFromNumbers<kInvestmentReportChoice>();
const Form kBulkDeleteAccountForm = formFromNumbers<kBulkDeleteAccount>();
const Form kBulkDeleteConfirmForm = formFromNumbers<kBulkDeleteConfirm>();

}  // namespace qb
