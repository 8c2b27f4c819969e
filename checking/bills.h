// The unpaid bills of unpaid.dat: the reminder on the checking-account menu that one is due,
// and bill paying, which presents the active account's due bills one after another on the
// entry screen and moves each paid bill on to its next due date.
#pragma once

#include <array>
#include <optional>

#include "foundation/kit/navigation.h"
#include "foundation/files/pending_save.h"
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

// The bill `bill` (as stored in file record `record` of unpaid.dat) moved on by its
// recurrence, as the write that the check paying it saves with it: a one-time bill becomes
// deleted (kind Z, year 99), a yearly one moves a year on, a monthly one a month (December to
// January of the next year; the day stays as it is). Only those bytes change. None for a bill
// of no recurrence this system knows.
std::optional<PendingWrite> billMovedOn(std::array<uint8_t, kTransactionRecordSize> bill,
                                        int record);
// After a bill's check is saved: the account's files and unpaid.dat open again for the next.
void reopenAfterPaying(Session& s);

}  // namespace qb
