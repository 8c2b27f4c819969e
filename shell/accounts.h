// The owner's and account names of the run and the account screen, where the active account
// is chosen and the first ten accounts are named.
#pragma once

#include <string>

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// Reads ownerName (record 2 of group1.dat) and the ten account names (account.qw) from the
// data drive and sets accountName. Failures go through the failure handler.
void loadOwnerAndAccountNames(Session& s);
// Writes account.qw with the ten names as held.
void saveAccountNames(Session& s);

// The account screen: choose the active account (1-16) and rename accounts 1-10. Offers the
// form again until a valid number is typed; returns to the checking-account menu.
Next changeAccount(Session& s);

}  // namespace qb
