// Every screen that writes, run with each of its file operations failing in turn, and killed
// at each of them (see tests/support/fault_injection.h for what each run must end in). A
// screen, or a step of one, that writes takes part with one row of kWritingScreens; so does the
// import.
#include <gtest/gtest.h>

#include <cstdio>

#include "checking/balance.h"
#include "checking/bills.h"
#include "checking/change.h"
#include "checking/entry.h"
#include "foundation/files/records.h"
#include "graphs/export_screen.h"
#include "graphs/import_screen.h"
#include "investments/bulk_delete.h"
#include "investments/investment_change.h"
#include "investments/investment_entry.h"
#include "reports/reports_menu.h"
#include "shell/accounts.h"
#include "tests/checking/entry_keys.h"
#include "tests/checking/register_fixture.h"
#include "tests/exchange/statements.h"
#include "tests/support/fault_injection.h"
#include "utilities/utilities_menu.h"

namespace qb::test {
namespace {

// The investment forms, field by field: the entry form (month, day, year, amount, remarks,
// account, action), the identify form (type, record number, month, day, year, amount) and the
// change form (type, month, day, year, amount, remarks, account).
const std::vector<int> kInvestmentEntryWidths = {2, 2, 2, 10, 25, 2, 1};
const std::vector<int> kInvestmentIdentifyWidths = {1, 4, 2, 2, 2, 10};
const std::vector<int> kInvestmentChangeWidths = {1, 2, 2, 2, 10, 25, 2};
// The bill-paying prompt: the date bills fall due by, the bill to start from.
const std::vector<int> kPayPromptWidths = {2, 2, 2, 4};
// Balancing: the opening answer and statement figure, a check's line (answer, date, number,
// remarks, amount).
const std::vector<int> kBalanceOpeningWidths = {1, 10};
const std::vector<int> kBalanceCheckLineWidths = {1, 2, 2, 2, 4, 25, 10};

// The graphing menu's import: a bank's CSV statement and its rules on the data drive, with the
// active account's files open as the program has them.
void withStatementOnTheDrive(Session& s) {
  s.platform.storage.writeTextFile(
      "A:JAN.CSV",
      "Date,Check,Description,Debit,Credit\n01/15/2027,101,Corner Grocery,42.50,\n"
      "01/18/2027,102,City Rent,900.00,\n01/19/2027,,Corner Grocery,12.30,\n");
  s.platform.storage.writeTextFile("A:JAN.RULES",
                                   "skip 1\ndate 1 MM/DD/YYYY\ncheck 2\npayee 3\ndebit 4\n"
                                   "credit 5\ngroup 3 *RENT*\n");
  openAccountFiles(s.files);
}

// The user does one thing that writes (or two, where they share a save) and leaves.
const WritingScreen kWritingScreens[] = {
    // ---- the checking-account menu
    {"account screen: account 2 active, account 1 renamed",
     "2 HOME{Enter}",
     changeAccount,
     fromCheckingMenu,
     {{"ACCOUNT.QW", "\"HOME"}}},
    {"entry: a check",
     checkKeys("101") + "{Esc}",
     enterTransactions,
     fromCheckingMenu,
     {{"CHECK1.DAT", "record 5: kind=\"C\" month=12 day=15 year=86"}}},
    {"entry: a deposit to account 2",
     "D{Enter}" + fillForm(kDepositWidths, {"02", "01", "87", "TRANSFER IN", "75.25", "2", "1"}) +
         "{Esc}",
     enterTransactions,
     fromCheckingMenu,
     {{"CHECK2.DAT", "record 4: kind=\"D\" month=2 day=1 year=87"}}},
    {"entry: a check, then a withdrawal from account 2",
     checkKeys("101") + "W{Enter}" +
         fillForm(kGeneralWidths, {"02", "02", "87", "ATM", "20", "N", "1", "2", "1"}) + "{Esc}",
     enterTransactions,
     fromCheckingMenu,
     {{"CHECK1.DAT", "record 5: kind=\"C\""}, {"CHECK2.DAT", "record 4: kind=\"W\""}}},
    {"entry: an unpaid bill, saved and duplicated",
     "U{Enter}" +
         fillForm(kGeneralWidths, {"03", "01", "87", "POWER", "61.10", "M", "2", "1", "2"}) +
         "{Esc}",
     enterTransactions,
     fromCheckingMenu,
     {{"UNPAID.DAT", "record 4: kind=\"U\" month=3 day=1 year=87"}}},
    {"bill paying: the due bill paid by check and moved on a month",
     fillForm(kPayPromptWidths, {"02", "01", "87"}) + payByCheck("1") + "{Esc}",
     payBills,
     fromCheckingMenu,
     {{"CHECK1.DAT", "record 5: kind=\"C\" month=2 day=1 year=87"},
      {"UNPAID.DAT", "record 2: kind=\"U\" month=3 day=1 year=87"}}},
    {"change: the check's payee",
     lookupKeys({"C", "2"}) + changeKeys({"", "", "", "", "", "LANDLORD"}) + "{Esc}",
     changeTransactions,
     fromCheckingMenu,
     {{"CHECK1.DAT", "checkNumber=100 group=1 amount=25.5 remarks=\"LANDLORD "}}},
    {"change: the check's amount",
     lookupKeys({"C", "2"}) + changeKeys({"", "", "", "", "30"}) + "{Esc}",
     changeTransactions,
     fromCheckingMenu,
     {{"CHECK1.DAT", "checkNumber=100 group=1 amount=30 "}}},
    {"change: the bill's amount",
     lookupKeys({"U", "1"}) + changeKeys({"", "", "", "", "45"}) + "{Esc}",
     changeTransactions,
     fromCheckingMenu,
     {{"UNPAID.DAT", "amount=45 "}}},
    {"delete: the check",
     lookupKeys({"C", "2"}) + "Y{Enter}{Esc}",
     deleteTransactions,
     fromCheckingMenu,
     {{"CHECK1.DAT", "record 3: kind=\"Z\""}}},
    {"balancing: every line answered, the date stored",
     fillForm(kBalanceOpeningWidths, {"y", "462.16"}) + "y{Enter}y{Enter}y{Enter}1{Enter}",
     balanceCheckbook,
     fromCheckingMenu,
     {{"CHECK1.DAT", "lastBalancedDate=\"12-22-26\""},
      {"CHECK1.DAT", "verifiedFlag=\"Y\" checkNumber=100 group=1 amount=25.5 "}}},
    {"balancing: the check's amount corrected on its line",
     fillForm(kBalanceOpeningWidths, {"y", "462.16"}) + "y{Enter}" +
         fillForm(kBalanceCheckLineWidths, {"y", "", "", "", "", "", "30"}) + "{Esc}",
     balanceCheckbook,
     fromCheckingMenu,
     {{"CHECK1.DAT", "verifiedFlag=\"Y\" checkNumber=100 group=1 amount=30 "}}},
    // The totals page writes the header with the balance it adds up; the books' balance is
    // right already, but their header lacks the format marker, so its rewriting shows.
    {"register report: the account summary writes the header",
     "2{Enter}{Enter}",
     runReportsMenu,
     fromCheckingMenu,
     {{"CHECK1.DAT", "formatMarker=278"}}},
    // ---- the program utilities
    {"sort: the checking account",
     "1{Enter}",
     utilitiesMenu,
     fromMainMenu,
     {{"CHECK1.DAT", "record 2: kind=\"W\""}}},
    {"sort: the investments",
     "2{Enter}",
     utilitiesMenu,
     fromMainMenu,
     {{"INVEST.DAT", "record 2: kind=\"S\""}}},
    {"pack: the unpaid bills",
     "3{Enter}",
     utilitiesMenu,
     fromMainMenu,
     {{"UNPAID.DAT", "record 1 header: nextRecord=3 "}}},
    {"names: an investment account added",
     "4{Enter}1{Enter}FUND{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"INVCAT.DAT", "\"FUND "}}},
    {"names: an investment account renamed",
     "4{Enter}2{Enter}2 {Enter}SAVINGS BANK{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"INVCAT.DAT", "\"SAVINGS BANK "}}},
    {"names: an investment account deleted",
     "4{Enter}3{Enter}1 {Enter}y{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"INVCAT.DAT", "\"DELETED "}}},
    {"names: a purchase group added",
     "5{Enter}1{Enter}TRAVEL{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"GROUP1.DAT", "\"TRAVEL "}}},
    {"names: a purchase group renamed",
     "5{Enter}2{Enter}2 {Enter}AUTO{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"GROUP1.DAT", "\"AUTO "}}},
    {"names: a purchase group deleted",
     "5{Enter}3{Enter}3 {Enter}y{Enter}{Esc}{Esc}",
     utilitiesMenu,
     fromMainMenu,
     {{"GROUP1.DAT", "\"DELETED "}}},
    {"owner name",
     "6{Enter}JANE Q. OWNER{Enter}",
     utilitiesMenu,
     fromMainMenu,
     {{"GROUP1.DAT", "\"JANE Q. OWNER "}}},
    {"minimum balance",
     "7{Enter}250 {Enter}",
     utilitiesMenu,
     fromMainMenu,
     {{"CHECK1.DAT", "minimumBalance=250 "}}},
    // ---- the investment accounts menu
    {"investment entry: a purchase",
     "P{Enter}" +
         fillForm(kInvestmentEntryWidths, {"03", "14", "87", "125.5", "BROKER CHECK", "1", "1"}) +
         "{Esc}",
     enterInvestments,
     fromInvestmentMenu,
     {{"INVEST.DAT", "record 5: kind=\"P\" month=3 day=14 year=87"}}},
    {"investment change: the purchase's amount",
     fillForm(kInvestmentIdentifyWidths, {"P", "1"}) +
         fillForm(kInvestmentChangeWidths, {"", "", "", "", "150"}) + "{Esc}",
     changeInvestments,
     fromInvestmentMenu,
     {{"INVEST.DAT", "amount=150 "}}},
    {"investment delete: the purchase",
     fillForm(kInvestmentIdentifyWidths, {"P", "1"}) + "Y{Enter}{Esc}",
     deleteInvestments,
     fromInvestmentMenu,
     {{"INVEST.DAT", "record 2: kind=\"Z\""}}},
    {"investment bulk delete: every entry of account 1",
     "1 {Enter}y{Enter}",
     deleteInvestmentAccountEntries,
     fromInvestmentMenu,
     {{"INVEST.DAT", "record 2: kind=\"Z\""}, {"INVEST.DAT", "record 3: kind=\"Z\""}}},
    // ---- the graphing menu's utilities
    {"export screen: the data drive as a journal",
     "J{Tab}BOOKS{Enter}{Enter}",
     exportDataDrive,
     nullptr,
     {{"BOOKS.JNL", "; Quillbay export of the data drive A:"}}},
    {"import screen: a CSV statement into account 1",
     "1{Enter}1 {Tab}1 {Enter}Y{Enter}{Enter}",
     importBankStatement,
     withStatementOnTheDrive,
     {{"CHECK1.DAT", "record 7: kind=\"W\" month=1 day=19 year=27"}}},
    // ---- the import, run from the command line
    {"import: an OFX statement into account 1, its first entry imported before",
     "",
     nullptr,
     nullptr,
     {{"CHECK1.DAT", "record 5: kind=\"W\" month=1 day=4 year=87"}, {"CHECK1.IDS", "\n7 B3\n"}},
     StatementImport{ofxSgml({{"CREDIT", "19870102", "500.00", "A0", "PAY"},
                              {"CHECK", "19870105", "-45.67", "B1", "LANDLORD", "1234"},
                              {"DEBIT", "19870104", "-3.50", "B2", "COFFEE"},
                              {"CREDIT", "19870106", "1500.10", "B3", "PAYROLL"}}),
                     {1, 1, false}}},
};

