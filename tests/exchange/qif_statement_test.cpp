// The QIF reading on its own: the date forms and their order, numbers that make checks and
// words that do not, cleared marks, splits and transfers, the account chosen of several, the
// investment actions, and the damaged files refused with their line.
#include "exchange/qif_statement.h"

#include <gtest/gtest.h>

#include "tests/exchange/statements.h"

namespace qb {
namespace {

using test::QifInvestmentTxn;
using test::QifTxn;

// Every refusal and note compared below carries the name "in.qif" given here. The default options
// set no date order and no account, and ask for no investments, so a test that passes none sees
// what the reading decides for itself.
Statement read(const std::string& text, QifOptions options = {}) {
  return readQifStatement(text, "in.qif", options);
}

// An accepted text gives back the empty string, which equals no expected message, so a refusal
// that fails to happen shows as a plain mismatch. An exception other than ImportError is not
// caught here and fails the test by itself.
std::string refusal(const std::string& text, QifOptions options = {}) {
  try {
    read(text, options);
  } catch (const ImportError& e) {
    return e.what();
  }
  return "";
}

// Blank lines, with either line ending, and a UTF-8 byte order mark are passed over before the
// header, which comes back without its line end. An option line in first place gives no header
// even though "!Account" follows it. The extension is compared without regard to case, and only
// the last one of the name counts.
TEST(QifStatement, IsKnownByItsFirstHeaderOrItsExtension) {
  EXPECT_EQ(qifHeaderAtStart("\n  \r\n!Type:Bank\nD1/1/24\n"), "!Type:Bank");
  EXPECT_EQ(qifHeaderAtStart("\xEF\xBB\xBF!Account\nNChecking\n"), "!Account");
  EXPECT_EQ(qifHeaderAtStart("!option:autoswitch\n!Account\n"), std::nullopt);
  EXPECT_EQ(qifHeaderAtStart("Date,Payee,Amount\n"), std::nullopt);
  EXPECT_TRUE(hasQifExtension("dir/Jan.QIF"));
  EXPECT_FALSE(hasQifExtension("jan.qif.csv"));
}

// A number above 12 settles the order; failing that, dots mean day first and slashes month first,
// with a note that no date tells. An order given in the options leaves nothing to settle. Years of
// two digits turn at 50: 49 is 2049 and 50 is 1950, while an apostrophe puts '01 in 2001 and ' 4
// in 2004.
TEST(QifStatement, ReadsEachDateFormInTheOrderTheFileShowsOrIsGiven) {
  const struct {
    std::vector<std::string> dates;
    std::optional<DateOrder> order;
    int year, month, day;  // of the first date
    std::string note;      // a part of the note on the order; empty: none
  } cases[] = {
      {{"12/31/98"}, std::nullopt, 1998, 12, 31, "as '12/31/98' of line 2 shows"},
      {{"12/31'01"}, std::nullopt, 2001, 12, 31, ""},
      {{"12/31/2001"}, std::nullopt, 2001, 12, 31, ""},
      {{"31.12.2001"}, std::nullopt, 2001, 12, 31, "dates read day first"},
      {{" 1/ 5' 4"}, std::nullopt, 2004, 1, 5, "none of them tells (--date-order dmy"},
      {{"05.01.2024"}, std::nullopt, 2024, 1, 5, "dates read day first: none of them tells"},
      {{"01/05/2024"}, DateOrder::DayFirst, 2024, 5, 1, ""},
      {{"01/05/2024"}, DateOrder::MonthFirst, 2024, 1, 5, ""},
      // A later date that can be read only day first decides for the first one too.
      {{"01/05/2024", "13/05/2024"}, std::nullopt, 2024, 5, 1, "as '13/05/2024' of line 6"},
      {{"1/5/49"}, std::nullopt, 2049, 1, 5, ""},
      {{"1/5/50"}, std::nullopt, 1950, 1, 5, ""},
  };
  for (const auto& c : cases) {
    std::vector<QifTxn> txns;
    for (const std::string& d : c.dates) txns.push_back({d, "-1.00", "X"});
    QifOptions options;
    options.dateOrder = c.order;
    const Statement s = read(test::qifBank(txns), options);
    // The count is asserted, not just expected, because the first transaction is indexed next. A
    // failed assertion leaves the test, so the cases after it do not run.
    ASSERT_EQ(s.transactions.size(), c.dates.size()) << c.dates[0];
    const StatementTransaction& t = s.transactions[0];
    EXPECT_EQ(std::tie(t.year, t.month, t.day), std::tie(c.year, c.month, c.day)) << c.dates[0];
    if (c.note.empty()) continue;
    ASSERT_EQ(s.notes.size(), 1u) << c.dates[0];
    EXPECT_NE(s.notes[0].find(c.note), std::string::npos) << s.notes[0];
  }
}

// The end of each message tells where the order came from: an earlier date of the file, the
// option, or neither. In the first file 12/31/2024 fixes month first, so 31/12/2024, four lines
// further down, has no month 31.
TEST(QifStatement, RefusesADateThatIsNoneInTheOrderOfTheFile) {
  EXPECT_EQ(refusal(test::qifBank({{"12/31/2024", "-1", "A"}, {"31/12/2024", "-1", "B"}})),
            "in.qif:6: '31/12/2024' is no date read month first as line 2 shows");
  QifOptions mdy;
  mdy.dateOrder = DateOrder::MonthFirst;
  // The date would be valid day first, but an order given in the options is kept and not corrected
  // by what the file shows.
  EXPECT_EQ(refusal(test::qifBank({{"31/12/2024", "-1", "A"}}), mdy),
            "in.qif:2: '31/12/2024' is no date read month first (--date-order)");
  // Zero is neither a month nor a day, so this date fits no order, and the message speaks of month
  // first, the reading for slashes. A date with a month's name, as in the next case, is refused
  // without mention of an order.
  EXPECT_EQ(refusal(test::qifBank({{"0/5/2024", "-1", "A"}})),
            "in.qif:2: '0/5/2024' is no date read month first (give --date-order)");
  EXPECT_EQ(refusal(test::qifBank({{"Jan 5 2024", "-1", "A"}})),
            "in.qif:2: 'Jan 5 2024' is no date");
}

TEST(QifStatement, ANumberMakesACheckAWordDoesNotAndEveryClearedMarkCounts) {
  // The values stand for date, amount, payee, number, category and cleared mark. An empty one
  // writes no line at all, so the last record has neither a P nor a C line.
  const Statement s = read(test::qifBank({
      {"1/5/24", "-45.67", "Grocer", "1234", "", "*"},
      {"1/5/24", "1,500.10", "Payroll", "DEP", "", "c"},
      {"1/5/24", "-20", "Cash", "ATM", "", "X"},
      {"1/5/24", "-200", "Savings", "Transfer", "", "R"},
      {"1/5/24", "-1", "", "99999", "", ""},
  }));
  ASSERT_EQ(s.transactions.size(), 5u);
  const struct {
    std::string number;
    bool isCheck, cleared;
    double amount;
  } expected[] = {{"1234", true, true, -45.67},
                  {"", false, true, 1500.10},
                  {"", false, true, -20},
                  {"", false, true, -200},
                  {"99999", true, false, -1}};
  // The expected rows stand in the order of the records. A word in the number field leaves the
  // check number empty instead of being kept as text, and the comma in "1,500.10" only groups
  // digits.
  for (size_t i = 0; i < 5; ++i) {
    const StatementTransaction& t = s.transactions[i];
    EXPECT_EQ(t.checkNumber, expected[i].number) << i;
    EXPECT_EQ(t.isCheck, expected[i].isCheck) << i;
    EXPECT_EQ(t.cleared, expected[i].cleared) << i;
    EXPECT_DOUBLE_EQ(t.amount, expected[i].amount) << i;
  }
}

TEST(QifStatement, TakesTheFirstSplitsCategoryAndNamesNoneForATransfer) {
  // The category "Ignored" on the record itself must give way to the first split's. The two
  // splits, -80.00 and -40.00, add up to the -120.00 of the record, which is stored as one
  // transaction.
  QifTxn split{"1/7/24", "-120.00", "", "", "Ignored", "", "Weekly shop"};
  split.splits = {{"Groceries/Home", "-80.00"}, {"Car:Fuel", "-40.00"}};
  const Statement s = read(test::qifBank({split,
                                          {"1/8/24", "-200", "To savings", "", "[Savings]"},
                                          {"1/9/24", "-5", "Bakery", "", "Food:Bread"}}));
  ASSERT_EQ(s.transactions.size(), 3u);
  EXPECT_EQ(s.transactions[0].payee, "Weekly shop");  // the memo, as there is no payee
  // What follows a slash is cut off, so "Groceries/Home" gives "Groceries"; a colon stays, as
  // "Food:Bread" below shows.
  EXPECT_EQ(s.transactions[0].category, "Groceries");
  EXPECT_EQ(s.transactions[0].note,
            "2 splits: stored whole, under the first split's category 'Groceries'");
  EXPECT_DOUBLE_EQ(s.transactions[0].amount, -120.0);
  EXPECT_EQ(s.transactions[1].category, "");
  EXPECT_EQ(s.transactions[1].note, "a transfer to [Savings]");
  EXPECT_EQ(s.transactions[2].category, "Food:Bread");
}

TEST(QifStatement, ReadsOnlyTheAccountNamedOfSeveral) {
  const std::string file =
      test::qifAccount("Everyday") + test::qifBank({{"1/5/24", "-1", "A"}, {"1/6/24", "-2", "B"}}) +
      test::qifAccount("Card", "CCard") + test::qifBank({{"1/7/24", "-3", "C"}}, "CCard") +
      test::qifAccount("Broker", "Invst") + test::qifInvestments({{"1/8/24", "Buy", "ACME", "10"}});
  EXPECT_EQ(
      refusal(file),
      "in.qif: holds 3 accounts: Everyday, Card, Broker; give --qif-account NAME to read one");
  QifOptions card;
  // The name is matched without regard to case, while the note spells it as the file does.
  card.account = "card";
  const Statement s = read(file, card);
  ASSERT_EQ(s.transactions.size(), 1u);
  EXPECT_EQ(s.transactions[0].payee, "C");
  EXPECT_EQ(s.notes[0], "in.qif: the account 'Card' read, of Everyday, Card, Broker");
  card.account = "Savings";
  EXPECT_EQ(refusal(file, card),
            "in.qif: no account 'Savings' holds transactions here (its accounts: Everyday, Card, "
            "Broker)");
  // An account of the other register is refused at its header.
  QifOptions broker;
  broker.account = "Broker";
  EXPECT_EQ(refusal(file, broker),
            "in.qif:27: !Type:Invst is an investment account: give --investment-account N");
  broker.toInvestments = true;
  EXPECT_EQ(read(file, broker).transactions.size(), 1u);
  // An account list (AutoSwitch) names accounts without transactions: one account is read.
  const std::string listed = "!Option:AutoSwitch\n" + test::qifAccount("Everyday") +
                             "NSavings\nTBank\n^\n!Clear:AutoSwitch\n" +
                             test::qifAccount("Everyday") + test::qifBank({{"1/5/24", "-1", "A"}});
  // Everyday appears twice, in the list and before its section, yet counts once, and Savings holds
  // no transactions, so no account has to be named.
  EXPECT_EQ(read(listed).transactions.size(), 1u);
}

TEST(QifStatement, MapsEachInvestmentActionAndRefusesOneThatMapsToNoType) {
  const struct {
    std::string action;
    char type;
  } actions[] = {{"Buy", 'P'},      {"BuyX", 'P'},     {"Sell", 'S'},    {"SellX", 'S'},
                 {"ReinvDiv", 'R'}, {"ReinvInt", 'R'}, {"ReinvLg", 'R'}, {"ReinvSh", 'R'},
                 {"Div", 'I'},      {"IntInc", 'I'},   {"CGLong", 'I'},  {"CGShort", 'I'},
                 {"MiscInc", 'I'},  {"MiscExp", 'F'}};
  QifOptions options;
  options.toInvestments = true;
  // One record per action keeps a failure tied to its action. The forms ending in X give the same
  // type as those without it.
  for (const auto& a : actions) {
    const Statement s =
        read(test::qifInvestments({{"1/8/24", a.action, "ACME", "100.00"}}), options);
    ASSERT_EQ(s.transactions.size(), 1u) << a.action;
    EXPECT_EQ(s.transactions[0].investmentType, a.type) << a.action;
    EXPECT_EQ(s.transactions[0].payee, "ACME");
    EXPECT_TRUE(s.investments);
  }
  // The commission is a fee of its own; the purchase and the sale count without it.
  const Statement s = read(test::qifInvestments({{"1/8/24", "BuyX", "ACME", "1,009.95", "9.95"},
                                                 {"1/9/24", "Sell", "ACME", "490.00", "10.00"}}),
                           options);
  // Two records become four transactions, each commission right after its trade and on the same
  // day. The purchase is 1,009.95 - 9.95 = 1,000.00, as its total includes the commission; the
  // sale is 490.00 + 10.00 = 500.00, as its total was paid out after it.
  ASSERT_EQ(s.transactions.size(), 4u);
  const std::pair<char, double> expected[] = {{'P', 1000.0}, {'F', 9.95}, {'S', 500.0}, {'F', 10}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.transactions[i].investmentType, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(s.transactions[i].amount, expected[i].second) << i;
    EXPECT_EQ(s.transactions[i].day, i < 2 ? 8 : 9) << i;
  }
  EXPECT_EQ(refusal(test::qifInvestments(
                        {{"1/8/24", "Div", "ACME", "5"}, {"1/9/24", "StkSplit", "ACME", "2"}}),
                    options),
            "in.qif:8: the action 'StkSplit' maps to no type of the investment register");
}

TEST(QifStatement, RefusesADamagedFileWithItsLine) {
  const std::string good = test::qifBank({{"1/5/24", "-1.00", "A"}, {"1/6/24", "-2.00", "B"}});
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {good.substr(0, good.size() - 2),
       "in.qif:6: the record of line 6 has no end (a line \"^\") before the end of the file: it "
       "is cut short"},
      {"!Type:Bank\nD1/5/24\nT-1\n!Type:Bank\n",
       "in.qif:2: the record of line 2 has no end (a line \"^\") before line 4"},
      {"!Type:Bank\nT-1\nPA\n^\n", "in.qif:2: the record of line 2 has no date (D)"},
      {"!Type:Bank\nD1/5/24\nPA\n^\n", "in.qif:2: the record of line 2 has no amount (T)"},
      {"!Type:Bank\nD1/5/24\nT-1.2.3\n^\n", "in.qif:3: '-1.2.3' is not an amount"},
      {"D1/5/24\n^\n", "in.qif:1: a field before the first !Type: header"},
      {"!Type:Bnk\n", "in.qif:1: !Type:Bnk is no QIF header"},
      {"!Type:Oth A\nD1/5/24\nT1\n^\n",
       "in.qif:1: !Type:Oth A is an account of a kind neither a checking nor the investment "
       "register holds"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.error) << c.text;
}

TEST(QifStatement, ReadsTextThatIsNotUtf8AsWindows1252) {
  // The byte E9 followed by a line end is not valid UTF-8. In Windows-1252 it is é, which the
  // reading hands on as the UTF-8 bytes C3 A9.
  const Statement s = read(test::qifBank({{"1/5/24", "-1", "Caf\xE9"}}));
  EXPECT_EQ(s.transactions[0].payee, "Caf\xC3\xA9");
  EXPECT_EQ(s.notes[0], "in.qif: its text is not UTF-8: read as Windows-1252");
}

}  // namespace
}  // namespace qb
