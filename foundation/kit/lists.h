// The help lists shown below the forms: the ten checking accounts, one page at a time of the
// open names file (purchase groups or investment accounts), and the hint of the transaction
// searches. Screens of every folder show them, so they live here.
#pragma once

#include <string>

#include "foundation/session.h"

namespace qb {

// "ACCOUNT #nn: name" for the ten accounts, 1-5 at column 2 and 6-10 at column 40, from row
// firstRow on. Also makes the next names list start from its first name.
void showAccountList(Session& s, int firstRow);

// The account list as the checking forms show it when asked for an account: rows 14-23 cleared
// and the accounts listed from row 16.
void showAccountsBelowForm(Session& s);

// One page of the open names file in three columns between rows firstRow and lastRow, with
// `title` above it; `morePrompt` at row 23 when names remain. Each call shows the next page;
// after the last page the list starts again.
void showNamesList(Session& s, const std::string& title, int firstRow, int lastRow,
                   const std::string& morePrompt);

// The purchase groups of the open names file as the checking forms show them (rows 15-22,
// titled, with the prompt for more), the next page at each call.
void showPurchaseGroups(Session& s);

// The highest purchase-group number a checking form accepts: one above the last group of the
// open names file (the number the next group added will get), but never above 99, as a names
// file holds no more names than that.
int highestGroupAccepted(const Session& s);

// The hint below the transaction search forms (rows 21-23).
void showSearchHelp(Session& s);

}  // namespace qb
