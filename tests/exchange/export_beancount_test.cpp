// The Beancount export over small drives built in the test: how names are cleaned into
// account names and kept apart, how texts are escaped, what each kind becomes, where accounts
// are opened, and which commodities Beancount takes.
#include <gtest/gtest.h>

#include "exchange/export.h"
#include "exchange/export_books.h"
#include "tests/exchange/drive_fixture.h"

namespace qb::test {
namespace {

// Files must be put in the directory before beancount() is called, as each call reads the drive
// anew. Leaving the commodity out gives the exporter's default, which the expected texts show as
// USD.
class BeancountExport : public DriveTest {
 protected:
  ExportResult beancount(std::optional<std::string> commodity = std::nullopt) {
    ExportOptions options;
    options.format = ExportFormat::Beancount;
    options.commodity = std::move(commodity);
    return exportDrive(readDrive(), options);
  }
};

TEST(BeancountNames, APartHoldsOnlyLettersDigitsAndDashesFromACapitalOrDigit) {
  // Names are bytes of code page 437. A run of other characters becomes one dash and is dropped at
  // either end, so the quote, comma and blank before Inc give a single dash. Accented letters lose
  // their accents, and a small first letter is raised.
  const std::pair<std::string, std::string> cases[] = {
      {"Household, Main     ", "Household-Main"},
      {"Car: fuel", "Car-fuel"},
      {"  food  ", "Food"},
      {"7-Eleven", "7-Eleven"},
      {"Bob's \"Diner\", Inc", "Bob-s-Diner-Inc"},
      {"Caf\x82 \x84l \xE1", "Cafe-al-ss"},  // é ä ß
      {"\x9A"
       "ber",
       "Uber"},                   // Ü
      {"Rent \x9C 2", "Rent-2"},  // the pound sign is no letter
      {"\xB0\xB1\xB2", ""},       // shades only: no name
      {"          ", ""},
      {std::string("A\0B", 3), "A-B"},
  };
  // An empty part is a valid answer, and the exporter then falls back on a numbered name, as
  // Account-3 and Group-3 in the next test.
  for (const auto& [name, part] : cases) EXPECT_EQ(beancountPart(name), part) << name;
}

TEST_F(BeancountExport, CleanedNamesThatCollideGetTheirNumbers) {
  // Accounts 1 and 2 clean to one name, 3 has none, 4 is called as the investments' branch;
  // groups 1 and 2 clean to one name, 3 is only marks, 4 is called as group 0 is.
  put("account.qw", quotedItems({"Joint: A", "Joint A", "", "Investments"}));
  // Raising the first letter makes the second name Car-fuel as well, so both get their group
  // number as a suffix, which keeps two groups from being merged into one account.
  put("GROUP1.DAT", namesFileBytes({"Car fuel", "car-fuel", "***", "No group"}));
  std::vector<Txn> uses;
  // An account is opened because a record names it, so every group needs a record here, group 0
  // included. Five withdrawals of 1 give the header balance of -5.
  for (int group : {1, 2, 3, 4, 0}) uses.push_back(txn("W", 1, 2, 90, 1, 0, group, "X"));
  put("CHECK1.DAT", recordsFile(uses, -5));
  // One deposit in each of the other files makes their checking accounts appear, and the header
  // balance of 1 agrees with it.
  for (const char* file : {"CHECK2.DAT", "CHECK3.DAT", "CHECK4.DAT"}) {
    put(file, recordsFile({txn("D", 1, 2, 90, 1, 0, 0, "X", " ")}, 1));
  }
  const std::string text = beancount().text;
  for (const char* open :
       {" open Expenses:Joint-A-1:Car-fuel-1 USD\n", " open Expenses:Joint-A-1:Car-fuel-2 USD\n",
        " open Expenses:Joint-A-1:Group-3 USD\n", " open Expenses:Joint-A-1:No-group-4 USD\n",
        " open Expenses:Joint-A-1:No-group-0 USD\n", " open Assets:Checking:Joint-A-2 USD\n",
        " open Assets:Checking:Account-3 USD\n", " open Assets:Checking:Investments-4 USD\n"}) {
    EXPECT_NE(text.find(open), std::string::npos) << open << text;
  }
}

TEST_F(BeancountExport, EachKindBecomesATransactionOrADirective) {
  put("account.qw", quotedItems({"Household"}));
  put("GROUP1.DAT", namesFileBytes({"Food"}));
  // The header balance of 987.5 is 1000 - 12.5. The cash purchase, the budget, the Z record and
  // the transfer do not count towards it. The date 2/31 does not exist: it becomes the last day of
  // February, and the stored text is kept as metadata.
  put("CHECK1.DAT",
      recordsFile({txn("C", 3, 15, 86, 12.5, 101, 1, "JOE'S \"DINER\" \\ CO", "Y", "Y"),
                   txn("D", 3, 16, 86, 1000, 0, 0, "PAY", " "),
                   txn("P", 2, 31, 86, 20, 0, 1, "LUNCH", "N", "Y"),
                   txn("B", 4, 1, 86, 200, 0, 1, "FOOD BUDGET", " ", "Y"),
                   txn("Z", 4, 2, 86, 99, 0, 1, "GONE"), txn("T", 4, 3, 86, 5, 0, 0, "MOVED")},
                  987.5));
  // In a bill the check number field is the paying account, so the 1 after the amount leads to
  // Assets:Checking:Household, and the 1 after that is the group.
  put("UNPAID.DAT", recordsFile({txn("U", 5, 10, 86, 45, 1, 1, "RENT", "M")}));
  const ExportResult r = beancount();
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  // The verified flag gives * and its absence gives !. The balance is dated 1986-03-17, the day
  // after the last posting to the account, because Beancount checks a balance at the start of its
  // day.
  const std::string expected =
      "1986-03-15 * \"JOE'S \\\"DINER\\\" \\\\ CO\" #tax\n"
      "  check: 101\n"
      "  Expenses:Household:Food  12.5 USD\n"
      "  Assets:Checking:Household  -12.5 USD\n\n"
      "1986-03-16 ! \"PAY\"\n"
      "  Assets:Checking:Household  1000 USD\n"
      "  Income:Household:Deposits  -1000 USD\n\n"
      "1986-02-28 * \"LUNCH\"\n"
      "  stored-date: \"02/31/86\"\n"
      "  Expenses:Household:Food  20 USD\n"
      "  Assets:Cash  -20 USD\n\n"
      "1986-04-01 custom \"budget-amount\" Expenses:Household:Food 200 USD \"FOOD BUDGET\"\n\n"
      "1986-04-03 custom \"transfer\" Assets:Checking:Household 5 USD \"MOVED\"\n\n"
      "; The balance of the header of check1.dat.\n"
      "1986-03-17 balance Assets:Checking:Household  987.5 ~ 0.01 USD\n\n"
      "; ---- unpaid.dat: unpaid bills, as custom \"bill\" directives\n\n"
      "1986-05-10 custom \"bill\" \"monthly\" Expenses:Household:Food 45 USD "
      "Assets:Checking:Household \"RENT\"\n\n";
  // The block is searched for as one piece, so the order of the entries and the absence of
  // anything between them are tested too.
  EXPECT_NE(r.text.find(expected), std::string::npos) << r.text;
  // A record of kind Z leaves no trace, not even a comment.
  EXPECT_EQ(r.text.find("GONE"), std::string::npos);
  // Every account is opened on the first day a record names it.
  for (const char* open :
       {"1986-02-28 open Assets:Cash USD\n", "1986-03-15 open Assets:Checking:Household USD\n",
        "1986-02-28 open Expenses:Household:Food USD\n",
        "1986-03-16 open Income:Household:Deposits USD\n"}) {
    EXPECT_NE(r.text.find(open), std::string::npos) << open << r.text;
  }
}

TEST_F(BeancountExport, AHeaderBalanceTheRecordsDoNotGiveIsACommentNotAnAssertion) {
  // The single deposit gives 10 while the header claims 25.
  put("CHECK1.DAT", recordsFile({txn("D", 1, 5, 86, 10, 0, 0, "A", " ")}, 25));
  const ExportResult r = beancount("EUR");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.text.find("; The header balance of check1.dat is 25 EUR; its records give 10 EUR.\n"),
            std::string::npos)
      << r.text;
  // Beancount would report an assertion of 25 as an error when loading the file, so the difference
  // is left to the comment and the warning.
  EXPECT_EQ(r.text.find(" balance Assets"), std::string::npos) << r.text;
}

TEST(BeancountCommodities, TheCommoditiesBeancountTakes) {
  // Dots, underscores, apostrophes and dashes are taken inside a commodity, though not at its
  // ends. No value means no fault.
  for (const char* fine : {"USD", "EUR", "US-DOLLAR", "VACHR", "A1", "X.Y_Z'9"}) {
    EXPECT_EQ(beancountCommodityFault(fine), std::nullopt) << fine;
  }
  // The 25 letters from A to Y are one over the limit. The euro sign gets a different fault by
  // place: at the front it fails as the first letter, further on as a character beyond ASCII.
  const std::pair<const char*, const char*> refused[] = {
      {"U", "is not 2 to 24 characters long"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "is not 2 to 24 characters long"},
      {"usd", "does not start with a capital letter"},
      {"1USD", "does not start with a capital letter"},
      {"USD-", "does not end with a capital letter or digit"},
      {"US$D", "holds '$'"},
      {"US D", "holds ' '"},
      {"\xE2\x82\xAC"
       "UR",
       "does not start with a capital letter"},
      {"E\xE2\x82\xACR", "holds a character beyond ASCII"},
  };
  for (const auto& [text, fault] : refused) EXPECT_EQ(beancountCommodityFault(text), fault) << text;
}

}  // namespace
}  // namespace qb::test
