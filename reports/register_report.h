// The check register in its three forms, each a report definition: the register with its
// account summary, the account summary alone, and the list of deposits (and credits).
#pragma once

#include "foundation/reporting/report_framework.h"

namespace qb {

extern const ReportDefinition kCheckRegisterReport;
extern const ReportDefinition kAccountSummaryReport;
extern const ReportDefinition kDepositListReport;

}  // namespace qb
