// The forms of the screens still to be written. Each moves into its screen's file (beside the
// screen's texts and the names of its fields) when that screen is written.
#pragma once

#include "foundation/form.h"

namespace qb {

// Checking register: bills.
extern const Form kPayBillsForm;

// Utilities: names, owner, minimum balance.
extern const Form kNameAddForm;
extern const Form kNameDeleteNumberForm;
extern const Form kNameDeleteConfirmForm;
extern const Form kNameChangeNumberForm;
extern const Form kNewNameForm;
extern const Form kNamesPagerForm;
extern const Form kMinimumBalanceForm;
extern const Form kOwnerNameForm;

}  // namespace qb
