// The journal and CSV exports over data drives built in the test: what each kind of record
// becomes, how names become accounts, how dates are read, the bills and the investment
// register, what stops the export and what it warns of, and the CSV read back field by field.
#include "exchange/export.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/exchange/drive_fixture.h"

namespace qb::test {
namespace {

// Builds small data drives record by record, exports them and compares the text with results
// worked out by hand. A test first stores its files with put, then readDrive gathers them for the
// exporter, so each put has to come before the export that should see it. The last argument of
// recordsFile is the header balance; it has to agree with the records, or the export adds a
// warning. Journal text is searched for exact blocks, while CSV text goes through readCsv and is
// compared field by field. The tests of dates alone need no drive and stand outside the fixture.
class Export : public DriveTest {
 protected:
  // Reads the drive anew on each call, so one test can export the same files under two centuries.
  // A century is set on every call, so tests of the rule for years without one pass their own
  // ExportOptions instead.
  ExportResult journal(int century = kDefaultCentury) {
    ExportOptions options;
    options.century = century;
    return exportJournal(readDrive(), options);
  }
};

TEST_F(Export, EachCheckingKindBecomesItsTransaction) {
  put("account.qw", quotedItems({"Household           "}));
  put("GROUP1.DAT", namesFileBytes({"Food", "Car"}));
  put("CHECK1.DAT",
      recordsFile({txn("C", 3, 15, 86, 12.5, 101, 1, "GROCER", "Y", "Y"),
                   txn("D", 3, 16, 86, 1000, 0, 0, "PAY", " "),
                   txn("W", 3, 17, 86, 40, 0, 2, "ATM"), txn("R", 3, 18, 86, 2.5, 0, 1, "REFUND"),
                   txn("I", 3, 31, 86, 1.25, 0, 0, "INTEREST", " "),
                   txn("P", 4, 1, 86, 20, 0, 2, "LUNCH", "N", "Y"),
                   txn("B", 4, 1, 86, 200, 0, 1, "FOOD BUDGET", " ", "Y"),
                   txn("Z", 4, 2, 86, 99, 0, 1, "GONE"), txn("T", 4, 3, 86, 5, 0, 0, "MOVED")},
                  951.25));
  const ExportResult r = journal();
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  // One unbroken block, so it also proves the order and that nothing is written where the Z record
  // stood, between 04-01 and 04-03. A verified flag of Y gives the asterisk, and a check number of
  // 0 gives no code. The cash purchase is paid from Assets:Cash, not from the checking account.
  // Budget and transfer records have a single posting in parentheses, which the journal format
  // does not require to balance.
  const std::string expected =
      "; ---- check1.dat: checking account 1, Household\n\n"
      "1986-03-15 * (101) GROCER\n"
      "    ; tax: yes\n"
      "    Expenses:Household:Food  $12.5\n"
      "    Assets:Checking:Household  $-12.5\n\n"
      "1986-03-16 PAY\n"
      "    Assets:Checking:Household  $1000\n"
      "    Income:Household:Deposits  $-1000\n\n"
      "1986-03-17 ATM\n"
      "    Expenses:Household:Car  $40\n"
      "    Assets:Checking:Household  $-40\n\n"
      "1986-03-18 REFUND\n"
      "    Assets:Checking:Household  $2.5\n"
      "    Expenses:Household:Food  $-2.5\n\n"
      "1986-03-31 INTEREST\n"
      "    Assets:Checking:Household  $1.25\n"
      "    Income:Household:Interest  $-1.25\n\n"
      "1986-04-01 * LUNCH\n"
      "    Expenses:Household:Car  $20\n"
      "    Assets:Cash  $-20\n\n"
      "1986-04-01 * FOOD BUDGET\n"
      "    (Budget:Household:Food)  $200\n\n"
      "1986-04-03 MOVED\n"
      "    (Transfers:Household)  $5\n\n";
  EXPECT_NE(r.text.find(expected), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("GONE"), std::string::npos) << "deleted records are left out";
  // The accounts used are declared, in order, and no other.
  EXPECT_NE(r.text.find("account Assets:Cash\n"
                        "account Assets:Checking:Household\n"
                        "account Budget:Household:Food\n"
                        "account Expenses:Household:Car\n"
                        "account Expenses:Household:Food\n"
                        "account Income:Household:Deposits\n"
                        "account Income:Household:Interest\n"
                        "account Transfers:Household\n\n"),
            std::string::npos)
      << r.text;
}

TEST_F(Export, NamesBecomeAccountsThatNeverRunTogether) {
  // Accounts 1 and 2 share a name, 3 has none, 4 holds a colon and a run of blanks, 5 is named
  // as the investment accounts' branch; groups share "DELETED", one is blank, one holds a comma
  // and quotes, one is called as group 0 is, one holds no-break spaces (which hledger takes for
  // blanks), and 9 has no name at all.
  put("account.qw", quotedItems({"Joint", "Joint", "", "Home:Main   Street", "Investments"}));
  // In code page 437 the byte FF is a no-break space, so group 6 holds three blanks in a row of
  // two sorts and has to come out as "Car wash" with one.
  put("GROUP1.DAT", namesFileBytes({"DELETED", "DELETED", "", "Bob's \"Diner\", Inc", "No group",
                                    "Car\xFF \xFFwash"}));
  std::vector<Txn> uses;
  // An account is declared only if a record uses it, so each group under test needs a record of
  // its own. Eight withdrawals of 1 make the header balance -8.
  for (int group : {1, 2, 3, 4, 5, 6, 9, 0}) uses.push_back(txn("W", 1, 2, 90, 1, 0, group, "X"));
  put("CHECK1.DAT", recordsFile(uses, -8));
  // One deposit each is enough to bring the names of checking accounts 2 to 5 into the journal.
  for (const char* file : {"CHECK2.DAT", "CHECK3.DAT", "CHECK4.DAT", "CHECK5.DAT"}) {
    put(file, recordsFile({txn("D", 1, 2, 90, 1, 0, 0, "X", " ")}, 1));
  }
  const std::string text = journal().text;
  // The leading word and the closing line end make each match a whole declaration, so "Group 3"
  // could not be met by "Group 30". Names that clash get their number: group 5 is really called
  // "No group", so both it and group 0 carry one. A colon would start a sub-account and two blanks
  // would end the name, hence "Home-Main Street".
  for (const char* account :
       {"account Expenses:Joint #1:DELETED #1\n", "account Expenses:Joint #1:DELETED #2\n",
        "account Expenses:Joint #1:Group 3\n", "account Expenses:Joint #1:Bob's \"Diner\", Inc\n",
        "account Expenses:Joint #1:No group #5\n", "account Expenses:Joint #1:Group 9\n",
        "account Expenses:Joint #1:No group #0\n", "account Assets:Checking:Joint #2\n",
        "account Assets:Checking:Account 3\n", "account Assets:Checking:Home-Main Street\n",
        "account Assets:Checking:Investments #5\n", "account Expenses:Joint #1:Car wash\n"}) {
    EXPECT_NE(text.find(account), std::string::npos) << account << text;
  }
}

TEST_F(Export, DescriptionsKeepTheirTextWithoutTakingItForAStatusOrCode) {
  // Six withdrawals or checks of 1 give -6. The length 6 counts the code page 437 bytes of the
  // fifth remark: three letters, 82, a blank and B2.
  put("CHECK1.DAT",
      recordsFile({txn("W", 1, 2, 90, 1, 0, 1, "(ATM) cash"), txn("W", 1, 3, 90, 1, 0, 1, "*STAR"),
                   txn("W", 1, 4, 90, 1, 0, 1, "  Food; drink"),
                   txn("C", 1, 5, 90, 1, 7, 1, "(ATM)", "N", "Y"),
                   txn("W", 1, 6, 90, 1, 0, 1, std::string("Caf\x82 \xB2", 6)),
                   txn("W", 1, 7, 90, 1, 0, 1, "")},
                  -6));
  const std::string text = journal().text;
  // A remark that starts with a parenthesis or an asterisk gets an empty code "()" before it, or a
  // journal reader would take "(ATM)" for the code and "*" for the status. Where a check number
  // already fills the code, as with (7), none is added. The semicolon becomes a comma because it
  // could start a comment, leading blanks go, and an empty remark leaves no blank after the date.
  for (const char* line :
       {"1990-01-02 () (ATM) cash\n", "1990-01-03 () *STAR\n", "1990-01-04 Food, drink\n",
        "1990-01-05 * (7) (ATM)\n", "1990-01-06 Caf\u00e9 \u2593\n", "1990-01-07\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

TEST(CalendarDates, TwoDigitYearsInTheirCentury) {
  struct Case {
    int month, day, year;
    std::optional<int> century;
    const char* iso;
    // Adjusted means a day from 1 to 31 that its month lacks, as 4/31; damaged means a month or
    // day outside any calendar, as 13/1 or 6/32. A damaged date is still brought to the nearest
    // real one but is not marked adjusted as well.
    bool adjusted, damaged;
  };
  // The century is added to the stored year, so 100 with 1900 gives 2000, a leap year that keeps
  // its 29 February. The last cases sit on both sides of the split at 49 and 50.
  const Case cases[] = {
      {3, 15, 86, 1900, "1986-03-15", false, false},
      {2, 31, 86, 1900, "1986-02-28", true, false},   // the system's own 2/31
      {2, 29, 88, 1900, "1988-02-29", false, false},  // a leap year
      {4, 31, 87, 1900, "1987-04-30", true, false},
      {12, 1, 100, 1900, "2000-12-01", false, false},  // a bill moved on from 99
      {2, 29, 100, 1900, "2000-02-29", false, false},
      {1, 5, 86, 2000, "2086-01-05", false, false},
      {13, 1, 86, 1900, "1986-12-01", false, true},
      {5, 0, 86, 1900, "1986-05-01", false, true},
      {6, 32, 86, 1900, "1986-06-30", false, true},
      {1, 5, 24, 1900, "1924-01-05", false, false},
      // No century given: 00-49 in the 2000s, 50-99 in the 1900s, 100 on 1900 plus the year.
      {1, 5, 24, std::nullopt, "2024-01-05", false, false},
      {1, 5, 0, std::nullopt, "2000-01-05", false, false},
      {12, 31, 49, std::nullopt, "2049-12-31", false, false},
      {1, 1, 50, std::nullopt, "1950-01-01", false, false},
      {3, 15, 86, std::nullopt, "1986-03-15", false, false},
      {12, 1, 100, std::nullopt, "2000-12-01", false, false},
      {12, 1, 101, std::nullopt, "2001-12-01", false, false},
  };
  for (const Case& c : cases) {
    const CalendarDate d = calendarDate(c.month, c.day, c.year, c.century);
    std::string iso;
    appendIsoDate(iso, d);
    EXPECT_EQ(iso, c.iso) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(d.adjusted, c.adjusted) << iso;
    EXPECT_EQ(d.damaged, c.damaged) << iso;
  }
}

// The dates written two digits at a time against the plain way, for every day of every month
// of years from 1 to 9999 (one digit to four).
TEST(ExportDates, IsoAndUsDatesAreWhatPrintfWrites) {
  // Takes each year up to 200, then every 37th, which still reaches years of three and four digits
  // without running through them all. Days such as 31 February are included, since the writers
  // only lay out the numbers they are given.
  for (int year = 1; year <= 9999; year += year < 200 ? 1 : 37) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        const CalendarDate d{year, month, day};
        // The buffer has no room for a terminator, so each string is built from the buffer
        // together with what the writer returns. The US form has ten characters like the ISO form
        // and shares the buffer.
        char expected[32], written[kIsoDateSize];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", year, month, day);
        // An assertion that ends the test at the first difference; a fault in the writer would
        // otherwise be reported for thousands of dates.
        ASSERT_EQ(std::string(written, writeIsoDate(written, d)), expected);
        std::snprintf(expected, sizeof expected, "%02d/%02d/%04d", month, day, year);
        ASSERT_EQ(std::string(written, writeUsDate(written, d)), expected);
      }
    }
  }
}

TEST_F(Export, AnAdjustedDateKeepsTheStoredOneBesideIt) {
  put("CHECK1.DAT", recordsFile({txn("D", 2, 31, 86, 5, 0, 0, "PAY", " ")}, 5));
  const ExportResult r = journal();
  EXPECT_NE(r.text.find("1986-02-28 PAY\n    ; stored-date: 02/31/86\n"), std::string::npos)
      << r.text;
  EXPECT_TRUE(r.warnings.empty()) << "the system's own 2/31 is no fault";
  // The same file under another century: 86 becomes 2086, which is no leap year either, so the day
  // is again the 28th.
  EXPECT_NE(journal(2000).text.find("2086-02-28 PAY"), std::string::npos);
  EXPECT_NE(r.text.find("; Two-digit years are years 1900-1999; a year of 100 (a bill moved on "
                        "from 99) is 2000.\n"),
            std::string::npos);
}

// Without --century a record typed today (year 26) is of this century, one of 86 of the last.
TEST_F(Export, WithoutACenturyTwoDigitYearsAreTheNearest) {
  put("CHECK1.DAT", recordsFile({txn("D", 1, 5, 26, 5, 0, 0, "TODAY", " "),
                                 txn("D", 3, 15, 86, 5, 0, 0, "THEN", " ")},
                                10));
  // Calls the exporter directly because journal() would set a century.
  const ExportResult r = exportJournal(readDrive(), ExportOptions{});
  EXPECT_NE(r.text.find("2026-01-05 TODAY\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("1986-03-15 THEN\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("; Two-digit years 00-49 are years 2000-2049 and 50-99 are 1950-1999; "
                        "a year of 100 or more\n; (a bill moved on from 99) is 1900 plus it: 100 "
                        "is 2000.\n"),
            std::string::npos)
      << r.text;
  ExportOptions csv;
  csv.format = ExportFormat::Csv;
  // The commas on both sides make sure the date fills its whole CSV field.
  EXPECT_NE(exportDrive(readDrive(), csv).text.find(",2026-01-05,"), std::string::npos);
}

// Every amount of the journal is in the commodity given, quoted where the tools want it.
TEST_F(Export, TheJournalIsInTheCommodityGiven) {
  put("CHECK1.DAT", recordsFile({txn("W", 3, 15, 86, 12.5, 0, 1, "SHOP")}, -12.5));
  // A lone currency sign stands against the number, and a name in letters is set off by a blank.
  // "US$" mixes the two and "Swiss franc" holds a blank, so both are quoted. The minus sign
  // follows the commodity in every case.
  const struct {
    const char* commodity;
    const char* head;
    const char* posting;  // of the checking account
  } cases[] = {
      {"$", "commodity $\n    format $1000.00\n", "Assets:Checking:Account 1  $-12.5\n"},
      {"EUR", "commodity EUR\n    format EUR 1000.00\n", "Assets:Checking:Account 1  EUR -12.5\n"},
      {"€", "commodity €\n    format €1000.00\n", "Assets:Checking:Account 1  €-12.5\n"},
      {"US$", "commodity \"US$\"\n    format \"US$\" 1000.00\n",
       "Assets:Checking:Account 1  \"US$\" -12.5\n"},
      {"Swiss franc", "commodity \"Swiss franc\"\n    format \"Swiss franc\" 1000.00\n",
       "Assets:Checking:Account 1  \"Swiss franc\" -12.5\n"},
  };
  for (const auto& c : cases) {
    ExportOptions options;
    options.commodity = c.commodity;
    const std::string text = exportJournal(readDrive(), options).text;
    EXPECT_NE(text.find(c.head), std::string::npos) << c.commodity << "\n" << text;
    EXPECT_NE(text.find(c.posting), std::string::npos) << c.commodity << "\n" << text;
  }
  for (const char* fine : {"$", "EUR", "€", "US$", "Swiss franc", "Złoty"}) {
    EXPECT_EQ(commodityFault(fine), std::nullopt) << fine;
  }
  // The text is held as std::string so that raw bytes can be given. E9 alone opens a UTF-8
  // sequence that never continues, while C2 85 is valid UTF-8 for a control character above the
  // ASCII range, so the two get different faults.
  const struct {
    std::string text, fault;
  } refused[] = {
      {"", "is empty"},
      {"EUR\n", "holds a control character"},
      {"E\tUR", "holds a control character"},
      {"EUR1", "holds '1', which would break the journal's syntax"},
      {"-", "holds '-', which would break the journal's syntax"},
      {"EUR;", "holds ';', which would break the journal's syntax"},
      {"E\"R", "holds '\"', which would break the journal's syntax"},
      {"E.R", "holds '.', which would break the journal's syntax"},
      {" EUR", "has a blank at its start or end, or two together"},
      {"A  B", "has a blank at its start or end, or two together"},
      {"\xE9", "is not UTF-8 text"},
      {"\xC2\x85", "holds a control character"},
  };
  for (const auto& c : refused) EXPECT_EQ(commodityFault(c.text), c.fault) << c.text;
}

TEST_F(Export, BillsBecomePeriodicTransactionsByTheirRecurrence) {
  put("account.qw", quotedItems({"Household", "Savings"}));
  put("GROUP2.DAT", namesFileBytes({"Rent", "Insurance"}));
  // In a bill the check number slot holds the checking account that pays, here 2, and the tax slot
  // holds the recurrence. That is why the group names come from GROUP2.DAT and the postings go to
  // Savings.
  put("UNPAID.DAT", recordsFile({txn("U", 1, 31, 87, 450, 2, 1, "LANDLORD", "M"),
                                 txn("U", 3, 15, 87, 120, 2, 2, "INSURER", "Y"),
                                 txn("U", 5, 5, 87, 30, 2, 2, "ONCE", "N"),
                                 txn("Z", 6, 6, 99, 30, 2, 2, "PAID", "N"),
                                 txn("U", 12, 1, 100, 60, 2, 1, "NEW CENTURY", "Y"),
                                 txn("U", 2, 31, 88, 9, 2, 1, "ODD", "Q")}));
  const ExportResult r = journal();
  // The unknown recurrence "Q" raises no warning; it is told of by a note inside the bill's own
  // entry.
  EXPECT_TRUE(r.warnings.empty());
  // Repeating bills start on the first of the month, and the real day is kept in the due line:
  // 1987-01-31 is written as monthly from 1987-01-01. The end date of a period is not part of it,
  // so a bill due once runs daily from its day to the next, which gives one occurrence. The odd
  // bill of 2/31/88 falls on 02-29, as 1988 is a leap year, and so ends on 03-01.
  const std::string expected =
      "~ monthly from 1987-01-01\n"
      "    ; LANDLORD\n"
      "    ; due: 1987-01-31\n"
      "    Expenses:Savings:Rent  $450\n"
      "    Assets:Checking:Savings  $-450\n\n"
      "~ every 12 months from 1987-03-01\n"
      "    ; INSURER\n"
      "    ; due: 1987-03-15\n"
      "    Expenses:Savings:Insurance  $120\n"
      "    Assets:Checking:Savings  $-120\n\n"
      "~ daily from 1987-05-05 to 1987-05-06\n"
      "    ; ONCE\n"
      "    ; due: 1987-05-05\n"
      "    Expenses:Savings:Insurance  $30\n"
      "    Assets:Checking:Savings  $-30\n\n"
      "~ every 12 months from 2000-12-01\n"
      "    ; NEW CENTURY\n"
      "    ; due: 2000-12-01\n"
      "    Expenses:Savings:Rent  $60\n"
      "    Assets:Checking:Savings  $-60\n\n"
      "~ daily from 1988-02-29 to 1988-03-01\n"
      "    ; ODD\n"
      "    ; due: 1988-02-29\n"
      "    ; recurrence \"Q\" is not one that moves on: taken as once\n"
      "    ; stored-date: 02/31/88\n"
      "    Expenses:Savings:Rent  $9\n"
      "    Assets:Checking:Savings  $-9\n\n";
  EXPECT_NE(r.text.find(expected), std::string::npos) << r.text;
  // The search heeds case, so a file name written as unpaid.dat does not match.
  EXPECT_EQ(r.text.find("PAID"), std::string::npos);
}

TEST_F(Export, InvestmentsGoToOneAccountPerInvestmentAccount) {
  put("INVCAT.DAT", namesFileBytes({"Fund A", "Broker"}));
  // Here the group slot holds the investment account, named from INVCAT.DAT, and the check number
  // is 0.
  put("INVEST.DAT",
      recordsFile({txn("P", 1, 2, 87, 1000, 0, 1, "BUY"), txn("R", 2, 2, 87, 12, 0, 1, "DIVIDEND"),
                   txn("S", 3, 2, 87, 100, 0, 1, "SELL"), txn("F", 3, 3, 87, 5, 0, 2, "FEE"),
                   txn("I", 3, 4, 87, 7, 0, 2, "INCOME"), txn("Z", 3, 5, 87, 8, 0, 2, "GONE")}));
  const std::string text = journal().text;
  const std::string expected =
      "1987-01-02 BUY\n"
      "    Assets:Investments:Fund A  $1000\n"
      "    Equity:Investment transfers  $-1000\n\n"
      "1987-02-02 DIVIDEND\n"
      "    Assets:Investments:Fund A  $12\n"
      "    Income:Investments:Fund A  $-12\n\n"
      "1987-03-02 SELL\n"
      "    Equity:Investment transfers  $100\n"
      "    Assets:Investments:Fund A  $-100\n\n"
      "1987-03-03 FEE\n"
      "    Expenses:Investments:Broker  $5\n"
      "    Equity:Investment transfers  $-5\n\n"
      "1987-03-04 INCOME\n"
      "    Equity:Investment transfers  $7\n"
      "    Income:Investments:Broker  $-7\n\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find("GONE"), std::string::npos);
}

TEST_F(Export, TheHeadNamesTheFilesRead) {
  put("account.qw", quotedItems({"Household"}));
  // Files without a single record still count as read.
  put("CHECK1.DAT", recordsFile({}));
  put("GROUP1.DAT", namesFileBytes({}));
  put("INVEST.DAT", recordsFile({}));
  const std::string text = journal().text;
  // The names appear as the exporter spells them, not as they were put: CHECK1.DAT is listed in
  // lower case, INVEST.DAT in capitals. The line end shows that no further file follows.
  EXPECT_NE(text.find("; Files read: account.qw, check1.dat, group1.dat, INVEST.DAT\n"),
            std::string::npos)
      << text;
}

TEST_F(Export, WhatDoesNotHoldIsWarnedOfByFileAndRecord) {
  // The X record counts for nothing in the balance, so the records give 10 - 1 = 9 against the 25
  // in the header.
  put("CHECK1.DAT",
      recordsFile({txn("D", 1, 2, 90, 10, 0, 0, "PAY", " "), txn("X", 1, 3, 90, 4, 0, 1, "ODD"),
                   txn("W", 13, 40, 90, 1, 0, 1, "LATE")},
                  25));
  const ExportResult r = journal();
  // Asserted, because the lines below index three warnings.
  ASSERT_EQ(r.warnings.size(), 3u);
  // The header is record 1, so the second transaction is record 3.
  EXPECT_EQ(r.warnings[0],
            "check1.dat record 3: kind \"X\" is not one a checking file holds; left out");
  EXPECT_EQ(r.warnings[1], "check1.dat record 4: date 13/40/90 is no date; written as 1990-12-31");
  EXPECT_EQ(r.warnings[2], "check1.dat: the header balance 25 is not what the records give, 9");
  EXPECT_EQ(r.text.find("ODD"), std::string::npos);
  // A record with an impossible date stays in the journal under the nearest real one, month 13 as
  // 12 and day 40 as 31, unlike the record of unknown kind, which is dropped.
  EXPECT_NE(r.text.find("1990-12-31 LATE\n    ; stored-date: 13/40/90\n"), std::string::npos);
  EXPECT_NE(r.text.find("; The header balance of check1.dat is $25; its records give $9.\n"),
            std::string::npos);
}

TEST_F(Export, AFileWhoseHeaderCountsPastItsEndStopsTheExport) {
  // A text file under a data file's name: its bytes 1-2 count thousands of records.
  put("CHECK1.DAT", "Some other program's notes, which are not records at all.\n");
  // A sound second file, to show that one bad file stops the whole export and is not just passed
  // over.
  put("CHECK2.DAT", recordsFile({txn("D", 1, 2, 90, 10, 0, 0, "PAY", " ")}, 10));
  try {
    journal();
    FAIL() << "the export went on";
  } catch (const ExportError& e) {
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the count after it open.
    EXPECT_EQ(std::string(e.what()).rfind("check1.dat: its header counts records up to ", 0), 0u)
        << e.what();
  }
  EXPECT_THROW(exportCsv(readDrive(), ExportOptions{}), ExportError);
}

// ---------------------------------------------------------------- CSV

// RFC 4180 rows: fields split at commas outside quotes, "" inside quotes a quote, CR LF ends.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
  // Starts with one row of one empty field, so there is always a last field to append to.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Looks one character ahead to tell a doubled quote from a closing one. In "Food ""fresh"""
      // the last three quotes are read as a pair, which gives one quote, and then the end of the
      // field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      // Opens the next field even if nothing follows, so two commas together leave an empty field
      // between them.
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Only CR and LF together end a row; either one alone is kept as text, so a wrong line end
      // shows up in the fields.
      rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += c;
    }
  }
  // The CR LF after the last record has already opened a row with one empty field, which is no
  // record and is dropped. Empty text gives no rows at all.
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  return rows;
}

