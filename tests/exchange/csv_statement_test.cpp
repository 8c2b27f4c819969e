#include "exchange/csv_statement.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

constexpr const char* kRules =
    "skip 1\n"
    "skip-if *Pending*\n"
    "date 1 MM/DD/YYYY\n"
    "check 2\n"
    "payee 3\n"
    "amount 4\n"
    "id 5\n";

Statement read(const std::string& csv, const std::string& rules = kRules) {
  return readCsvStatement(csv, "bank.csv", parseImportRules(rules, "bank.rules"));
}

std::string errorOf(const std::string& csv, const std::string& rules = kRules) {
  try {
    read(csv, rules);
  } catch (const ImportError& e) {
    return e.what();
  }
  return "";
}

TEST(CsvStatement, ReadsEachLineByTheRules) {
  const Statement s = read(
      "Date,Check,Description,Amount,Id\r\n"
      "01/05/2024,1234,\"Smith, \"\"Bob\"\"\",-45.67,T1\r\n"
      "\r\n"
      "1/6/2024,,Pending card payment,-1.00,T0\r\n"
      "01/07/2024,, Payroll ,\"1,500.10\",T2\r\n"
      "01/08/2024,,\"two\nlines\",-3.50,T3\r\n"
      "01/09/2024,,Last,-2\r\n");
  ASSERT_EQ(s.transactions.size(), 4u);
  const StatementTransaction& a = s.transactions[0];
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(a.year, 2024);
  EXPECT_EQ(a.month, 1);
  EXPECT_EQ(a.day, 5);
  EXPECT_EQ(a.amount, -45.67);
  EXPECT_EQ(a.payee, "Smith, \"Bob\"");
  EXPECT_EQ(a.checkNumber, "1234");
  EXPECT_EQ(a.id, "T1");
  EXPECT_EQ(s.transactions[1].line, 5);  // the blank line and the pending one are passed over
  EXPECT_EQ(s.transactions[1].payee, "Payroll");
  EXPECT_EQ(s.transactions[1].amount, 1500.10);
  EXPECT_EQ(s.transactions[2].payee, "two\nlines");
  EXPECT_EQ(s.transactions[3].line, 8);  // the quoted line end counts
  EXPECT_EQ(s.transactions[3].id, "");   // a record may stop short of a column it does not need
}

TEST(CsvStatement, AmountsAsBanksWriteThem) {
  const struct {
    const char* written;
    char decimal;
    double amount;
  } cases[] = {
      {"-45.67", '.', -45.67},      {"45.67", '.', 45.67},      {"+45.67", '.', 45.67},
      {"(45.67)", '.', -45.67},     {"45.67-", '.', -45.67},    {"$1,234.56", '.', 1234.56},
      {"-$ 12", '.', -12},          {"1.234,56", ',', 1234.56}, {"-0,5", ',', -0.5},
      {"1 234,56 €", ',', 1234.56}, {"1'234.50", '.', 1234.50}, {".5", '.', 0.5},
      {"0.00", '.', 0.0},
  };
  for (const auto& c : cases) {
    const std::string rules = std::string("date 1 MM/DD/YYYY\npayee 2\namount 3\ndecimal ") +
                              c.decimal + "\nseparator ;\n";
    const Statement s = read(std::string("01/05/2024;X;") + c.written + "\n", rules);
    ASSERT_EQ(s.transactions.size(), 1u) << c.written;
    EXPECT_EQ(s.transactions[0].amount, c.amount) << c.written;
  }
  for (const char* bad : {"12.34.56", "abc", "-", "12-34", "1e5", "$"}) {
    EXPECT_NE(errorOf(std::string("01/05/2024,X,") + bad + "\n",
                      "date 1 MM/DD/YYYY\npayee 2\namount 3\nseparator ,\n"),
              "")
        << bad;
  }
}

