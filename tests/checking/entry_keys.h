// Keys for the transaction entry screen's forms, shared by the screen tests that fill them:
// the entry screen's own, and bill paying's, which shows each bill on it.
#pragma once

#include <string>
#include <vector>

namespace qb::test {

// Field widths of the three forms, in editing order.
inline const std::vector<int> kCheckWidths = {4, 2, 2, 2, 25, 10, 1, 2, 2, 1};
inline const std::vector<int> kGeneralWidths = {2, 2, 2, 25, 10, 1, 2, 2, 1};
inline const std::vector<int> kDepositWidths = {2, 2, 2, 25, 10, 2, 1};

// Keys that fill a form and press Enter: one text per field, padded to the field's width so
// that typing moves on to the next field by itself; "" keeps what the form shows (Tab).
inline std::string fill(const std::vector<int>& widths, const std::vector<std::string>& values) {
  std::string keys;
  for (size_t i = 0; i < widths.size(); ++i) {
    const std::string& v = i < values.size() ? values[i] : std::string();
    if (v.empty()) {
      keys += "{Tab}";
    } else {
      std::string padded = v;
      padded.resize(static_cast<size_t>(widths[i]), ' ');
      keys += padded;
    }
  }
  return keys + "{Enter}";
}

// A bill shown on the entry screen paid by check: kind C, every field as shown (the bill's
// date, payee, amount and group, the next check number) but the account to send it to (""
// keeps the one shown) and the action.
inline std::string payByCheck(const std::string& action, const std::string& toAccount = "") {
  std::vector<std::string> values(8);
  values.push_back(toAccount);
  values.push_back(action);
  return "C{Enter}" + fill(kCheckWidths, values);
}

}  // namespace qb::test
