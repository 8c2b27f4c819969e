// Finding the one investment transaction that the change or the delete program works on.
#pragma once

#include <string_view>

#include "foundation/session.h"

namespace qb {

enum class IdentifyEnd { Found, NotFound, Esc };

struct Identified {
  IdentifyEnd end = IdentifyEnd::NotFound;
  int record = 0;  // Found: the file record number, its record in s.files.currentRecord
};

// Shows the identify form on the screen already drawn (the caller's frame and title), takes a
// record number or a search, and on success draws the record screen with `callerTitle` and
// the record's values. NotFound has shown "RECORD NOT FOUND" with its tones: the caller starts
// again. Esc: the caller is left for the investment accounts menu.
Identified identifyInvestment(Session& s, std::string_view callerTitle);

}  // namespace qb