// A thousands mark counts only where it groups digits in threes, and a decimal mark stands
// once with at most two digits after it, so that no text is read into an amount other than the
// one a person reads in it; a text the other mark reads names the rule that would read it.
TEST(CsvStatement, AnAmountIsReadOnlyAsItsMarksGroupIt) {
  constexpr const char* kRead = "read";  // the amount is read with its rules' mark
  const struct {
    const char* written;
    char decimal;
    double amount;      // as read, or as the other mark reads it
    const char* other;  // kRead; "": no mark reads it; else the other mark, which reads it
  } cases[] = {
      {"1,234.56", '.', 1234.56, kRead},
      {"1,234.56", ',', 1234.56, "."},
      {"1.234,56", '.', 1234.56, ","},
      {"1.234,56", ',', 1234.56, kRead},
      {"-12,5", '.', -12.5, ","},
      {"-12,5", ',', -12.5, kRead},
      {"-12.50", '.', -12.5, kRead},
      {"-12.50", ',', -12.5, "."},
      {"12,345,67", '.', 0, ""},
      {"12,345,67", ',', 0, ""},
      {"1,2345.00", '.', 0, ""},
      {"1,2345.00", ',', 0, ""},
      {"1,234,567.89", '.', 1234567.89, kRead},
      {"1,234", '.', 1234, kRead},
      {"1,234", ',', 1234, "."},
      {"12.345", '.', 12345, ","},
      {"1 234.5", '.', 1234.5, kRead},
      {"1,234 567", '.', 0, ""},  // two kinds of grouping
      {",234", '.', 0, ""},
      {"1.5.0", ',', 0, ""},
  };
  for (const auto& c : cases) {
    const std::string rules = std::string("date 1 MM/DD/YYYY\npayee 2\namount 3\ndecimal ") +
                              c.decimal + "\nseparator ;\n";
    const std::string csv = std::string("01/05/2024;X;") + c.written + "\n";
    SCOPED_TRACE(std::string(c.written) + " with decimal " + c.decimal);
    if (c.other == kRead) {
      const Statement s = read(csv, rules);
      ASSERT_EQ(s.transactions.size(), 1u);
      EXPECT_EQ(s.transactions[0].amount, c.amount);
      continue;
    }
    std::string error = std::string("bank.csv:1: the amount '") + c.written +
                        "' in column 3 is not an amount written with the decimal mark '" +
                        c.decimal + "'";
    if (*c.other != 0) {
      error += std::string("; 'decimal ") + c.other + "' in the rules would read it as " +
               decimalText(c.amount);
    }
    EXPECT_EQ(errorOf(csv, rules), error);
  }
}

TEST(CsvStatement, DebitAndCreditColumns) {
  const std::string rules = "date 1 YYYY-MM-DD\npayee 2 3\ndebit 4\ncredit 5\n";
  const Statement s = read(
      "\xEF\xBB\xBF"  // a byte-order mark before the first line
      "2024-01-05,ACME,Store 12,12.00,\n"
      "2024-01-06,Salary,,,900\n"
      "2024-01-07,Fee,,-3.00,0\n",
      rules);
  ASSERT_EQ(s.transactions.size(), 3u);
  EXPECT_EQ(s.transactions[0].payee, "ACME Store 12");
  EXPECT_EQ(s.transactions[0].amount, -12.0);
  EXPECT_EQ(s.transactions[1].amount, 900.0);
  EXPECT_EQ(s.transactions[2].amount, -3.0);  // a debit written with its minus sign
  EXPECT_EQ(errorOf("2024-01-05,A,,1,2\n", rules), "bank.csv:1: both a debit and a credit");
  EXPECT_EQ(errorOf("2024-01-05,A,,,\n", rules),
            "bank.csv:1: neither a debit (column 4) nor a credit (column 5)");
}

// Unsigned amounts with a column that says which way the money went.
TEST(CsvStatement, ADirectionColumnGivesTheAmountItsSign) {
  const std::string csv =
      "2024-01-05,SHOP,12.00,Debit\n"
      "2024-01-06,SALARY,900,Credit\n"
      "2024-01-07,FEE,-3.00,DR\n"
      "2024-01-08,REFUND,-4.00,cr\n";
  const std::string oneWay = "date 1 YYYY-MM-DD\npayee 2\namount 3\ndirection 4 D*\n";
  const Statement s = read(csv, oneWay);
  ASSERT_EQ(s.transactions.size(), 4u);
  EXPECT_EQ(s.transactions[0].amount, -12.0);
  EXPECT_EQ(s.transactions[1].amount, 900.0);
  EXPECT_EQ(s.transactions[2].amount, -3.0);
  EXPECT_EQ(s.transactions[3].amount, 4.0);  // the written sign is the direction's to give
  const std::string bothWays = "date 1 YYYY-MM-DD\npayee 2\namount 3\ndirection 4 D* C*\n";
  EXPECT_EQ(read(csv, bothWays).transactions[3].amount, 4.0);
  EXPECT_EQ(errorOf("2024-01-05,SHOP,12.00,Pending\n", bothWays),
            "bank.csv:1: the direction 'Pending' in column 4 matches neither 'D*' (money out) nor "
            "'C*' (money in)");
  EXPECT_EQ(errorOf("2024-01-05,SHOP,12.00,\n", oneWay), "bank.csv:1: no direction in column 4");
  EXPECT_EQ(errorOf("2024-01-05,SHOP,12.00,,\n",
                    "date 1 YYYY-MM-DD\npayee 2\ndebit 3\ncredit 4\ndirection 5 D*\n"),
            "bank.rules: 'direction' says which way an 'amount' went: give 'amount', not "
            "'debit'/'credit'");
  EXPECT_EQ(errorOf("x\n", "date 1 YYYY-MM-DD\npayee 2\namount 3\ndirection 4\n"),
            "bank.rules:4: 'direction' wants the pattern of the debits after its column, such as "
            "'direction 5 D*'");
}

