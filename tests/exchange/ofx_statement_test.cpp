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

// What banks write that is no payee or no check: the payee stands in from the memo, or says what
// the transaction is; a CHECKNUM is kept whole, and only a TRNTYPE of CHECK calls it a check.
TEST_F(OfxStatement, PayeesAndCheckNumbersAsBanksWriteThem) {
  const Statement s = read(test::ofxSgml({
      {"DEBIT", "20240105", "-1", "P1", "", "", "CARD PAYMENT"},
      {"POS", "20240105", "-2", "P2", ""},
      {"CHECK", "20240105", "-3", "P3", "RENT", "0001234"},
      {"DEBIT", "20240105", "-4", "P4", "SHOP", "5IIWR0X"},
      {"CREDIT", "20240105", "5", "P5", "PAY", "20190918001123456"},
  }));
  ASSERT_EQ(s.transactions.size(), 5u);
  EXPECT_EQ(s.transactions[0].payee, "CARD PAYMENT");
  EXPECT_EQ(s.transactions[1].payee, "POS P2");
  EXPECT_EQ(s.transactions[2].checkNumber, "0001234");
  EXPECT_TRUE(s.transactions[2].isCheck);
  EXPECT_EQ(s.transactions[3].checkNumber, "5IIWR0X");
  EXPECT_FALSE(s.transactions[3].isCheck);
  EXPECT_EQ(s.transactions[4].checkNumber, "20190918001123456");  // LibOFX keeps 12 of them
  // An empty NAME element, which LibOFX reports as a name.
  std::string emptyName = test::ofxSgml({{"DEBIT", "20240105", "-1", "P1", "X", "", "MEMO"}});
  emptyName.replace(emptyName.find("<NAME>X"), 7, "<NAME>");
  EXPECT_EQ(read(emptyName).transactions.at(0).payee, "MEMO");
}

// A correction is read as such (the import decides what becomes of it).
TEST_F(OfxStatement, ACorrectionSaysWhatItCorrects) {
  std::string ofx = test::ofxSgml(
      {{"DEBIT", "20240105", "-1", "C1", "X"}, {"DEBIT", "20240105", "-2", "C2", "Y"}});
  ofx.insert(ofx.find("<NAME>X"), "<CORRECTFITID>A0\n<CORRECTACTION>REPLACE\n");
  ofx.insert(ofx.find("<NAME>Y"), "<CORRECTFITID>A9\n<CORRECTACTION>DELETE\n");
  const Statement s = read(ofx);
  ASSERT_EQ(s.transactions.size(), 2u);
  EXPECT_EQ(s.transactions[0].correction, Correction::Replace);
  EXPECT_EQ(s.transactions[0].corrects, "A0");
  EXPECT_EQ(s.transactions[1].correction, Correction::Delete);
  EXPECT_EQ(s.transactions[1].corrects, "A9");
}

// A file that declares Windows-1252 but holds UTF-8 is read as UTF-8, and says so; one that
// holds Windows-1252 is read as that, in OFX 1 and OFX 2 alike.
TEST_F(OfxStatement, Utf8TextIsReadAsUtf8WhateverTheFileDeclares) {
  const std::string utf8Name =
      "CR\xC3\x89"
      "DITO \xC2\xA6 \xC3\x81gua";
  const Statement sgml = read(test::ofxSgml({{"CREDIT", "20240105", "1", "U1", utf8Name}}));
  ASSERT_EQ(sgml.transactions.size(), 1u);
  EXPECT_EQ(sgml.transactions[0].payee, "CRÉDITO ¦ Água");
  EXPECT_EQ(sgml.notes, std::vector<std::string>{"statement.ofx: declares ENCODING:USASCII, "
                                                 "CHARSET:1252 but its text is UTF-8: read as "
                                                 "UTF-8"});
  std::string xml = test::ofxXml({{"CREDIT", "20240105", "1", "U1", utf8Name}});
  xml.replace(xml.find("UTF-8"), 5, "windows-1252");
  const Statement x = read(xml);
  EXPECT_EQ(x.transactions.at(0).payee, "CRÉDITO ¦ Água");
  EXPECT_EQ(x.notes, std::vector<std::string>{"statement.ofx: declares "
                                              "encoding=\"windows-1252\" but its text is UTF-8: "
                                              "read as UTF-8"});
  const Statement cp1252 = read(test::ofxSgml({{"CREDIT", "20240105", "1", "U1", "Caf\xE9"}}));
  EXPECT_EQ(cp1252.transactions.at(0).payee, "Café");
  EXPECT_TRUE(cp1252.notes.empty());
}

TEST_F(OfxStatement, AFileWithoutABankOrCardAccountSaysWhatItHolds) {
  const std::string signOnOnly =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n"
      "<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>20240131\n<LANGUAGE>ENG\n"
      "</SONRS>\n</SIGNONMSGSRSV1>\n<SIGNUPMSGSRSV1>\n<ACCTINFOTRNRS>\n<TRNUID>1\n"
      "</ACCTINFOTRNRS>\n</SIGNUPMSGSRSV1>\n</OFX>\n";
  EXPECT_EQ(errorOf(signOnOnly),
            "statement.ofx: holds no bank or card account (BANKACCTFROM or CCACCTFROM), only a "
            "sign-on (SIGNONMSGSRSV1) and a list of accounts (SIGNUPMSGSRSV1)");
}

