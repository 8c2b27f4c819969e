// The field layouts of every form in the system. A layout is written once here, as the list of
// numbers the form was designed with (a count, then row, first column, last column per field),
// and every screen that shows the form uses the named constant.
#pragma once

#include "foundation/session.h"

namespace qb {

// Builds a layout from its number list: count, then count triples (row, first, last).
FieldLayout layoutFromNumbers(const int* numbers, int size);

// Shell: start-up, menus, accounts.
extern const FieldLayout kExitConfirmLayout;
extern const FieldLayout kMenuChoiceLayout;
extern const FieldLayout kDataDriveLayout;
extern const FieldLayout kChangeAccountLayout;

// Checking register: entry, lookup, change and delete, bills, balancing.
extern const FieldLayout kEntryTypeLayout;
extern const FieldLayout kCheckEntryLayout;
// Withdrawal, cash purchase, unpaid bill, credit and budget entries.
extern const FieldLayout kOtherEntryLayout;
// Deposit and interest entries.
extern const FieldLayout kDepositEntryLayout;
extern const FieldLayout kCheckChangeLayout;
extern const FieldLayout kIdentifyTransactionLayout;
extern const FieldLayout kDeleteConfirmLayout;
extern const FieldLayout kPayBillsLayout;
extern const FieldLayout kStatementFiguresLayout;
extern const FieldLayout kBalanceCheckLineLayout;
extern const FieldLayout kBalanceOtherLineLayout;
extern const FieldLayout kBalanceFinalChoiceLayout;

// Reports.
extern const FieldLayout kReportPagePromptLayout;
extern const FieldLayout kReportRangeLayout;
extern const FieldLayout kReportFileNameLayout;
extern const FieldLayout kGroupDetailLayout;
extern const FieldLayout kGroupSummaryNextPageLayout;
extern const FieldLayout kGroupSummaryEndLayout;

// Investments.
extern const FieldLayout kInvestmentEntryTypeLayout;
extern const FieldLayout kInvestmentEntryLayout;
extern const FieldLayout kInvestmentChangeLayout;
extern const FieldLayout kIdentifyInvestmentLayout;
extern const FieldLayout kInvestmentReportChoiceLayout;
extern const FieldLayout kBulkDeleteAccountLayout;
extern const FieldLayout kBulkDeleteConfirmLayout;

// Utilities: names, owner, minimum balance.
extern const FieldLayout kNameAddLayout;
extern const FieldLayout kNameDeleteNumberLayout;
extern const FieldLayout kNameDeleteConfirmLayout;
extern const FieldLayout kNameChangeNumberLayout;
extern const FieldLayout kNewNameLayout;
extern const FieldLayout kNamesPagerLayout;
extern const FieldLayout kMinimumBalanceLayout;
extern const FieldLayout kOwnerNameLayout;

}  // namespace qb