TEST_F(Export, CsvReadBackGivesEveryRecordsFields) {
  put("account.qw", quotedItems({"Household, Main"}));
  put("GROUP1.DAT", namesFileBytes({"Food \"fresh\"", "Car"}));
  put("INVCAT.DAT", namesFileBytes({"Fund A"}));
  // Kept in variables so that the stored fields can be compared with the very values that went
  // into the file.
  const std::vector<Txn> checking = {
      txn("C", 3, 15, 86, 12.5, 101, 1, "GROCER, \"BEST\"", "Y", "Y"),
      txn("D", 2, 31, 86, 1000.1, 0, 0, std::string("Caf\x82", 4), " "),
      txn("Z", 4, 2, 86, 99, 0, 2, "GONE")};
  const std::vector<Txn> bills = {txn("U", 12, 1, 100, 60, 1, 2, "RENT", "M")};
  const std::vector<Txn> investments = {txn("P", 1, 2, 87, 0.1, 0, 1, "BUY")};
  // The sum is left to the same double arithmetic as the records; the deleted 99 is not part of
  // it.
  put("CHECK1.DAT", recordsFile(checking, -12.5 + 1000.1));
  put("UNPAID.DAT", recordsFile(bills));
  put("INVEST.DAT", recordsFile(investments));

  const auto rows = readCsv(exportCsv(readDrive(), ExportOptions{}).text);
  // The header row plus three checking records, one bill and one investment. Unlike the journal,
  // the CSV keeps the deleted record.
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::string> header = {"file",        "record",  "kind",        "month",
                                           "day",         "year",    "taxFlag",     "verifiedFlag",
                                           "checkNumber", "group",   "amount",      "remarks",
                                           "date",        "account", "accountName", "groupName"};
  EXPECT_EQ(rows[0], header);

  struct Expected {
    std::string file;
    int record;
    Txn t;
    std::string remarks, date, account, accountName, groupName;
  };
  // The date column holds the calendar date, while month, day and year stay as stored: the second
  // record has day 31 beside 1986-02-28. The account comes from the file for checking, from the
  // check number for the bill and from the group for the investment, whose group name stays empty.
  const Expected expected[] = {
      {"check1.dat", 2, checking[0], "GROCER, \"BEST\"", "1986-03-15", "1", "Household, Main",
       "Food \"fresh\""},
      {"check1.dat", 3, checking[1], "Caf\u00e9", "1986-02-28", "1", "Household, Main", ""},
      {"check1.dat", 4, checking[2], "GONE", "1986-04-02", "1", "Household, Main", "Car"},
      {"unpaid.dat", 2, bills[0], "RENT", "2000-12-01", "1", "Household, Main", "Car"},
      {"INVEST.DAT", 2, investments[0], "BUY", "1987-01-02", "1", "Fund A", ""},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), header.size()) << i;
    // A flag stored as a blank is written as an empty field.
    const auto blankless = [](const std::string& flag) { return flag == " " ? "" : flag; };
    // The amount is filled in from the row itself, so the comparison of whole rows passes over it
    // and its value is checked separately below. Remarks come from the expected table because the
    // file holds code page 437 and the CSV holds UTF-8.
    const std::vector<std::string> fields = {e.file,
                                             std::to_string(e.record),
                                             e.t.kind,
                                             std::to_string(e.t.month),
                                             std::to_string(e.t.day),
                                             std::to_string(e.t.year),
                                             blankless(e.t.tax),
                                             blankless(e.t.verified),
                                             std::to_string(e.t.checkNumber),
                                             std::to_string(e.t.group),
                                             row[10],
                                             e.remarks,
                                             e.date,
                                             e.account,
                                             e.accountName,
                                             e.groupName};
    EXPECT_EQ(row, fields) << i;
    // Compared exactly, with no tolerance: the written digits have to give back the same double.
    EXPECT_EQ(std::stod(row[10]), e.t.amount) << "the amount reads back: " << row[10];
  }
  // Reading the number back would also accept 1000.10 or a long tail of digits, so the short form
  // is checked as text.
  EXPECT_EQ(rows[2][10], "1000.1");
}

}  // namespace
}  // namespace qb::test