class FaultInjection : public testing::TestWithParam<WritingScreen> {};

TEST_P(FaultInjection, EndsInSuccessOrItsFailureWithItsFilesWhole) {
  const WritingScreen& screen = GetParam();
  const FaultInjectionResult result = injectFaults(screen);
  for (const std::string& problem : result.problems) ADD_FAILURE() << problem;
  if (screen.knownGap != nullptr) GTEST_SKIP() << screen.knownGap;
  EXPECT_GT(result.failureMessages, 0) << "no fault reached the user";
  std::printf("%s: %d operations, %d runs with a fault\n", screen.name, result.operations,
              result.runs);
}

TEST_P(FaultInjection, AKillAnywhereAndTheNextStartLeaveItsFilesWhole) {
  const WritingScreen& screen = GetParam();
  const FaultInjectionResult result = injectKills(screen);
  for (const std::string& problem : result.problems) ADD_FAILURE() << problem;
  if (screen.knownGap != nullptr) GTEST_SKIP() << screen.knownGap;
  EXPECT_GT(result.runs, 0) << "no kill was tried";
  std::printf("%s: %d operations, %d kill points\n", screen.name, result.operations, result.runs);
}

// "bill paying: the due bill ..." -> "bill_paying_the_due_bill_..."
std::string testName(const testing::TestParamInfo<WritingScreen>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c) {
    const bool word = std::isalnum(static_cast<unsigned char>(*c)) != 0;
    if (word)
      name += *c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(WritingScreens, FaultInjection, testing::ValuesIn(kWritingScreens),
                         testName);

}  // namespace
}  // namespace qb::test
