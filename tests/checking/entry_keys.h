// Keys for the transaction entry screen's forms, shared by the screen tests that fill them:
// the entry screen's own, and bill paying's, which shows each bill on it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/form_keys.h"

namespace qb::test {

// Field widths of the three forms, in editing order.
inline const std::vector<int> kCheckWidths = {4, 2, 2, 2, 25, 10, 1, 2, 2, 1};
inline const std::vector<int> kGeneralWidths = {2, 2, 2, 25, 10, 1, 2, 2, 1};
inline const std::vector<int> kDepositWidths = {2, 2, 2, 25, 10, 2, 1};

// A bill shown on the entry screen paid by check: kind C, every field as shown (the bill's
// date, payee, amount and group, the next check number) but the account to send it to (""
// keeps the one shown) and the action.
inline std::string payByCheck(const std::string& action, const std::string& toAccount = "") {
  std::vector<std::string> values(8);
  values.push_back(toAccount);
  values.push_back(action);
  return "C{Enter}" + fillForm(kCheckWidths, values);
}

// A check of 100.00 to "GROCER" on 12/15/86, group 1, account 1, with the given action.
inline std::string checkKeys(const std::string& number, const std::string& action = "1") {
  return "C{Enter}" +
         fillForm(kCheckWidths, {number, "12", "15", "86", "GROCER", "100", "N", "1", "1", action});
}

}  // namespace qb::test
