// The built program's Beancount export of the generated data drive, read by Beancount's own
// tools: bean-check accepts it with no error (its balance assertions hold every checking
// account to its header), and bean-query gives every checking account the balance of its
// header, every purchase group the total that the program's own summary of purchases prints
// for the same period (with the sign turned), and every investment account the money held.
//
// The tools come from scripts/deps (Debian package beancount). Where they are not installed
// the tests say so and are skipped.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/exchange/generated_drive.h"

namespace qb::test {
namespace {

class BeancountAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"bean-check", "bean-query"}) {
      if (!installed(tool)) {
        GTEST_SKIP() << tool << " is not installed (scripts/deps installs the Debian package "
                     << "beancount), so the Beancount export is not checked against it";
      }
    }
    drive_ = generate();
    writeGeneratedDrive(box_, drive_);
    const BinaryResult r =
        box_.runRaw({"export", "--format", "beancount", "--output", "../out.beancount"});
    ASSERT_EQ(r.status, 0) << r.standardError;
    ledger_ = box_.root + "/out.beancount";
  }

  // account -> its sum in the ledger's commodity, from a bean-query of `where`.
  std::map<std::string, double> sums(const std::string& where = "") {
    const std::string query = "SELECT account, sum(number) " + where + " GROUP BY account";
    const ShellResult r = runShell("LC_ALL=C.UTF-8 bean-query -f csv " + shellQuoted(ledger_) +
                                   " " + shellQuoted(query) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    // Rows "ACCOUNT , NUMBER", the fields padded with blanks, after a heading.
    std::map<std::string, double> out;
    for (const std::string& line : linesOf(r.output)) {
      const size_t comma = line.rfind(',');
      if (comma == std::string::npos || line.rfind("account,", 0) == 0) continue;
      const std::string account = line.substr(0, line.find_last_not_of(' ', comma - 1) + 1);
      out[account] = std::stod(line.substr(comma + 1));
    }
    return out;
  }

  Drive drive_;
  BinarySandbox box_;
  std::string ledger_;
};

// The names of the generated drive's accounts as the Beancount export cleans them.
const char* const kAccountParts[] = {"Household-Main", "Joe-Big-Savings", "Shop-Petty",
                                     "Account-12"};

TEST_F(BeancountAcceptance, BeanCheckAcceptsTheExportWithNoError) {
  const ShellResult check = runShell("LC_ALL=C.UTF-8 bean-check " + shellQuoted(ledger_) + " 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output, "");
  // The balance assertions that hold the accounts to their headers are there to be checked.
  const std::string text = box_.readFile("../out.beancount");
  for (const char* part : kAccountParts) {
    EXPECT_NE(text.find(std::string(" balance Assets:Checking:") + part + "  "), std::string::npos)
        << part;
  }
}

TEST_F(BeancountAcceptance, CheckingAccountsHaveTheBalanceOfTheirHeader) {
  const auto b = sums();
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    const std::string account = std::string("Assets:Checking:") + kAccountParts[a];
    ASSERT_TRUE(b.count(account)) << "bean-query has no " << account;
    EXPECT_NEAR(b.at(account), headerBalance(drive_.checking[kAccounts[a]]), 0.005) << account;
  }
}

TEST_F(BeancountAcceptance, PurchaseGroupsHaveTheSummaryOfPurchasesTotals) {
  const std::vector<std::vector<std::string>> groupParts = {
      {"No-group", "Food-fresh", "Car-fuel", "DELETED-3", "DELETED-4", "Rent-flat", "Group-6"},
      {"No-group", "Holidays", "Gifts-big", "Group-3"},
      {"No-group", "Stock", "Group-2"},
      {"No-group", "Group-1"}};
  const BinaryResult run = runSummariesOfPurchases(box_);
  ASSERT_EQ(run.status, 0) << run.standardError;

  for (const ReportPeriod& period : kReportPeriods) {
    const auto b =
        sums(period.year == 0 ? "" : "WHERE year = " + std::to_string(1900 + period.year));
    for (size_t a = 0; a < std::size(kAccounts); ++a) {
      const std::string file = reportFileName(kAccounts[a], period) + ".QWP";
      SCOPED_TRACE(file);
      ASSERT_TRUE(box_.fileExists(file)) << "the summary of purchases wrote no " << file;
      const TotalsListing listing = readTotalsListing(box_.readFile(file));
      const auto model = purchaseSummary(drive_.checking[kAccounts[a]], period.year);
      for (size_t g = 1; g < groupParts[a].size(); ++g) {
        const int group = static_cast<int>(g);
        const std::string account =
            std::string("Expenses:") + kAccountParts[a] + ":" + groupParts[a][g];
        // The program's listing where it lists the group (the named ones), else the sum.
        const bool listed = listing.totals.count(group) != 0;
        const double summary =
            listed ? listing.totals.at(group) : (model.count(group) ? model.at(group) : 0.0);
        EXPECT_NEAR(b.count(account) ? b.at(account) : 0.0, -summary, 0.005)
            << account << (listed ? " (listed)" : " (not listed)") << " year " << period.year;
      }
    }
  }
}

TEST_F(BeancountAcceptance, InvestmentAccountsHoldWhatTheSummaryOfInvestmentsShows) {
  const char* const names[] = {"Fund-A", "Bonds-safe", "Broker-X", "Account-4"};
  const auto held = investmentHoldings(drive_.investments);
  const auto b = sums();
  for (int n = 1; n <= 4; ++n) {
    const std::string account = std::string("Assets:Investments:") + names[n - 1];
    EXPECT_NEAR(b.count(account) ? b.at(account) : 0.0, held.count(n) ? held.at(n) : 0.0, 0.005)
        << account;
  }
}

// Every transaction balances: the ledger's accounts sum to zero over all.
TEST_F(BeancountAcceptance, EveryTransactionSumsToZero) {
  const ShellResult r =
      runShell("LC_ALL=C.UTF-8 bean-query -f csv " + shellQuoted(ledger_) +
               " 'SELECT id, sum(number) AS total GROUP BY id HAVING abs(sum(number)) > 0' 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(linesOf(r.output).size(), 1u) << r.output;  // the heading alone
}

}  // namespace
}  // namespace qb::test
