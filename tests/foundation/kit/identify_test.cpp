// The identify of the screen kit as the checking change and delete programs describe it (their
// lookup): which record each way of identifying finds, the not-found screen and what it
// restarts, the screens drawn and the steps a failure ends in. The investment register's
// description is tested with its programs (tests/investments/investment_change_test.cpp).
#include "foundation/kit/identify.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/kit/screen.h"
#include "tests/checking/register_fixture.h"
#include "tests/support/faulty_storage.h"

namespace qb {
namespace {

using test::lookupKeys;
using test::RegisterRun;
using test::RunEnd;
using test::Tone;
using test::txn;

// Each record's remarks name it: R<n> is record number n (file record n + 1).
const std::vector<test::Txn> kRegister = {
    txn("C", 1, 5, 90, 100.00, 101, 1, "R1"), txn("D", 1, 6, 90, 500.00, 0, 0, "R2"),
    txn("C", 2, 5, 90, 100.00, 102, 2, "R3"), txn("P", 2, 7, 90, 0.75, 0, 3, "R4"),
    txn("Z", 2, 8, 90, 50.00, 104, 1, "R5"),  txn("C", 3, 5, 90, 12.34, 103, 1, "R6"),
    txn("W", 3, 6, 90, 40.00, 0, 2, "R7"),
};
const std::vector<test::Txn> kBills = {
    txn("U", 4, 1, 90, 75.00, 1, 4, "WATER", "M"),
    txn("U", 4, 9, 90, 20.00, 2, 4, "PHONE", "N"),
};

// The two tones of the not-found screen, among whatever tones the editor sounded.
bool soundedNotFound(const RegisterRun& r) {
  const std::vector<Tone>& tones = r.h.speaker.tones;
  for (size_t i = 0; i + 1 < tones.size(); ++i) {
    if (tones[i] == Tone{2000, 15} && tones[i + 1] == Tone{1000, 2}) return true;
  }
  return false;
}

std::string remarksShown(const RegisterRun& r) {
  std::string text = r.shown(9, 13, 25);
  return text.substr(0, text.find(' '));
}

bool showsLookupForm(const RegisterRun& r) {
  return r.shown(12, 20, 44) == "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?";
}

TEST(Lookup, EachWayOfIdentifyingFindsItsRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> form;
    std::string found;  // remarks of the record found; "" for none
  };
  const Case cases[] = {
      // Record numbers name their record whatever kind is typed, a deleted one included.
      {"record number 1", {"W", "1"}, "R1"},
      {"the last record", {"C", "7"}, "R7"},
      {"a deleted record by number", {"C", "5"}, "R5"},
      {"record number rounded", {"C", "1.6"}, "R2"},
      // Out of range, the other fields are the criteria.
      {"record number 0", {"C", "0", "102"}, "R3"},
      {"one beyond the last", {"W", "8", "", "", "", "", "40"}, "R7"},
      {"far beyond", {"C", "9E99", "103"}, "R6"},
      {"far below", {"C", "-4E4", "103"}, "R6"},
      // Direction.
      {"forward: first of the kind and amount", {"C", "", "", "", "", "", "100"}, "R1"},
      {"B: the match nearest the end", {"C", "B", "", "", "", "", "100"}, "R3"},
      {"b in lower case", {"C", "b", "", "", "", "", "100"}, "R3"},
      {"B not in the first column", {"C", " B", "", "", "", "", "100"}, "R1"},
      // Criteria.
      {"check number", {"C", "", "103"}, "R6"},
      {"full date", {"C", "", "", "02", "05", "90"}, "R3"},
      {"date on another day", {"C", "", "", "02", "06", "90"}, ""},
      {"month and day without a year: the kind alone", {"C", "", "", "02", "05"}, "R1"},
      {"amount within 0.006", {"C", "", "", "", "", "", "12.345"}, "R6"},
      {"amount 0.015 away", {"C", "", "", "", "", "", "12.33"}, ""},
      {"an amount below 1 alone", {"P", "", "", "", "", "", "0.75"}, "R4"},
      {"group", {"W", "", "", "", "", "", "", "2"}, "R7"},
      {"group and amount must both match", {"C", "", "", "", "", "", "100", "1"}, "R1"},
      {"kind and group that never meet", {"D", "", "", "", "", "", "", "1"}, ""},
      // A deleted record is never found by a search.
      {"the deleted record's amount", {"C", "", "", "", "", "", "50"}, ""},
      // Nothing to search by.
      {"the kind alone", {"C"}, ""},
      {"negative check number alone", {"C", "", "-3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    ASSERT_EQ(r.change(lookupKeys(c.form)), RunEnd::KeysExhausted);
    if (c.found.empty()) {
      EXPECT_TRUE(soundedNotFound(r));
      EXPECT_TRUE(showsLookupForm(r));
    } else {
      EXPECT_FALSE(soundedNotFound(r));
      EXPECT_EQ(remarksShown(r), c.found);
      r.expectCursor(6, 37);  // the change form's kind field
    }
  }
}

TEST(Lookup, UnpaidBillsAreLookedUpInTheirOwnFile) {
  RegisterRun r(kRegister, kBills);
  // The bill of 20.00 by its amount; an account record of the same amount is no bill.
  r.change(lookupKeys({"u", "", "", "", "", "", "20"}));
  EXPECT_EQ(remarksShown(r), "PHONE");
  EXPECT_EQ(r.h.session.files.openTransactionFileName, "unpaid.dat");
  // The bill labels stand over the tax and check-number labels.
  EXPECT_EQ(r.shown(6, 45, 31), "Account # (0 = Help)     [   2]");
  EXPECT_EQ(r.shown(7, 7, 69),
            "Record Date  MM/DD/YY    4/ 9/90      Recurring Bill (Y,M,N)      [N]");

  // By number, a bill's record number counts in the bills file.
  RegisterRun n(kRegister, kBills);
  n.change(lookupKeys({"U", "1"}));
  EXPECT_EQ(remarksShown(n), "WATER");
}

TEST(Lookup, DrawsTheFormBelowTheCallersTitleAndTheRecordFound) {
  RegisterRun r(kRegister, kBills);
  r.change("{Dump}" + lookupKeys({"C", "3"}));
  const Colors& c = r.h.session.screen.colors;

  EXPECT_EQ(r.shown(4, 20, 43, 0), "CHECKING ACCOUNT TRANSACTION CHANGE PROGRAM");
  EXPECT_EQ(r.shown(7, 20, 44, 0), "Check    Deposit   Unpaid Bill    Withdrawal");
  EXPECT_EQ(r.shown(8, 20, 40, 0), "cRedit   Interest  cash Purchase  Budget");
  EXPECT_EQ(r.shown(9, 29, 26, 0), "[ ] Enter Transaction Type");
  EXPECT_EQ(r.shown(12, 20, 44, 0), "HOW DO YOU WANT TO IDENTIFY THE TRANSACTION?");
  EXPECT_EQ(r.shown(14, 24, 37, 0), "By Record Number               [    ]");
  EXPECT_EQ(r.shown(15, 24, 37, 0), "By Check Number" + std::string(16, ' ') + "[    ]");
  EXPECT_EQ(r.shown(16, 24, 39, 0), "By Date" + std::string(24, ' ') + "MM/DD/YY");
  EXPECT_EQ(r.shown(17, 24, 43, 0), "By Dollar Amount" + std::string(13, ' ') + "$ [          ]");
  EXPECT_EQ(r.shown(18, 24, 35, 0), "By Purchase Group" + std::string(14, ' ') + "[  ]");
  EXPECT_EQ(r.shown(23, 20, 50, 0), "Use Record Number = [B   ] for backwards searches.");

  // The record display, each value in the field the change form edits.
  EXPECT_EQ(r.shown(4, 20, 43), "CHECKING ACCOUNT TRANSACTION CHANGE PROGRAM");
  EXPECT_EQ(r.shown(6, 7, 69),
            "Record Type (Blank = Help?)  [C]      Check Number             [ 102]");
  EXPECT_EQ(r.shown(7, 7, 69),
            "Record Date  MM/DD/YY    2/ 5/90      Tax Deductible              [N]");
  EXPECT_EQ(r.shown(8, 7, 69),
            "Dollar Amount      $[    100.00]      Purchase Group (0 = Help?) [ 2]");
  EXPECT_EQ(r.shown(9, 7, 69),
            "To:  [R3                       ]      Verified on Statement       [N]");
  EXPECT_EQ(r.h.attrAt(6, 37), attributeFor(c.textColor, c.backgroundColor));
}

TEST(Lookup, KeyLettersAreHighlighted) {
  RegisterRun r(kRegister);
  r.h.session.screen.colors = Colors{7, 1, 0, 3, 14, 4, 6};
  r.change("");
  for (auto [row, column] :
       {std::pair{7, 20}, {7, 29}, {7, 39}, {7, 54}, {8, 21}, {8, 29}, {8, 44}, {8, 54}}) {
    EXPECT_EQ(r.h.attrAt(row, column), attributeFor(14, 1)) << row << "," << column;
  }
  EXPECT_EQ(r.h.attrAt(7, 21), attributeFor(7, 1));
}

TEST(Lookup, OtherKindsAreEditedAgainWithoutNotice) {
  for (const char* kind : {"Z", "S", "T", "X", " "}) {
    SCOPED_TRACE(kind);
    RegisterRun r(kRegister);
    r.change(lookupKeys({kind, "1"}));
    EXPECT_TRUE(showsLookupForm(r));
    EXPECT_FALSE(r.dataError());
    EXPECT_EQ(r.shown(9, 30, 1), kind);  // what was typed stays
    r.expectCursor(9, 30);
  }
}

TEST(Lookup, EscOnTheLookupLeavesForTheCheckingMenu) {
  RegisterRun r(kRegister);
  ASSERT_EQ(r.change("{Esc}"), RunEnd::Returned);
  EXPECT_EQ(r.result, Next::CheckingMenu);
  RegisterRun d(kRegister);
  ASSERT_EQ(d.remove("C{Esc}"), RunEnd::Returned);
  EXPECT_EQ(d.result, Next::CheckingMenu);
}

// The not-found screen restarts the program that asked, which then takes its next lookup.
TEST(Lookup, NotFoundRestartsTheCallingProgram) {
  RegisterRun r(kRegister);
  r.remove(lookupKeys({"C", "", "999"}) + lookupKeys({"C", "2"}));
  EXPECT_TRUE(soundedNotFound(r));
  EXPECT_EQ(r.shown(4, 20, 45), " CHECKING ACCOUNT TRANSACTION DELETE PROGRAM ");
  EXPECT_EQ(remarksShown(r), "R2");
  EXPECT_EQ(r.shown(11, 15, 56), "This record will be deleted.  Are you sure (Y or N)? [ ]");
}

// Without a criterion nothing is read; with one, the search reads the file.
TEST(Lookup, NoCriterionMeansNoSearch) {
  for (bool criterion : {false, true}) {
    SCOPED_TRACE(criterion);
    RegisterRun r(kRegister);
    FaultyStorage faulty(r.h.storage);
    Session s(r.h.platformOver(faulty));
    r.h.type(lookupKeys({"C", "", criterion ? "999" : ""}));
    r.h.run([&](Session&) {
      openAccountFiles(s.files);
      faulty.clearCalls();
      changeTransactions(s);
    });
    EXPECT_TRUE(soundedNotFound(r));
    EXPECT_EQ(faulty.count(FaultyStorage::Op::Read, "check1") > 0, criterion);
  }
}

// The lookup's own steps: opening the file of the kind, reading the criteria and showing the
// record found. A number too large for its field fails the criteria step, whose message
// leaves for the main menu; an open or a read the handler goes on from starts the program
// again at once, without the not-found screen.
TEST(Lookup, FailuresEndInTheirSteps) {
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{"C", "", "9E9"}, {"C", "", "", "", "", "", "9E999"}}) {
    SCOPED_TRACE(form.back());
    RegisterRun r(kRegister);
    r.h.type(lookupKeys(form) + "x");  // x: the key the message waits for
    std::optional<Next> unwoundTo;
    r.h.run([&](Session& s) {
      openAccountFiles(s.files);
      try {
        changeTransactions(s);
      } catch (const Unwind& u) {
        unwoundTo = u.to;
      }
    });
    EXPECT_EQ(r.shown(9, 25, 36), "Error  6  has occurred in line  3101");
    EXPECT_EQ(unwoundTo, Next::MainMenu);
  }

  struct Case {
    const char* what;
    std::vector<std::string> form;
    FaultyStorage::Op op;
    const char* file;
  };
  const Case cases[] = {
      {"the bills file cannot be opened", {"U", "1"}, FaultyStorage::Op::Open, "unpaid"},
      {"the record cannot be read", {"C", "2"}, FaultyStorage::Op::Read, "check1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterRun r(kRegister, kBills);
    FaultyStorage faulty(r.h.storage);
    Session s(r.h.platformOver(faulty));
    r.h.type(lookupKeys(c.form));
    ASSERT_EQ(r.h.run([&](Session&) {
      openAccountFiles(s.files);
      faulty.clearCalls();
      faulty.failOnName(c.file, code::FileNotFound, c.op, 1);
      changeTransactions(s);
    }),
              RunEnd::KeysExhausted);
    EXPECT_EQ(faulty.count(c.op, c.file), 1);
    EXPECT_FALSE(soundedNotFound(r));
    EXPECT_TRUE(showsLookupForm(r));
    r.expectCursor(9, 30);
  }
}

}  // namespace
}  // namespace qb
