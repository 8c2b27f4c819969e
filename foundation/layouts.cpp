// The forms of the screens still to be written, as the number lists they were designed with: a
// count, then row, first column and last column per field. Each moves into its screen's file
// when that screen is written.
#include "foundation/layouts.h"

namespace qb {
namespace {

// clang-format off

constexpr int kPayBills[] = {4, 8,59,60, 8,62,63, 8,65,66, 9,63,66};

constexpr int kNameAdd[] = {1, 11,47,66};
constexpr int kNameDeleteNumber[] = {1, 9,49,50};
constexpr int kNameDeleteConfirm[] = {1, 15,26,26};
constexpr int kNameChangeNumber[] = {1, 9,53,54};
constexpr int kNewName[] = {1, 12,37,56};
constexpr int kNamesPager[] = {1, 23,71,71};
constexpr int kMinimumBalance[] = {1, 12,49,52};
constexpr int kOwnerName[] = {1, 12,44,63};
// clang-format on

}  // namespace

const Form kPayBillsForm = formFromNumbers<kPayBills>();
const Form kNameAddForm = formFromNumbers<kNameAdd>();
const Form kNameDeleteNumberForm = formFromNumbers<kNameDeleteNumber>();
const Form kNameDeleteConfirmForm = formFromNumbers<kNameDeleteConfirm>();
const Form kNameChangeNumberForm = formFromNumbers<kNameChangeNumber>();
const Form kNewNameForm = formFromNumbers<kNewName>();
const Form kNamesPagerForm = formFromNumbers<kNamesPager>();
const Form kMinimumBalanceForm = formFromNumbers<kMinimumBalance>();
const Form kOwnerNameForm = formFromNumbers<kOwnerName>();

}  // namespace qb