// A file cut short is refused, whatever LibOFX makes of the part it holds.
TEST_F(OfxStatement, AStatementCutShortIsRefused) {
  for (const std::string& whole : {test::ofxSgml(kTxns), test::ofxXml(kTxns)}) {
    for (const size_t at :
         {whole.find("<BANKTRANLIST>"), whole.find("<TRNAMT>-0.10"), whole.find("</OFX>") + 3}) {
      const std::string cut = whole.substr(0, at);
      EXPECT_EQ(errorOf(cut),
                "statement.ofx:" + std::to_string(1 + std::count(cut.begin(), cut.end(), '\n')) +
                    ": the statement ends before its end (no closing </OFX>): the "
                    "file was cut short; download it again");
    }
  }
}

// LibOFX reads any text as a number; the file's own text decides what is an amount, and a
// refusal names the line of its transaction.
TEST_F(OfxStatement, AnAmountThatIsNoNumberIsRefusedWithItsLine) {
  const auto statement = [](const std::string& amount) {
    return test::ofxSgml({kTxns[0], {"DEBIT", "20240106", amount, "Z1", "SHOP"}});
  };
  const struct {
    std::string written, fault;
  } refused[] = {
      {"abc", "is not an amount"},
      {"nan", "is not an amount"},
      {"inf", "is not an amount"},
      {"0x10", "is not an amount"},
      {"1,234.56", "is not an amount"},  // LibOFX: 1.234
      {"12.50x", "is not an amount"},
      {"1e", "is not an amount"},
      {"-", "is not an amount"},
      {"-1e400", "is too large to be an amount"},
      {"1" + std::string(400, '0'), "is too large to be an amount"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(errorOf(statement(c.written)),
              "statement.ofx:47: the amount '" + c.written + "' (TRNAMT) " + c.fault);
  }
  // The same in OFX 2, where LibOFX's transactions are matched to the text by their ids.
  EXPECT_EQ(errorOf(test::ofxXml({{"DEBIT", "20240106", "nan", "Z1", "SHOP"}})),
            "statement.ofx:31: the amount 'nan' (TRNAMT) is not an amount");

  const struct {
    std::string written;
    double amount;
  } read_[] = {{"0", 0.0},  {"0.00", 0.0}, {"-0.00", 0.0},   {" -12.5 ", -12.5}, {"12,50", 12.5},
               {"+4", 4.0}, {".5", 0.5},   {"-1E2", -100.0}, {"1e-400", 0.0},    {"-1e39", -1e39}};
  for (const auto& c : read_) {
    const Statement s = read(statement(c.written));
    ASSERT_EQ(s.transactions.size(), 2u) << c.written;
    EXPECT_EQ(s.transactions[1].amount, c.amount) << c.written;
  }
}

// Elements that never close (unknown ones, or a known one repeated) keep LibOFX busy for a time
// that grows with their square: a file nested deeper than any statement is refused before it
// is parsed, in OFX 1 and OFX 2 alike, with the line of the element that goes too deep.
TEST_F(OfxStatement, ANestingDeeperThanAnyStatementIsRefusedBeforeItIsParsed) {
  const auto inSignOn = [](const std::string& elements) {
    std::string s = test::ofxSgml({kTxns[0]});
    s.insert(s.find("<DTSERVER>"), elements);
    return s;
  };
  auto repeated = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  const std::string tooDeep =
      "statement.ofx:18: elements nested more than 256 deep, as in no "
      "bank statement: not an OFX or QFX statement";
  const std::string refused[] = {
      inSignOn(repeated("<X>", 20000)), inSignOn(repeated("<X>", 300) + repeated("</X>", 300)),
      inSignOn(repeated("<A><B>", 150)),
      inSignOn(repeated("<MEMO>a", 300)),  // a known element where it may not stand
  };
  for (const std::string& s : refused) EXPECT_EQ(errorOf(s), tooDeep) << s.substr(0, 400);
  std::string eachOnItsLine = inSignOn(repeated("<MEMO>a\n", 300));
  EXPECT_EQ(errorOf(eachOnItsLine),
            "statement.ofx:271: elements nested more than 256 deep, as in no bank statement: "
            "not an OFX or QFX statement");
  std::string transactions = test::ofxSgml({});
  transactions.insert(transactions.find("</BANKTRANLIST>"),
                      repeated("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-1\n", 70));
  EXPECT_EQ(errorOf(transactions),
            "statement.ofx:286: elements nested more than 256 deep, as in no bank statement: "
            "not an OFX or QFX statement")
      << "transactions that are never closed";

  // What closes, closes itself or opens nothing is no nesting, however long the file.
  const std::string read_[] = {
      inSignOn(repeated("<X></X>", 2000)),     inSignOn(repeated("<X/>", 2000)),
      inSignOn(repeated("<x>a</X>\n", 2000)),  inSignOn(repeated("<!-- <X> -->", 2000)),
      inSignOn(repeated("<X><Y>a</X>", 2000)),  // an end tag closes what was opened inside
      inSignOn(repeated("</X>", 2000)),
  };
  for (const std::string& s : read_) {
    EXPECT_EQ(errorOf(s), "") << s.substr(0, 400);
  }
  std::vector<OfxTxn> many(500, kTxns[0]);
  for (size_t i = 0; i < many.size(); ++i) many[i].id = "T" + std::to_string(i);
  EXPECT_EQ(read(test::ofxSgml(many)).transactions.size(), 500u);
  EXPECT_EQ(read(test::ofxXml(many)).transactions.size(), 500u);
}

}  // namespace
}  // namespace qb
