// The two group summaries of the checking reports menu: what each purchase group cost in the
// period, and what each has left of its budget.
#pragma once

#include "foundation/reporting/report_framework.h"

namespace qb {

extern const ReportDefinition kPurchaseSummaryReport;
extern const ReportDefinition kBudgetSummaryReport;

}  // namespace qb
