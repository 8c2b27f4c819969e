// The search, the record number typed, the type help and the delete question that the
// checking and investment lookups share.
#include "foundation/kit/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb::test {
namespace {

// A typed number n means file record n + 1, after rounding, and must lie below nextRecord. With
// nextRecord 6, "1.5" rounds to 2 and gives record 3, while "5" would be record 6, which is not in
// use, and gives 0. Text that is no number gives 0 as well, but "1E" still counts as 1.
TEST(RecordFromTypedNumber, InRangeNamesItsRecordAndAnythingElseNone) {
  struct Case {
    const char* typed;
    int record;
  };
  // Records 2 to 5 are in use (nextRecord 6).
  const Case cases[] = {
      {"1   ", 2}, {"4   ", 5}, {"   2", 3}, {"1.4 ", 2}, {"1.5 ", 3}, {"0   ", 0},  {"5   ", 0},
      {"-1  ", 0}, {"B   ", 0}, {"    ", 0}, {"9E99", 0}, {"-4E4", 0}, {"1D300", 0}, {"1E", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(recordFromTypedNumber(c.typed, 6), c.record) << c.typed;
  EXPECT_EQ(recordFromTypedNumber("1", 2), 0);  // an empty file
}

// A small register whose records differ in few fields, so that one criterion at a time decides.
// Records 4, 5 and 7 share the day 2/5, but 5 is of kind Z and 7 is of the year 91.
struct SearchRun {
  Harness h;
  SearchRun() {
    // File records 2-8.
    h.writeFile("CHECK1.DAT", checkingFile({
                                  txn("C", 1, 5, 90, 100.00, 101, 1),
                                  txn("D", 1, 6, 90, 500.00),
                                  txn("C", 2, 5, 90, 100.00, 102, 2),
                                  txn("Z", 2, 5, 90, 100.00, 103, 2),
                                  txn("P", 2, 7, 90, 0.75, 0, 3),
                                  txn("C", 2, 5, 91, 12.34, 104, 1),
                                  txn("C", 3, 5, 90, 100.00, 105, 2),
                              }));
  }
  int find(const SearchCriteria& c) {
    // Starts at -1 because 0 is a real answer, nothing found; -1 left over means the search never
    // returned.
    int found = -1;
    h.run([&](Session& s) {
      openAccountFiles(s.files);
      found = findTransaction(s, c);
    });
    return found;
  }
};

// Leaves the other criteria at their defaults, which the search does not test: with the kind C
// alone it stops at the first C record.
SearchCriteria criteria(char kind, SearchDirection direction = SearchDirection::Forward) {
  SearchCriteria c;
  c.kind = kind;
  c.direction = direction;
  return c;
}

// The number expected is the file record, counted from 2, or 0 for none. The amounts are compared
// with the 12.34 of record 7: 12.345 is 0.005 away and matches, 12.325 is 0.015 away and does not.
TEST(FindTransaction, FirstRecordInTheDirectionThatEveryCriterionInUseAccepts) {
  struct Case {
    const char* what;
    SearchCriteria c;
    int found;
  };
  // Takes the criteria by value, so check and back stay unchanged for the cases that follow.
  auto with = [](SearchCriteria c, auto set) {
    set(c);
    return c;
  };
  const SearchCriteria check = criteria('C');
  const SearchCriteria back = criteria('C', SearchDirection::Backward);
  const Case cases[] = {
      {"the kind alone", check, 2},
      {"the kind alone backwards", back, 8},
      {"a kind not in the file", criteria('W'), 0},
      {"check number", with(check, [](auto& c) { c.checkNumber = 104; }), 7},
      {"group", with(check, [](auto& c) { c.group = 2; }), 4},
      {"group backwards", with(back, [](auto& c) { c.group = 2; }), 8},
      {"full date",
       with(check,
            [](auto& c) {
              c.date = {2, 5, 90};
            }),
       4},
      {"full date backwards: the deleted record is passed over",
       with(back,
            [](auto& c) {
              // From the end, 8 has another date, 7 another year, 6 another kind and 5 is the
              // deleted Z record, which leaves 4.
              c.date = {2, 5, 90};
            }),
       4},
      {"the year counts",
       with(check,
            [](auto& c) {
              c.date = {2, 5, 91};
            }),
       7},
      {"year 0: no date criterion",
       with(check,
            [](auto& c) {
              // Were month and day compared without the year, the answer would be 4; record 2,
              // dated 1/5, shows that the date is ignored.
              c.date = {2, 5, 0};
            }),
       2},
      {"amount within 0.006", with(check, [](auto& c) { c.amount = 12.345; }), 7},
      {"amount 0.015 away", with(check, [](auto& c) { c.amount = 12.325; }), 0},
      {"a small amount", with(criteria('P'), [](auto& c) { c.amount = 0.75; }), 6},
      {"all at once",
       with(check,
            [](auto& c) {
              c.checkNumber = 105;
              c.group = 2;
              c.amount = 100;
              c.date = {3, 5, 90};
            }),
       8},
      {"all but one",
       with(check,
            [](auto& c) {
              // Only record 8 has check number 105, and its group is 2. Records 2 and 7 are in
              // group 1 but have other check numbers, so no record meets both.
              c.checkNumber = 105;
              c.group = 1;
            }),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRun r;
    EXPECT_EQ(r.find(c.c), c.found);
  }
}

// No record is of kind W, so the search runs through the file and finds nothing; the message is
// still on the screen afterwards.
TEST(FindTransaction, ShowsLookingWhileItSearches) {
  SearchRun r;
  r.find(criteria('W'));
  EXPECT_EQ(shown(r.h, 9, 37, 7), "LOOKING");
  EXPECT_EQ(shown(r.h, 1, 1, 1), "\xC9");  // on a fresh frame
  EXPECT_FALSE(r.h.screen.cursorVisible);
}

// No register is written beforehand. Backwards is the direction that starts from the last record,
// and here there is none to start from.
TEST(FindTransaction, AnEmptyFileHasNothingToFind) {
  Harness h;
  int found = -1;
  h.run([&](Session& s) {
    openAccountFiles(s.files);
    found = findTransaction(s, criteria('C', SearchDirection::Backward));
  });
  EXPECT_EQ(found, 0);
}

// A read that fails is the search's step: retried after the message, it searches again.
TEST(FindTransaction, FailedReadIsRetriedAfterTheMessage) {
  SearchRun r;
  FaultyStorage faulty(r.h.storage);
  // The search uses this session, built over the faulty storage, and not the one the harness
  // passes in, which the lambda ignores. Both use the harness's screen and keyboard.
  Session s(r.h.platformOver(faulty));
  r.h.type("x");
  int found = -1;
  r.h.run([&](Session&) {
    openAccountFiles(s.files);
    // Set only after the files are open, so that the read that fails belongs to the search and not
    // to the opening.
    faulty.failOnName("check1", code::DiskNotReady, FaultyStorage::Op::Read, 1);
    SearchCriteria c = criteria('C', SearchDirection::Backward);
    // Check number 101 is on record 2, the last one reached backwards, so the retried search has
    // to pass over all the others to find it.
    c.checkNumber = 101;
    found = findTransaction(s, c);
  });
  EXPECT_EQ(shown(r.h, 9, 30, 15), "DRIVE DOOR OPEN");  // the handler's screen stays
  EXPECT_EQ(found, 2);
}

TEST(ShowTypeHelp, ClearsBelowTheFormAndListsTheLinesGiven) {
  Harness h;
  h.run([](Session& s) {
    // Fills rows 4 to 23 first, so that what the help clears can be told from what it leaves: row
    // 13 keeps its x, and the rows from 14 down lose theirs. The five lines given take rows 16 to
    // 20.
    for (int row = 4; row <= 23; ++row) writeAt(s, row, 2, std::string(77, 'x'));
    showTypeHelp(s, {"F FEES", "I INCOME", "R INTEREST/DIVIDEND", "P PURCHASE", "S SALE"});
  });
  EXPECT_EQ(shown(h, 13, 2, 3), "xxx");
  EXPECT_EQ(shown(h, 14, 2, 50), std::string(33, ' ') + "TRANSACTION TYPES");
  EXPECT_EQ(shown(h, 15, 2, 77), std::string(77, ' '));
  EXPECT_EQ(shown(h, 16, 35, 6), "F FEES");
  EXPECT_EQ(shown(h, 18, 35, 19), "R INTEREST/DIVIDEND");
  EXPECT_EQ(shown(h, 20, 35, 6), "S SALE");
  EXPECT_EQ(shown(h, 21, 2, 77), std::string(77, ' '));
  EXPECT_EQ(shown(h, 23, 2, 77), std::string(77, ' '));
}

// A blank answer, Esc and PgDn all count as no, so nothing but a typed Y deletes a record. "Yes"
// confirms as well, though the field shows room for one character.
TEST(ConfirmDelete, OnlyYInEitherCaseConfirms) {
  for (auto [keys, yes] : {std::pair{"Y{Enter}", true},
                           {"y{Enter}", true},
                           {"N{Enter}", false},
                           {"{Enter}", false},
                           {"{Esc}", false},
                           {"{PgDn}", false},
                           {"Yes{Enter}", true}}) {
    SCOPED_TRACE(keys);
    // The dump comes before the answer's keys and so catches the question with its field still
    // empty.
    Harness h(std::string("{Dump}") + keys);
    // Starts as the opposite of what is expected, so a question that set no answer would fail the
    // case.
    bool answer = !yes;
    ASSERT_EQ(h.run([&](Session& s) { answer = confirmDelete(s); }), RunEnd::Returned);
    EXPECT_EQ(answer, yes);
    const std::vector<std::string> rows = dumpRows(h.dumps.at(0));
    // The dump's rows count from 0, so rows[10] is screen row 11.
    EXPECT_EQ(columns(rows[10], 15, 70),
              "This record will be deleted.  Are you sure (Y or N)? [ ]");
  }
}

}  // namespace
}  // namespace qb::test
