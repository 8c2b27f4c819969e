// The transactions of one purchase group with a running total: the detail of one group, and
// the same list in its budget form, opened by the group's budget.
#pragma once

#include "foundation/reporting/report_framework.h"

namespace qb {

extern const ReportDefinition kGroupDetailReport;
extern const ReportDefinition kBudgetDetailReport;

}  // namespace qb
