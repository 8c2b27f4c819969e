// The generated data drive that the checks of the export by outside tools (ledger, hledger,
// Beancount) read, with the figures the program gives for it: the header balances, the summary
// of purchases (as the test reckons it, and as the program's own report files list it) and the
// money held in each investment account.
//
// The data: four checking accounts (three named in account.qw, one of the six without a name),
// every kind in each, deleted records, days past the end of their month, years 86-89 and 99,
// names and remarks with commas, quotes, colons and semicolons; bills of every recurrence, one
// paid and one moved into year 100; the investment register with every type.
#pragma once

#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/exchange/drive_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/shell.h"

namespace qb::test {

inline bool installed(const std::string& tool) {
  return runShell("command -v " + tool).status == 0;
}

// Names and remarks as bytes of code page 437.
inline const std::vector<std::string> kAccountNames = {"Household, Main", "Joe \"Big\" Savings",
                                                       "Shop: Petty"};
inline const std::vector<std::vector<std::string>> kGroupNames = {
    {"Food, \"fresh\"", "Car: fuel", "DELETED", "DELETED", "Rent; flat"},
    {"Holidays", "Gifts, \"big\""},
    {"Stock"},
    {}};
inline constexpr int kAccounts[] = {1, 2, 3, 12};
inline const std::vector<std::string> kRemarks = {
    "GROCER; MAIN ST",  "(ATM) CASH", "*STAR MART",   "JOE'S \"DINER\", INC",
    "CAF\x82 LE MONDE", "",           "PAY: JANUARY", "  SPACED"};
inline constexpr char kCheckingKinds[] = "CCCWWRDDIPPBBZT";
inline constexpr char kInvestmentKinds[] = "FIPPRSSZ";

struct Drive {
  std::map<int, std::vector<Txn>> checking;
  std::vector<Txn> bills;
  std::vector<Txn> investments;
};

inline Drive generate() {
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
inline double headerBalance(const std::vector<Txn>& txns) {
  double balance = 0;
  for (const Txn& t : txns) {
    if (t.kind == "C" || t.kind == "W") balance -= t.amount;
    if (t.kind == "R" || t.kind == "D" || t.kind == "I") balance += t.amount;
  }
  return balance;
}

// The summary of purchases as the test reckons it: per group, credits minus checks, withdrawals
// and cash purchases dated in the period (years as stored; 0 for no limit).
inline std::map<int, double> purchaseSummary(const std::vector<Txn>& txns, int year) {
  std::map<int, double> totals;
  for (const Txn& t : txns) {
    if (year != 0 && t.year != year) continue;
    if (t.kind == "R") totals[t.group] += t.amount;
    if (t.kind == "C" || t.kind == "W" || t.kind == "P") totals[t.group] -= t.amount;
  }
  return totals;
}

inline std::map<int, double> investmentHoldings(const std::vector<Txn>& txns) {
  std::map<int, double> held;
  for (const Txn& t : txns) {
    if (t.kind == "P" || t.kind == "R") held[t.group] += t.amount;
    if (t.kind == "S") held[t.group] -= t.amount;
  }
  return held;
}

// A totals listing as written to a report file: the title line, a rule, entries of 38
// characters two to a line ("NN name  $ amount", the left one followed by two spaces), and the
// grand total line.
struct TotalsListing {
  std::string title;
  std::map<int, double> totals;  // by group number
  std::optional<double> grandTotal;
};

inline double listedAmount(const std::string& entry) {
  if (entry.size() < 38 || entry[26] != '$')
    throw std::runtime_error("not an entry of the totals listing: " + entry);
  return std::stod(entry.substr(27, 11));
}

inline TotalsListing readTotalsListing(const std::string& file) {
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

// Writes the drive into the sandbox and holds it to `quillbay check`.
inline void writeGeneratedDrive(BinarySandbox& box, const Drive& drive) {
  const std::string accountQw = "\"" + kAccountNames[0] + "\"\r\n" + kAccountNames[1] + "\r\n\"" +
                                kAccountNames[2] + "\"\r\n\x1A";
  box.writeFile("account.qw", accountQw);
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    const int n = kAccounts[a];
    const std::vector<Txn>& txns = drive.checking.at(n);
    box.writeFile(checkFileNameFor(n), recordsFile(txns, headerBalance(txns)));
    if (!kGroupNames[a].empty()) box.writeFile(namesFileNameFor(n), namesFileBytes(kGroupNames[a]));
  }
  box.writeFile("UNPAID.DAT", recordsFile(drive.bills));
  box.writeFile("INVEST.DAT", recordsFile(drive.investments));
  box.writeFile("INVCAT.DAT", namesFileBytes({"Fund A", "Bonds, \"safe\"", "Broker: X"}));
}

// A period of the summary of purchases: its year as stored (0 for the whole file), the dates
// typed over the report's range form, and its part of the report file's name.
struct ReportPeriod {
  int year;
  std::string dates;
  std::string label;
};
inline const ReportPeriod kReportPeriods[] = {{0, "010101123199", "ALL"},
                                              {87, "010187123187", "87"}};

inline std::string reportFileName(int account, const ReportPeriod& period) {
  return "S" + std::to_string(account) + period.label;
}

// Runs the program's own summary of purchases, account by account (the first is active at the
// start; the account screen makes each next one active) and period by period, each to a disk
// file; Esc after each listing goes back to the reports menu, after the last to the checking
// menu. The account screen rewrites account.qw, so this runs after the exports.
inline BinaryResult runSummariesOfPurchases(BinarySandbox& box) {
  std::string keys = "x1{Enter}";
  for (size_t a = 0; a < std::size(kAccounts); ++a) {
    if (a > 0) keys += "7{Enter}" + std::to_string(kAccounts[a]) + "{Enter}";
    keys += "6{Enter}";
    for (const ReportPeriod& period : kReportPeriods)
      keys += "4{Enter}" + period.dates + "D{Enter}" + reportFileName(kAccounts[a], period) +
              "{Enter}{Esc}";
    keys += "{Esc}";
  }
  return box.run(keys, {"--today", "01-02-1991"});
}

}  // namespace qb::test
