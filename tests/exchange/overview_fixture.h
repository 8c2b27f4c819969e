// A generated data drive for the overview and chart commands, the program's own report files
// of it (written by a scripted run of the report screens, as a user would print them to disk),
// and the checks that hold a page, or a browser's DOM of it, to those files: every account
// balance, every line and total of each register, every group total and every holding.
//
// The drive is the sandbox's current directory: three checking accounts (account 2 the active
// one of config.qw, account 3 without a name), each kind of record, deleted ones, years 26 and
// 27; bills around today; an investment register. A payee and an account name hold markup.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/exchange/generated_drive.h"
#include "tests/investments/investment_fixture.h"
#include "tests/support/binary.h"

namespace qb::test {

inline const std::string kMarkupPayee = "<script>alert(1)</script>";
inline const std::vector<int> kBookAccounts = {1, 2, 3};
inline const std::vector<std::string> kBookGroups = {"Food", "Rent", "Car", "Fun"};
inline const std::vector<std::string> kBookInvestments = {"Fund A", "Bonds", "Broker"};
inline const std::string kBookToday = "03-10-2027";    // --today of the runs
inline const std::string kBookDates = "040126033127";  // the period, as typed on the range form
inline const std::string kBookFrom = "04/01/26", kBookTo = "03/31/27";

inline std::vector<Txn> bookRecords(unsigned seed, int count) {
  std::mt19937 random(seed);
  const char kinds[] = "CCCWWRDDIPBZT";
  std::vector<Txn> txns;
  for (int i = 0; i < count; ++i) {
    const std::string kind(1, kinds[random() % (sizeof kinds - 1)]);
    Txn t = txn(kind, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                25 + static_cast<int>(random() % 3), (1 + random() % 90000) / 100.0, 100 + i,
                static_cast<int>(random() % 5), "PAYEE " + std::to_string(random() % 40),
                random() % 3 == 0 ? "Y" : "N", random() % 2 == 0 ? "Y" : "N");
    if (kind == "D" || kind == "I") t.group = 0, t.tax = " ";
    txns.push_back(t);
  }
  return txns;
}

// Writes the drive into the sandbox's current directory.
inline void writeBooks(BinarySandbox& box) {
  box.writeFile("config.qw", quotedItems({"", "2"}));
  box.writeFile("account.qw", quotedItems({"Household", "Savings & <Co>"}));
  for (int account : kBookAccounts) {
    std::vector<Txn> txns = bookRecords(static_cast<unsigned>(account), 300);
    if (account == 1) txns.push_back(txn("C", 2, 2, 27, 80, 999, 2, kMarkupPayee));
    box.writeFile(
        checkFileNameFor(account),
        checkingFile(txns, static_cast<int16_t>(account == 1 ? 100 : 0), headerBalance(txns)));
    box.writeFile(namesFileNameFor(account), namesFileBytes(kBookGroups, "PAT OWNER"));
  }
  box.writeFile("UNPAID.DAT", recordsFile({txn("U", 2, 20, 27, 45, 1, 1, "OVERDUE POWER", "M"),
                                           txn("U", 3, 20, 27, 60, 2, 2, "SOON RENT", "Y"),
                                           txn("U", 4, 9, 27, 70, 1, 3, "LAST DAY OF 30", "N"),
                                           txn("U", 4, 10, 27, 80, 1, 3, "TOO FAR", "N"),
                                           txn("Z", 3, 1, 27, 90, 1, 1, "DELETED BILL", "N")}));
  std::vector<Txn> investments;
  std::mt19937 random(7);
  for (int i = 0; i < 120; ++i) {
    investments.push_back(inv(std::string(1, "FIPPRSSZ"[random() % 8]),
                              1 + static_cast<int>(random() % 12), 1, 26,
                              (1 + random() % 500000) / 100.0, 1 + static_cast<int>(random() % 3)));
  }
  box.writeFile("INVEST.DAT", investFile(investments));
  box.writeFile("INVCAT.DAT", namesFileBytes(kBookInvestments));
}

inline std::string registerReportName(int account) { return "REG" + std::to_string(account); }
inline std::string purchasesReportName(int account) { return "SUM" + std::to_string(account); }

// The register report and the summary of purchases of every account over the period, and the
// summary of investments, each to a report file NAME.QWP.
inline void writeReportFiles(BinarySandbox& box) {
  std::string keys = "x1{Enter}";
  for (size_t a = 0; a < kBookAccounts.size(); ++a) {
    const std::string n = std::to_string(kBookAccounts[a]);
    keys += "7{Enter}" + n + "{Enter}6{Enter}";
    keys += "1{Enter}" + kBookDates + "D{Enter}" + registerReportName(kBookAccounts[a]) +
            "{Enter}{Esc}";
    keys += "4{Enter}" + kBookDates + "D{Enter}" + purchasesReportName(kBookAccounts[a]) +
            "{Enter}{Esc}{Esc}";
  }
  keys += "{Esc}2{Enter}4{Enter}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}D{Enter}HOLD{Enter}";
  const BinaryResult run = box.run(keys, {"--today", kBookToday});
  ASSERT_EQ(run.status, 0) << run.standardError;
}

// ---- reading the page (or the DOM a browser made of it)

inline double pageMoney(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
  return std::stod(text);
}

// The part of the page from the element with id `id` to the end of its section.
inline std::string pagePart(const std::string& page, const std::string& id) {
  const size_t at = page.find("id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  const size_t start = page.rfind('<', at);
  return page.substr(start, page.find("</section>", start) - start);
}

// The texts of the cells of each row of `part`.
inline std::vector<std::vector<std::string>> pageRows(const std::string& part) {
  std::vector<std::vector<std::string>> rows;
  static const std::regex row(R"(<tr[^>]*>([\s\S]*?)</tr>)"), cell(R"(<td[^>]*>([^<]*)</td>)");
  for (auto r = std::sregex_iterator(part.begin(), part.end(), row); r != std::sregex_iterator();
       ++r) {
    const std::string inside = (*r)[1];
    std::vector<std::string> cells;
    for (auto c = std::sregex_iterator(inside.begin(), inside.end(), cell);
         c != std::sregex_iterator(); ++c)
      cells.push_back((*c)[1]);
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

// ---- reading the report files

struct RegisterReport {
  std::vector<std::vector<double>> lines;                   // record number, amount, balance
  std::map<std::string, std::pair<double, double>> totals;  // label -> period, account
};

inline RegisterReport readRegisterReport(const std::string& file) {
  RegisterReport report;
  static const std::regex line(R"(^ *([0-9]+) +[ 0-9]?[0-9]/[ 0-9]?[0-9]/[0-9]{2} .*)");
  static const std::regex total(
      R"(^ +([A-Za-z/-]+( [A-Za-z]+)?) +\$ *(-?[0-9.]+) +\$ *(-?[0-9.]+)$)");
  for (std::string text : linesOf(file)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::smatch m;
    if (std::regex_match(text, m, line) && text.size() == 79) {
      report.lines.push_back(
          {std::stod(m[1]), pageMoney(text.substr(56, 11)), pageMoney(text.substr(67))});
    } else if (std::regex_match(text, m, total)) {
      report.totals[m[1]] = {std::stod(m[3]), std::stod(m[4])};
    }
  }
  return report;
}

// Every figure of the page is the one of the report files (the sandbox's).
inline void expectFiguresOfTheReports(const BinarySandbox& box, const std::string& page) {
  for (int account : kBookAccounts) {
    SCOPED_TRACE("account " + std::to_string(account));
    const RegisterReport report =
        readRegisterReport(box.readFile(registerReportName(account) + ".QWP"));
    ASSERT_EQ(report.totals.size(), 6u);
    ASSERT_GT(report.lines.size(), 20u);
    // The balance is the account's credits less debits, the figure the report writes back.
    const auto balances = pageRows(pagePart(page, "account-" + std::to_string(account)));
    ASSERT_FALSE(balances.empty());
    EXPECT_NEAR(pageMoney(balances[0].back()), report.totals.at("Credits-Debits").second, 0.005);

    const std::string part = pagePart(page, "register-" + std::to_string(account));
    const auto rows = pageRows(part);
    ASSERT_EQ(rows.size(), report.lines.size() + 6);  // the lines, then the summary
    for (size_t i = 0; i < report.lines.size(); ++i) {
      EXPECT_EQ(std::stod(rows[i][0]), report.lines[i][0]) << "line " << i;
      EXPECT_NEAR(pageMoney(rows[i][4]), report.lines[i][1], 0.005) << "line " << i;
      EXPECT_NEAR(pageMoney(rows[i][5]), report.lines[i][2], 0.005) << "line " << i;
    }
    for (size_t i = report.lines.size(); i < rows.size(); ++i) {
      const auto& [period, whole] = report.totals.at(rows[i][0]);
      EXPECT_NEAR(pageMoney(rows[i][1]), period, 0.005) << rows[i][0];
      EXPECT_NEAR(pageMoney(rows[i][2]), whole, 0.005) << rows[i][0];
    }
  }
  // The groups chart is of the active account (2): its bars are the summary's totals.
  const TotalsListing purchases = readTotalsListing(box.readFile(purchasesReportName(2) + ".QWP"));
  const std::string groups = pagePart(page, "chart-groups");
  for (size_t g = 1; g <= kBookGroups.size(); ++g) {
    const std::regex bar("<title>" + kBookGroups[g - 1] + ": (-?[0-9.]+)</title>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(groups, m, bar)) << kBookGroups[g - 1];
    EXPECT_NEAR(std::stod(m[1]), purchases.totals.at(static_cast<int>(g)), 0.005);
  }
  std::smatch total;
  ASSERT_TRUE(std::regex_search(groups, total, std::regex(">Total (-?[0-9.]+)<")));
  EXPECT_NEAR(std::stod(total[1]), *purchases.grandTotal, 0.005);

  const TotalsListing held = readTotalsListing(box.readFile("HOLD.QWP"));
  const auto holdings = pageRows(pagePart(page, "accounts"));
  size_t matched = 0;
  for (const auto& row : holdings) {
    for (size_t n = 1; n <= kBookInvestments.size(); ++n) {
      if (row.size() == 2 && row[0] == kBookInvestments[n - 1]) {
        EXPECT_NEAR(pageMoney(row[1]), held.totals.at(static_cast<int>(n)), 0.005) << row[0];
        ++matched;
      }
    }
    if (row.size() == 2 && row[0] == "Total") {
      EXPECT_NEAR(pageMoney(row[1]), *held.grandTotal, 0.005);
    }
  }
  EXPECT_EQ(matched, kBookInvestments.size());
}

}  // namespace qb::test
