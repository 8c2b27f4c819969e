// The checking account typed into a form of the graphing program (a chart's account, the
// account an import goes to): 0 asks for the list of accounts, and any account an entry may go
// to is taken (isEntryAccount: 1-10, or the active account whatever its number).
#pragma once

#include <string>

#include "foundation/kit/form.h"

namespace qb {

// Pass for an account that is taken; a refusal of `field` with help `listHelp` for 0 (or a
// blank), and without help for any other number.
template <class Field>
Verdict checkAccountField(const std::string& text, Field field, int activeAccount, int listHelp) {
  const double typed = numberFromText(text);
  if (typed == 0.0) return Verdict::refuse(field, listHelp);
  if (typed != static_cast<int>(typed) || !isEntryAccount(static_cast<int>(typed), activeAccount)) {
    return Verdict::refuse(field);
  }
  return Verdict::pass();
}

}  // namespace qb
