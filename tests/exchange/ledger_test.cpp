// The built program's export of a generated data drive, read by ledger and by hledger: both
// accept it, both give every checking account the balance of its header and every purchase
// group the total that the program's own summary of purchases prints for the same period (with
// the sign turned), and every investment account the money held in it; `hledger check` passes.
//
// The summary of purchases is run in the built program, in scripted mode over the same drive,
// to a report file per account and period whose totals listing is read back. It lists only the
// groups that have a name; a group numbered above the names is checked against the test's own
// sum of the period's purchases, which is itself held to the listing where the listing has the
// group.
//
// The data is the generated drive of tests/exchange/generated_drive.h.
//
// The tools come from scripts/deps (Debian packages ledger and hledger). Where they are not
// installed the tests say so and are skipped.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "exchange/output_values.h"
#include "tests/exchange/generated_drive.h"

namespace qb::test {
namespace {

// "  $-12.50  Assets:Checking:X" lines into account -> amount.
std::map<std::string, double> balances(const std::string& report) {
  std::map<std::string, double> out;
  for (const std::string& line : linesOf(report)) {
    const size_t dollar = line.find('$');
    const size_t gap = line.find("  ", dollar);
    if (dollar == std::string::npos || gap == std::string::npos) continue;
    out[line.substr(gap + 2)] = std::stod(line.substr(dollar + 1, gap - dollar - 1));
  }
  return out;
}

class LedgerAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"ledger", "hledger"}) {
      if (!installed(tool)) {
        GTEST_SKIP() << tool << " is not installed (scripts/deps installs the Debian package "
                     << tool << "), so the export is not checked against it";
      }
    }
    drive_ = generate();
    writeGeneratedDrive(box_, drive_);

    const BinaryResult check = box_.runRaw({"check"});
    ASSERT_EQ(check.status, 0) << "the generated drive holds: " << check.standardError;
    const BinaryResult r = box_.runRaw({"export", "--output", "../out.journal"});
    ASSERT_EQ(r.status, 0) << r.standardError;
    journal_ = box_.root + "/out.journal";
  }

  // The balance report of `tool` (run in a UTF-8 locale, which hledger needs for the names).
  std::map<std::string, double> report(const std::string& tool, const std::string& args = "") {
    const ShellResult r = runShell("LC_ALL=C.UTF-8 " + tool + " -f " + shellQuoted(journal_) +
                                   " balance --flat --no-total " + args + " 2>&1");
    EXPECT_EQ(r.status, 0) << tool << ": " << r.output;
    return balances(r.output);
  }

  Drive drive_;
  BinarySandbox box_;
  std::string journal_;
};

const char* const kAccountParts[] = {"Household, Main", "Joe \"Big\" Savings", "Shop- Petty",
                                     "Account 12"};

TEST_F(LedgerAcceptance, CheckingAccountsHaveTheBalanceOfTheirHeader) {
  for (const char* tool : {"ledger", "hledger"}) {
    const auto b = report(tool);
    for (size_t a = 0; a < std::size(kAccounts); ++a) {
      const std::string account = std::string("Assets:Checking:") + kAccountParts[a];
      const double expected = headerBalance(drive_.checking[kAccounts[a]]);
      ASSERT_TRUE(b.count(account)) << tool << " has no " << account;
      EXPECT_NEAR(b.at(account), expected, 0.005) << tool << " " << account;
    }
  }
}

TEST_F(LedgerAcceptance, PurchaseGroupsHaveTheSummaryOfPurchasesTotals) {
  const std::vector<std::vector<std::string>> groupParts = {
      {"No group", "Food, \"fresh\"", "Car- fuel", "DELETED #3", "DELETED #4", "Rent; flat",
       "Group 6"},
      {"No group", "Holidays", "Gifts, \"big\"", "Group 3"},
      {"No group", "Stock", "Group 2"},
      {"No group", "Group 1"}};
  // The period's dates for ledger and hledger.
  const auto periodArgs = [](const ReportPeriod& period) -> std::string {
    if (period.year == 0) return "";
    const int year = 1900 + period.year;
    return "-b " + std::to_string(year) + "-01-01 -e " + std::to_string(year + 1) + "-01-01";
  };
  const BinaryResult run = runSummariesOfPurchases(box_);
  ASSERT_EQ(run.status, 0) << run.standardError;

  for (const ReportPeriod& period : kReportPeriods) {
    const auto ledger = report("ledger", periodArgs(period));
    const auto hledger = report("hledger", periodArgs(period));
    for (size_t a = 0; a < std::size(kAccounts); ++a) {
      const std::string file = reportFileName(kAccounts[a], period) + ".QWP";
      SCOPED_TRACE(file);
      ASSERT_TRUE(box_.fileExists(file)) << "the summary of purchases wrote no " << file;
      const TotalsListing listing = readTotalsListing(box_.readFile(file));
      EXPECT_NE(listing.title.find("Summary of Purchases For"), std::string::npos) << listing.title;
      // Every named group is listed, and only those; the grand total is their sum.
      const int named = static_cast<int>(kGroupNames[a].size());
      EXPECT_EQ(listing.totals.size(), static_cast<size_t>(named));
      double sum = 0;
      for (const auto& [group, total] : listing.totals) {
        EXPECT_TRUE(group >= 1 && group <= named) << "group " << group << " listed";
        sum += total;
      }
      if (named > 0) {
        ASSERT_TRUE(listing.grandTotal.has_value());
        EXPECT_NEAR(*listing.grandTotal, sum, 0.005);
      }

      const auto model = purchaseSummary(drive_.checking[kAccounts[a]], period.year);
      for (size_t g = 1; g < groupParts[a].size(); ++g) {
        const int group = static_cast<int>(g);
        const std::string account =
            std::string("Expenses:") + kAccountParts[a] + ":" + groupParts[a][g];
        const double reckoned = model.count(group) ? model.at(group) : 0.0;
        const bool listed = listing.totals.count(group) != 0;
        if (listed) {
          EXPECT_NEAR(listing.totals.at(group), reckoned, 0.005) << "the reckoned " << account;
        }
        const double summary = listed ? listing.totals.at(group) : reckoned;
        for (const auto& [tool, b] :
             {std::pair{"ledger", &ledger}, std::pair{"hledger", &hledger}}) {
          const double journal = b->count(account) ? b->at(account) : 0.0;
          EXPECT_NEAR(journal, -summary, 0.005)
              << tool << " " << account << (listed ? " (listed)" : " (not listed)") << " period "
              << periodArgs(period);
        }
      }
    }
  }
}

