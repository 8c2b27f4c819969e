#include "exchange/ofx_statement.h"

#include <gtest/gtest.h>

#include "tests/exchange/statements.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

using test::OfxTxn;

const std::vector<OfxTxn> kTxns = {
    {"CHECK", "20240105", "-45.67", "A1", "Caf\xE9 M\xFCller \x80", "001234"},
    // Late in the evening at New York: LibOFX's UTC would make it the 8th.
    {"DEBIT", "20240107230000.000[-5:EST]", "-0.10", "A2", "ATM", "", "cash"},
    {"CREDIT", "20240108120000[0:GMT]", "1500.10", "A3", "", "", "Payroll"},
};

class OfxStatement : public test::TempDirTest {
 protected:
  Statement read(const std::string& bytes) {
    put("statement.ofx", bytes);
    return readOfxStatement((dir_ / "statement.ofx").string(), bytes, "statement.ofx");
  }
  std::string errorOf(const std::string& bytes) {
    try {
      read(bytes);
    } catch (const ImportError& e) {
      return e.what();
    }
    return "";
  }
};

void expectTheTransactions(const Statement& s, const std::vector<int>& lines) {
  ASSERT_EQ(s.transactions.size(), 3u);
  const StatementTransaction &check = s.transactions[0], &atm = s.transactions[1],
                             &pay = s.transactions[2];
  EXPECT_EQ(check.amount, -45.67);
  EXPECT_EQ(check.payee, "Café Müller €");
  EXPECT_EQ(check.checkNumber, "001234");
  EXPECT_EQ(check.id, "A1");
  EXPECT_EQ(check.year * 10000 + check.month * 100 + check.day, 20240105);
  EXPECT_EQ(atm.year * 10000 + atm.month * 100 + atm.day, 20240107);
  EXPECT_EQ(atm.payee, "ATM");
  EXPECT_EQ(atm.amount, -0.1);
  EXPECT_EQ(atm.checkNumber, "");
  EXPECT_EQ(pay.payee, "Payroll");  // no NAME: the memo stands in
  EXPECT_EQ(pay.amount, 1500.10);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(s.transactions[i].line, lines[i]) << i;
}

TEST_F(OfxStatement, Ofx1Ofx2AndQfxGiveTheSameTransactions) {
  const std::string sgml = test::ofxSgml(kTxns);
  EXPECT_TRUE(looksLikeOfx(sgml));
  expectTheTransactions(read(sgml), {39, 47, 55});

  std::vector<OfxTxn> utf8 = kTxns;
  utf8[0].name = "Café Müller €";
  const std::string xml = test::ofxXml(utf8);
  EXPECT_TRUE(looksLikeOfx(xml));
  expectTheTransactions(read(xml), {});

  const std::string q = test::qfx(kTxns);
  EXPECT_NE(q.find("<INTU.BID>"), std::string::npos);
  expectTheTransactions(read(q), {});
  EXPECT_FALSE(looksLikeOfx("Date,Amount\n01/05/2024,-1\n"));
}

TEST_F(OfxStatement, AStatementWithoutTransactionsIsEmpty) {
  EXPECT_TRUE(read(test::ofxSgml({})).transactions.empty());
}

TEST_F(OfxStatement, WhatCannotBeImportedIsRefused) {
  EXPECT_EQ(errorOf("OFXHEADER:100\r\n\r\nnothing of a statement\n"),
            "statement.ofx: LibOFX cannot read it as an OFX or QFX statement");

  std::string investment = test::ofxSgml({});
  const auto replace = [](std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
      s.replace(at, from.size(), to);
    }
  };
  replace(investment, "BANKMSGSRSV1", "INVSTMTMSGSRSV1");
  replace(investment, "STMTTRNRS", "INVSTMTTRNRS");
  replace(investment, "<STMTRS>", "<INVSTMTRS>");
  replace(investment, "</STMTRS>", "</INVSTMTRS>");
  replace(investment,
          "<BANKACCTFROM>\n<BANKID>121000248\n<ACCTID>4455\n<ACCTTYPE>CHECKING\n"
          "</BANKACCTFROM>",
          "<DTASOF>20240131\n<INVACCTFROM>\n<BROKERID>broker.example\n<ACCTID>77\n"
          "</INVACCTFROM>");
  replace(investment, "BANKTRANLIST", "INVTRANLIST");
  replace(investment, "<LEDGERBAL>\n<BALAMT>100.00\n<DTASOF>20240131\n</LEDGERBAL>\n", "");
  EXPECT_EQ(errorOf(investment),
            "statement.ofx: an investment statement: only bank and credit-card statements go "
            "into a register");

  std::string twoAccounts = test::ofxSgml({kTxns[0]});
  const size_t from = twoAccounts.find("<STMTTRNRS>");
  const size_t to = twoAccounts.find("</BANKMSGSRSV1>");
  std::string second = twoAccounts.substr(from, to - from);
  replace(second, "<ACCTID>4455", "<ACCTID>9999");
  twoAccounts.insert(to, second);
  EXPECT_EQ(errorOf(twoAccounts),
            "statement.ofx: holds the statements of 2 accounts; a register takes one account's: "
            "import a file of one account");

  std::string noAmount = test::ofxSgml(kTxns);
  replace(noAmount, "<TRNAMT>-0.10\n", "");
  EXPECT_EQ(errorOf(noAmount), "statement.ofx:47: a transaction without an amount (TRNAMT)");
  std::string badDate = test::ofxSgml(kTxns);
  replace(badDate, "<DTPOSTED>20240105\n", "<DTPOSTED>2024\n");
  EXPECT_EQ(errorOf(badDate), "statement.ofx:39: the date '2024' (DTPOSTED) is not a date");
}

}  // namespace
}  // namespace qb
