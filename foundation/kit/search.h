// Finding one transaction and taking it out again: what the change and delete programs of the
// checking register and of the investment register have in common.
//
// A lookup screen reads a record number or a set of search criteria from its form. A record
// number in range names its record directly (recordFromTypedNumber); otherwise findTransaction
// visits the open transaction file one record at a time, in file order or backwards, and stops
// at the first record of the wanted kind that every criterion in use accepts. When nothing is
// found the lookup shows showRecordNotFound and its program starts again. The change screens
// explain the kind letters with showTypeHelp; the delete programs ask confirmDelete before a
// record is marked deleted.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/session.h"

namespace qb {

enum class SearchDirection { Forward, Backward };

struct SearchCriteria {
  char kind = '\0';         // the kind letter a record must carry
  int16_t checkNumber = 0;  // 0: not a criterion
  DateValue date;           // a criterion only when its year is not 0; then month and day count
  double amount = 0.0;      // 0: not a criterion; otherwise matched within 0.006
  int16_t group = 0;        // 0: not a criterion
  SearchDirection direction = SearchDirection::Forward;
};

// The file record number a typed record number names (the number shown to the user plus 1),
// or 0 when it names no record from 2 to nextRecord - 1. The text is compared as a number
// before it is made an integer, so a number far out of range is simply no record number.
int recordFromTypedNumber(std::string_view text, int nextRecord);

// Shows "LOOKING" on a fresh frame and returns the file record number of the first record of
// the open transaction file that matches, or 0. A deleted record (kind Z) is never found, as
// no search asks for its kind. A read that fails is handed to the failure handler; when the
// handler goes on, nothing was found.
int findTransaction(Session& s, const SearchCriteria& criteria);

// The screen of a search that found nothing, with its two tones.
void showRecordNotFound(Session& s);

// "TRANSACTION TYPES" and the five lines of `lines` below the form (rows 14-23 cleared first).
void showTypeHelp(Session& s, const std::array<std::string_view, 5>& lines);

// Asks "Are you sure (Y or N)?" below the record shown; true only for Y (either case).
bool confirmDelete(Session& s);

}  // namespace qb