TEST_F(LedgerAcceptance, InvestmentAccountsHoldWhatTheSummaryOfInvestmentsShows) {
  const char* const names[] = {"Fund A", "Bonds, \"safe\"", "Broker- X", "Account 4"};
  const auto held = investmentHoldings(drive_.investments);
  for (const char* tool : {"ledger", "hledger"}) {
    const auto b = report(tool);
    for (int n = 1; n <= 4; ++n) {
      const std::string account = std::string("Assets:Investments:") + names[n - 1];
      const double expected = held.count(n) ? held.at(n) : 0.0;
      EXPECT_NEAR(b.count(account) ? b.at(account) : 0.0, expected, 0.005)
          << tool << " " << account;
    }
  }
}

// In another commodity, quoted or not, both tools read the journal alike: each checking
// account has its header's balance in that commodity, and `hledger check` passes.
TEST_F(LedgerAcceptance, AJournalInAnotherCommodityReadsAlike) {
  const std::string path = box_.root + "/other.journal";
  for (const std::string commodity : {"EUR", "€", "US$", "Swiss franc"}) {
    const BinaryResult r =
        box_.runRaw({"export", "--commodity", commodity, "--output", "../other.journal"});
    ASSERT_EQ(r.status, 0) << r.standardError;
    for (const std::string tool : {"ledger", "hledger"}) {
      SCOPED_TRACE(tool + " in " + commodity);
      const ShellResult out = runShell("LC_ALL=C.UTF-8 " + tool + " -f " + shellQuoted(path) +
                                       " balance --flat --no-total Assets:Checking 2>&1");
      ASSERT_EQ(out.status, 0) << out.output;
      for (size_t a = 0; a < std::size(kAccounts); ++a) {
        const std::string account = std::string("  Assets:Checking:") + kAccountParts[a];
        std::string amount;
        for (const std::string& line : linesOf(out.output)) {
          if (line.ends_with(account)) amount = line.substr(0, line.size() - account.size());
        }
        // The amount with its commodity, which is taken off (and its quotes, if any).
        const size_t at = amount.find(commodity);
        ASSERT_NE(at, std::string::npos) << out.output;
        amount.erase(at, commodity.size());
        std::erase(amount, '"');
        EXPECT_NEAR(std::stod(amount), headerBalance(drive_.checking[kAccounts[a]]), 0.005)
            << account;
      }
    }
    const ShellResult check =
        runShell("LC_ALL=C.UTF-8 hledger -f " + shellQuoted(path) + " check 2>&1");
    EXPECT_EQ(check.status, 0) << commodity << ": " << check.output;
  }
}

TEST_F(LedgerAcceptance, HledgerChecksPassAndTheBillsForecast) {
  const ShellResult check =
      runShell("LC_ALL=C.UTF-8 hledger -f " + shellQuoted(journal_) + " check 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
  // The periodic rules are read: a forecast over 1988 holds the monthly bills' twelve months.
  const ShellResult forecast = runShell("LC_ALL=C.UTF-8 hledger -f " + shellQuoted(journal_) +
                                        " print --forecast=1988-01-01..1989-01-01 tag:due 2>&1");
  EXPECT_EQ(forecast.status, 0) << forecast.output;
  EXPECT_NE(forecast.output.find("1988-12-01"), std::string::npos) << forecast.output;
  const ShellResult budget =
      runShell("LC_ALL=C.UTF-8 ledger -f " + shellQuoted(journal_) +
               " --budget -b 1988-01-01 -e 1989-01-01 register Expenses 2>&1");
  EXPECT_EQ(budget.status, 0) << budget.output;
  EXPECT_NE(budget.output.find("88-Dec-01"), std::string::npos) << budget.output;
}

}  // namespace
}  // namespace qb::test
