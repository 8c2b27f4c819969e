// What every program of the investment accounts menu starts with: the investment files made
// the open ones, and the help list of investment account names below its form with the rule
// for the account number typed.
#pragma once

#include "foundation/values/dates.h"
#include "foundation/kit/form.h"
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

// The account field of the entry and change forms: a number below 0 or above `highest` is
// refused, 0 is refused with `listHelp` (the next page of the account list) shown first.
template <class Field>
Verdict checkAccountField(const FieldTexts& v, Field field, int highest, int listHelp) {
  const int account = integerFromText(fieldText(v, field));
  if (account < 0 || account > highest) return Verdict::refuse(field);
  if (account == 0) return Verdict::refuse(field, listHelp);
  return Verdict::pass();
}

}  // namespace qb
