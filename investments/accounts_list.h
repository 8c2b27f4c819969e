// What every program of the investment accounts menu starts with: the investment files made
// the open ones, and the help list of investment account names below its form.
#pragma once

#include "foundation/session.h"

namespace qb {

// Makes INVCAT.DAT and INVEST.DAT the open files (nothing is read again when they are).
void openInvestmentFilesStep(Session& s);

// The next page of the investment account names from row 14 down (the first page after a new
// frame); a notice one row above the list when no account is defined.
void showInvestmentAccounts(Session& s);

// The number the next account added will receive (nameCount - 2): the highest account number
// a transaction may name.
int highestInvestmentAccount(const Session& s);

}  // namespace qb
