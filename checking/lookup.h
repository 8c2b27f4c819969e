// The lookup of one checking transaction or unpaid bill, by its record number or by a search,
// for the change and delete programs, and the display of the record found.
#pragma once

#include <string_view>

#include "foundation/session.h"

namespace qb {

// How a lookup ended.
struct Identified {
  enum class End {
    Found,    // the record is in s.files.currentRecord and drawn on the screen
    Esc,      // the user left: the caller returns to the checking-account menu
    Restart,  // nothing was found (the not-found screen has been shown): the caller starts again
  };
  End end = End::Restart;
  int record = 0;           // Found: its file record number in the open transaction file
  bool unpaidFile = false;  // Found: a bill of the unpaid-bills file (kind U was typed)
};

// Draws the lookup form below the caller's frame and title and identifies one record. The
// open transaction file afterwards is the file it was found in.
Identified identifyTransaction(Session& s, std::string_view callerTitle);

// A fresh frame with the caller's title, the labels of the record display (the bill labels for
// an unpaid bill) and record `record` of the open transaction file, read into
// s.files.currentRecord. Raises the failures of reading it.
void showTransaction(Session& s, std::string_view callerTitle, int record, bool billLabels);

}  // namespace qb
