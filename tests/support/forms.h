// Key scripts that fill a form field by field.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qb::test {

// Keys that fill a form and press Enter: one text per field, padded to the field's width so
// that typing moves on to the next field by itself; "" keeps what the form shows (Tab), and
// fields after the last text are kept too.
inline std::string fillForm(const std::vector<int>& widths,
                            const std::vector<std::string>& values) {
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

}  // namespace qb::test
