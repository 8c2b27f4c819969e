// Keys that fill the entry screen's forms, for the tests that drive it.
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

// A check of 100.00 to "GROCER" on 12/15/86, group 1, account 1, with the given action.
inline std::string checkKeys(const std::string& number, const std::string& action = "1") {
  return "C{Enter}" +
         fill(kCheckWidths, {number, "12", "15", "86", "GROCER", "100", "N", "1", "1", action});
}

}  // namespace qb::test
