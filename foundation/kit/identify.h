// Identifying the one transaction a change or delete program works on, for the checking and
// the investment registers alike.
//
// The identify form stands below the program's frame and title and is edited until one of its
// kinds is typed. A record number in range takes its record as it is, whatever kind it holds
// (so a deleted record is reached this way only); otherwise the other fields make the search
// criteria (B in the record-number field searches backwards), and with none given, or no
// record matching, the identify ends on the not-found screen. The record found is drawn on a
// fresh frame, each value where the change form edits it.
//
// What the two registers do differently is data: an IdentifyScreen holds the form and its
// texts, the kinds, which field holds which criterion, the file searched, the record screen
// and the steps a failure is handled in. The screen folders hold their own and call
// identifyRecord.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/kit/form.h"
#include "foundation/session.h"
#include "foundation/values/locations.h"

namespace qb {

// Kind letters picked from a kind table when the program is built.
struct KindLetters {
  std::array<char, 16> letters{};
  std::size_t count = 0;

  constexpr bool has(char letter) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (letters[i] == letter) return true;
    }
    return false;
  }
};

// The letters of the entries of a kind table that `chosen` accepts.
template <class Table, class Chosen>
constexpr KindLetters kindLetters(const Table& table, Chosen chosen) {
  KindLetters picked;
  for (const auto& entry : table) {
    if (chosen(entry)) picked.letters.at(picked.count++) = entry.letter;
  }
  return picked;
}

// The field numbers of the identify form. A form without a check number or a group field
// has 0 there, and the criterion is not used.
struct IdentifyFields {
  int kind, recordNumber, checkNumber, month, day, year, amount, group;
};

// A value of the record found, drawn in the field of the change form that edits it; the
// numbers take the widths of their fields.
enum class RecordValue { Kind, CheckNumber, Date, TaxFlag, Amount, Group, Remarks, VerifiedFlag };
struct RecordValueAt {
  int row, column;
  RecordValue value;
};

enum class SearchedFile {
  AsOpened,             // the transaction file the caller opened
  AccountOrUnpaidBills  // opened in openStep: the unpaid-bills file for an unpaid kind, else
                        // the active account's file
};

// How the record found is read, and what a read that fails means.
enum class RecordRead {
  WithItsScreen,    // in one step with the drawing of the record screen: the caller starts again
  BeforeItsScreen,  // in a step of its own first: the record is one not found
};

struct IdentifyScreen {
  std::span<const ScreenText> formTexts;  // below the caller's title, the search hint after them
  const Form& form;
  IdentifyFields fields;
  KindLetters kinds;        // looked up; any other kind typed is edited again without a notice
  KindLetters unpaidKinds;  // of those, the kinds of the unpaid-bills file
  SearchedFile file;
  Location openStep;  // AccountOrUnpaidBills: the opening of the file searched
  // The step the criteria are read in, so that a number too large for its field is its
  // failure; none: they are read outside any step and such a failure goes on up.
  std::optional<Location> criteriaStep;
  std::span<const ScreenText> recordTexts;        // the labels of the record screen
  std::span<const ScreenText> unpaidRecordTexts;  // over them for a record of the unpaid file
  std::span<const RecordValueAt> values;          // in the order they are drawn
  RecordRead read;
  Location readStep;
};

// How an identify ended.
struct Identified {
  enum class End {
    Found,    // the record is in s.files.currentRecord and drawn on the screen
    Esc,      // the user left: the caller returns to its menu
    Restart,  // nothing was found, or a step failed and the handler went on: the caller starts
              // again
  };
  End end = End::Restart;
  int record = 0;           // Found: its file record number in the open transaction file
  bool unpaidFile = false;  // Found: a record of the unpaid-bills file (an unpaid kind typed)
};

// Draws the identify form below the caller's frame and title and identifies one record; the
// record screen is drawn with `callerTitle`. The open transaction file afterwards is the file
// searched.
Identified identifyRecord(Session& s, const IdentifyScreen& screen, std::string_view callerTitle);

}  // namespace qb
