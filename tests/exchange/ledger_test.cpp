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
// The data: four checking accounts (three named in account.qw, one of the six without a name),
// every kind in each, deleted records, days past the end of their month, years 86-89 and 99,
// names and remarks with commas, quotes, colons and semicolons; bills of every recurrence, one
// paid and one moved into year 100; the investment register with every type.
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
#include "tests/exchange/drive_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/shell.h"

namespace qb::test {
namespace {

bool installed(const std::string& tool) { return runShell("command -v " + tool).status == 0; }

// Names and remarks as bytes of code page 437.
const std::vector<std::string> kAccountNames = {"Household, Main", "Joe \"Big\" Savings",
                                                "Shop: Petty"};
const std::vector<std::vector<std::string>> kGroupNames = {
    {"Food, \"fresh\"", "Car: fuel", "DELETED", "DELETED", "Rent; flat"},
    {"Holidays", "Gifts, \"big\""},
    {"Stock"},
    {}};
const int kAccounts[] = {1, 2, 3, 12};
const std::vector<std::string> kRemarks = {"GROCER; MAIN ST",      "(ATM) CASH",       "*STAR MART",
                                           "JOE'S \"DINER\", INC", "CAF\x82 LE MONDE", "",
                                           "PAY: JANUARY",         "  SPACED"};
const char kCheckingKinds[] = "CCCWWRDDIPPBBZT";
const char kInvestmentKinds[] = "FIPPRSSZ";

struct Drive {
  std::map<int, std::vector<Txn>> checking;
  std::vector<Txn> bills;
  std::vector<Txn> investments;
};

Drive generate() {
  std::mt19937 random(1987);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto amount = [&] { return (1 + pick(200000)) / 100.0; };
  const int years[] = {86, 87, 88, 89, 99};
  Drive d;
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    const int groups = static_cast<int>(kGroupNames[a].size());
    std::vector<Txn>& txns = d.checking[kAccounts[a]];
    for (int i = 0; i < 250; ++i) {
      const std::string kind(1, kCheckingKinds[pick(sizeof kCheckingKinds - 1)]);
      Txn t = txn(kind, 1 + pick(12), 1 + pick(31), years[pick(5)], amount(), 100 + i,
                  1 + pick(groups + 1), kRemarks[pick(static_cast<int>(kRemarks.size()))],
                  pick(3) == 0 ? "Y" : "N", pick(2) == 0 ? "Y" : "N");
      if (kind == "D" || kind == "I") t.group = 0, t.tax = " ";
      if (kind == "P" || kind == "B") t.verified = "Y";
      txns.push_back(t);
    }
  }
  const char recurrences[] = "MYN";
  for (int i = 0; i < 30; ++i) {
    const int account = 1 + pick(3);
    const int groups = static_cast<int>(kGroupNames[account - 1].size());
    d.bills.push_back(txn("U", 1 + pick(12), 1 + pick(31), 87 + pick(3), amount(), account,
                          1 + pick(groups + 1), kRemarks[pick(8)],
                          std::string(1, recurrences[i % 3])));
  }
  d.bills.push_back(txn("Z", 6, 15, 99, 45, 1, 1, "PAID ONCE", "N"));
  d.bills.push_back(txn("U", 12, 1, 100, 60, 2, 1, "NEXT CENTURY", "Y"));
  for (int i = 0; i < 200; ++i) {
    const std::string kind(1, kInvestmentKinds[pick(sizeof kInvestmentKinds - 1)]);
    d.investments.push_back(txn(kind, 1 + pick(12), 1 + pick(28), years[pick(4)], amount(), 0,
                                1 + pick(4), kRemarks[pick(8)]));
  }
  return d;
}

// The header balance as entry, change and delete keep it.
double headerBalance(const std::vector<Txn>& txns) {
  double balance = 0;
  for (const Txn& t : txns) {
    if (t.kind == "C" || t.kind == "W") balance -= t.amount;
    if (t.kind == "R" || t.kind == "D" || t.kind == "I") balance += t.amount;
  }
  return balance;
}

// The summary of purchases as the test reckons it: per group, credits minus checks, withdrawals
// and cash purchases dated in the period (years as stored; 0 for no limit).
std::map<int, double> purchaseSummary(const std::vector<Txn>& txns, int year) {
  std::map<int, double> totals;
  for (const Txn& t : txns) {
    if (year != 0 && t.year != year) continue;
    if (t.kind == "R") totals[t.group] += t.amount;
    if (t.kind == "C" || t.kind == "W" || t.kind == "P") totals[t.group] -= t.amount;
  }
  return totals;
}

std::map<int, double> investmentHoldings(const std::vector<Txn>& txns) {
  std::map<int, double> held;
  for (const Txn& t : txns) {
    if (t.kind == "P" || t.kind == "R") held[t.group] += t.amount;
    if (t.kind == "S") held[t.group] -= t.amount;
  }
  return held;
}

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

// A totals listing as written to a report file: the title line, a rule, entries of 38
// characters two to a line ("NN name  $ amount", the left one followed by two spaces), and the
// grand total line.
struct TotalsListing {
  std::string title;
  std::map<int, double> totals;  // by group number
  std::optional<double> grandTotal;
};

double listedAmount(const std::string& entry) {
  if (entry.size() < 38 || entry[26] != '$')
    throw std::runtime_error("not an entry of the totals listing: " + entry);
  return std::stod(entry.substr(27, 11));
}

TotalsListing readTotalsListing(const std::string& file) {
  std::vector<std::string> lines = linesOf(file);
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  TotalsListing listing;
  if (lines.size() < 2 || lines[1] != std::string(78, '-'))
    throw std::runtime_error("not a totals listing: " + file);
  listing.title = lines[0];
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line.rfind("** Grand Total", 0) == 0) {
      listing.grandTotal = listedAmount(line);
      continue;
    }
    for (size_t at : {size_t{0}, size_t{40}}) {
      if (line.size() < at + 38) continue;
      const std::string entry = line.substr(at, 38);
      const int number = std::stoi(entry.substr(0, 2));
      if (!listing.totals.emplace(number, listedAmount(entry)).second)
        throw std::runtime_error("group " + std::to_string(number) + " listed twice");
    }
  }
  return listing;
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
    std::string accountQw = "\"" + kAccountNames[0] + "\"\r\n" + kAccountNames[1] + "\r\n\"" +
                            kAccountNames[2] + "\"\r\n\x1A";
    box_.writeFile("account.qw", accountQw);
    for (size_t a = 0; a < std::size(kAccounts); ++a) {
      const int n = kAccounts[a];
      const std::vector<Txn>& txns = drive_.checking[n];
      box_.writeFile(checkFileNameFor(n), recordsFile(txns, headerBalance(txns)));
      if (!kGroupNames[a].empty())
        box_.writeFile(namesFileNameFor(n), namesFileBytes(kGroupNames[a]));
    }
    box_.writeFile("UNPAID.DAT", recordsFile(drive_.bills));
    box_.writeFile("INVEST.DAT", recordsFile(drive_.investments));
    box_.writeFile("INVCAT.DAT", namesFileBytes({"Fund A", "Bonds, \"safe\"", "Broker: X"}));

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
  struct Period {
    int year;           // as stored; 0 for the whole file
    std::string args;   // for ledger and hledger
    std::string dates;  // typed over the report's range form
    std::string label;  // in the report file's name
  };
  const Period periods[] = {{0, "", "010101123199", "ALL"},
                            {87, "-b 1987-01-01 -e 1988-01-01", "010187123187", "87"}};
  const auto reportFile = [](int account, const Period& period) {
    return "S" + std::to_string(account) + period.label;
  };

  // The program's own summary of purchases, account by account (the first is active at the
  // start; the account screen makes each next one active) and period by period, each to a disk
  // file; Esc after each listing goes back to the reports menu, after the last to the checking
  // menu. The account screen rewrites account.qw, which is why this runs after the export.
  std::string keys = "x1{Enter}";
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    if (a > 0) keys += "7{Enter}" + std::to_string(kAccounts[a]) + "{Enter}";
    keys += "6{Enter}";
    for (const Period& period : periods)
      keys += "4{Enter}" + period.dates + "D{Enter}" + reportFile(kAccounts[a], period) +
              "{Enter}{Esc}";
    keys += "{Esc}";
  }
  const BinaryResult run = box_.run(keys, {"--today", "01-02-1991"});
  ASSERT_EQ(run.status, 0) << run.standardError;

  for (const Period& period : periods) {
    const auto ledger = report("ledger", period.args);
    const auto hledger = report("hledger", period.args);
    for (size_t a = 0; a < std::size(kAccounts); ++a) {
      const std::string file = reportFile(kAccounts[a], period) + ".QWP";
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
              << period.args;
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
