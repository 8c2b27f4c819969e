// The forms of the screens still to be written. Each moves into its screen's file (beside the
// screen's texts and the names of its fields) when that screen is written.
#pragma once

#include "foundation/form.h"

namespace qb {

// Checking register: lookup, change and delete, balancing.
extern const Form kCheckChangeForm;
extern const Form kIdentifyTransactionForm;
extern const Form kDeleteConfirmForm;
extern const Form kStatementFiguresForm;
extern const Form kBalanceCheckLineForm;
extern const Form kBalanceOtherLineForm;
extern const Form kBalanceFinalChoiceForm;

// Reports.
extern const Form kGroupDetailForm;
extern const Form kGroupSummaryNextPageForm;
extern const Form kGroupSummaryEndForm;

// Investments.
extern const Form kInvestmentEntryTypeForm;
extern const Form kInvestmentEntryForm;
extern const Form kInvestmentChangeForm;
extern const Form kIdentifyInvestmentForm;
extern const Form kInvestmentReportChoiceForm;
extern const Form kBulkDeleteAccountForm;
extern const Form kBulkDeleteConfirmForm;

}  // namespace qb
