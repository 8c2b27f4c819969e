// The forms of the screens still to be written. Each moves into its screen's file (beside the
// screen's texts and the names of its fields) when that screen is written.
#pragma once

#include "foundation/form.h"

namespace qb {


// Investments.
extern const Form kInvestmentEntryTypeForm;
extern const Form kInvestmentEntryForm;
extern const Form kInvestmentChangeForm;
extern const Form kIdentifyInvestmentForm;
extern const Form kInvestmentReportChoiceForm;
extern const Form kBulkDeleteAccountForm;
extern const Form kBulkDeleteConfirmForm;

}  // namespace qb
