// The transaction entry screen: new checks, deposits, withdrawals, credits, interest, cash
// purchases and budget amounts for the active account (or another account named on the form),
// and new bills for the unpaid-bills file. Bill paying shows each due bill on the same screen.
#pragma once

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// The screen of the checking-account menu's first choice; returns when the user presses Esc.
Next enterTransactions(Session& s);

// How a bill shown on the entry screen was left. After Saved, s.entry.lastAction tells Save
// Data ("1") from Pay Next Bill ("2").
enum class PayingOutcome { Saved, Cancelled, Skipped, Escaped };

// Paying mode: s.entry.payingAccount is set, the due bill is in s.files.currentRecord (kind
// "U") and s.entry.defaultEntryDate holds its due date. The first bill after the bill-paying
// prompt is shown on a new screen; a bill reached through Pay Next Bill is shown on the form
// already on the screen.
PayingOutcome payBillOnNewScreen(Session& s);
PayingOutcome payBillOnSameScreen(Session& s);

// The running balance at row 12, column 63, in the alert colours when below the minimum.
void showBalance(Session& s);

}  // namespace qb
