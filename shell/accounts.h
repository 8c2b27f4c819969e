// The checking accounts of the run: which account's files are the active ones, the owner's
// and account names, the account screen, and the help lists shown below other forms.
#pragma once

#include <string>

#include "foundation/navigation.h"
#include "foundation/session.h"

namespace qb {

// Names the files of account n (check<n>.dat, group<n>.dat: the last digit below 10, the last
// two digits otherwise) as the active account's files. Nothing is opened or closed.
void selectAccountFiles(Session& s, int account);
// Makes account n the active one: selectAccountFiles after forgetting which files are open,
// so that the next openAccountFiles reopens and rereads both even when the names are the same.
void activateAccount(Session& s, int account);

// Reads ownerName (record 2 of group1.dat) and the ten account names (account.qw) from the
// data drive and sets accountName. Failures go through the failure handler.
void loadOwnerAndAccountNames(Session& s);
// Writes account.qw with the ten names as held.
void saveAccountNames(Session& s);

// The account screen: choose the active account (1-16) and rename accounts 1-10. Offers the
// form again until a valid number is typed; returns to the checking-account menu.
Next changeAccount(Session& s);

// "ACCOUNT #nn: name" for the ten accounts, 1-5 at column 2 and 6-10 at column 40, from row
// firstRow on. Also makes the next names list start from its first name.
void showAccountList(Session& s, int firstRow);

// One page of the open names file in three columns between rows firstRow and lastRow, with
// `title` above it; `morePrompt` at row 23 when names remain. Each call shows the next page;
// after the last page the list starts again.
void showNamesList(Session& s, const std::string& title, int firstRow, int lastRow,
                   const std::string& morePrompt);

// The hint below the transaction search forms (rows 21-23).
void showSearchHelp(Session& s);

}  // namespace qb
