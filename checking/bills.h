// The unpaid bills of unpaid.dat: the reminder on the checking-account menu that one is due,
// and bill paying, which presents the active account's due bills one after another on the
// entry screen and moves each paid bill on to its next due date.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Sets dueBillsMessage when a bill of unpaid.dat (any kind, any account) is due by
// comparisonDate. Once set, the reminder stays until something clears it, so the file is
// read only while the message is empty.
void scanForDueBills(Session& s);

// Checking-menu choice 2: the bill-paying prompt and the runs through the due bills it starts,
// until Esc, the end of the file or packing (bill number 9999) returns to the checking-account
// menu.
Next payBills(Session& s);

// Moves the paid bill in file record `record` of unpaid.dat on by its recurrence: a one-time
// bill becomes deleted (kind Z, year 99), a yearly one moves a year on, a monthly one a month
// (December to January of the next year; the day stays as it is). Only those bytes change.
void advanceRecurringBill(Session& s, int record);

}  // namespace qb
