// Two plain lists of the checking reports menu: the tax deduction list of the active account
// and the unpaid bills of every account.
#pragma once

#include "foundation/reporting/report_framework.h"

namespace qb {

extern const ReportDefinition kTaxListReport;
extern const ReportDefinition kUnpaidBillsReport;

}  // namespace qb