TEST(CsvStatement, ALineThatDoesNotFitIsRefusedWithItsLine) {
  const struct {
    std::string csv;
    std::string error;
  } cases[] = {
      {"head\n01/05/2024,,A,-1\n13/05/2024,,B,-1\n",
       "bank.csv:3: the date '13/05/2024' in column 1 is not a date written MM/DD/YYYY"},
      {"head\n01/05/2024,,A\n",
       "bank.csv:2: 3 fields, but the rules read the amount from column 4"},
      {"head\n01/05/2024,,A,\n", "bank.csv:2: no amount in column 4"},
      {"head\n01/05/2024,,A,twelve\n",
       "bank.csv:2: the amount 'twelve' in column 4 is not an amount"},
      {"head\n01/05/2024,,\"A,-1\n01/06/2024,,B,-1\n",
       "bank.csv:2: a field in double quotes is not closed"},
      // A quote left open further down is the refusal, ahead of any earlier line at fault;
      // without one, the first line at fault is.
      {"head\n01/05/2024,,A,twelve\n13/05/2024,,B,-1\n01/06/2024,,\"C,-1\n",
       "bank.csv:4: a field in double quotes is not closed"},
      {"head\n01/05/2024,,A,twelve\n13/05/2024,,B,-1\n01/06/2024,,C\n",
       "bank.csv:2: the amount 'twelve' in column 4 is not an amount"},
      {"head\n01/05/2024,,Caf\xE9,-1\n",
       "bank.csv:2: not UTF-8 text (a file in Windows-1252 wants 'encoding windows-1252' in its "
       "rules)"},
      // Beyond any double: refused as an amount, not as the overflow of reading a number.
      {"head\n01/05/2024,,A,1\n01/06/2024,,B,-1" + std::string(400, '0') + "\n",
       "bank.csv:3: the amount '-1" + std::string(400, '0') +
           "' in column 4 is too large to be an amount"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.csv), c.error) << c.csv;
  EXPECT_EQ(errorOf("x\n", "payee 2\namount 3\n"),
            "bank.rules: no 'date' rule, which a CSV file needs");
}

TEST(CsvStatement, Windows1252TextAndOtherSeparators) {
  const Statement s = read("05.01.2024\tCaf\xE9 \x80\t-1,50\n",
                           "encoding windows-1252\nseparator tab\ndecimal ,\n"
                           "date 1 DD.MM.YYYY\npayee 2\namount 3\n");
  ASSERT_EQ(s.transactions.size(), 1u);
  EXPECT_EQ(s.transactions[0].payee, "Café €");
  EXPECT_EQ(s.transactions[0].amount, -1.5);
  EXPECT_TRUE(s.notes.empty());
  // Rules that say Windows-1252 over a file of UTF-8: read as UTF-8, and said.
  const Statement utf8 = read(
      "05.01.2024\tCR\xC3\x89"
      "DITO \xC2\xA6\t-1,50\n",
      "encoding windows-1252\nseparator tab\ndecimal ,\n"
      "date 1 DD.MM.YYYY\npayee 2\namount 3\n");
  ASSERT_EQ(utf8.transactions.size(), 1u);
  EXPECT_EQ(utf8.transactions[0].payee, "CRÉDITO ¦");
  EXPECT_EQ(utf8.notes, std::vector<std::string>{"bank.csv: the rules say 'encoding windows-1252' "
                                                 "but its text is UTF-8: read as UTF-8"});
}

}  // namespace
}  // namespace qb
