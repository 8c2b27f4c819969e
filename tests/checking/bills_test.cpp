// Bill paying through key scripts: the prompt, the runs through the due bills and what each way
// of leaving the entry screen does, checked on the bytes of unpaid.dat and of the registers.
#include "checking/bills.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "foundation/values/dates.h"
#include "foundation/files/records.h"
#include "tests/checking/entry_keys.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb::test {
namespace {

constexpr size_t kRecord = kTransactionRecordSize;
const std::string kReminder = "You have unpaid bills to pay ";

// A bill of `account`, due on the date, recurring "Y", "M" or "N".
Txn bill(int month, int day, int year, const std::string& recurrence, int account,
         const std::string& payee, double amount = 25.0) {
  return txn("U", month, day, year, amount, account, 1, payee, recurrence);
}

std::string billsFile(const std::vector<Txn>& bills) {
  FileHeaderRecord h;
  h.nextRecord = static_cast<int16_t>(bills.size() + 2);
  std::vector<TransactionRecord> records;
  for (const Txn& b : bills) records.push_back(recordOf(b));
  return transactionFile(h, records);
}

std::string account(double balance) {
  FileHeaderRecord h;
  h.balance = balance;
  h.lastCheckNumber = 100;
  return transactionFile(h);
}

int16_t at(const std::string& record, size_t offset) {
  return int16At(reinterpret_cast<const uint8_t*>(record.data()), FieldSlot{offset, 2});
}

struct BillsRun {
  Harness h;
  Next result = Next::Quit;
  RunEnd end = RunEnd::Returned;

  explicit BillsRun(const std::vector<Txn>& bills, const std::string& today = "12-22-1986")
      : h("", today) {
    h.writeFile("UNPAID.DAT", billsFile(bills));
    h.writeFile("CHECK1.DAT", account(1000.0));
  }
  // payBills as the checking-account menu starts it.
  void pay(const std::string& keys) {
    h.type(keys);
    end = h.run([&](Session& s) {
      s.shell.nextBillNumber = 1;
      setComparisonDateToToday(s);
      openAccountFiles(s.files);
      result = payBills(s);
    });
  }
  std::string bills() const { return h.readFile("UNPAID.DAT"); }
  std::string billRecord(int n) const {
    return bills().substr(static_cast<size_t>(n) * kRecord, kRecord);
  }
  std::string register1() const { return h.readFile("CHECK1.DAT"); }
  std::string payee(int row = 8) const { return h.cells(row, 33, 57); }
  std::vector<std::string> dump(size_t k) const { return dumpRows(h.dumps.at(k)); }
};

TEST(PayBills, ThePromptOffersTodayAndTheBillNumber) {
  BillsRun r({});
  r.pay("{Dump}");
  const auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[7], 22, 67), "Pay bills falling due on or before: [12/22/86]");
  EXPECT_EQ(columns(rows[8], 22, 67), "Starting with bill number:              [   1]");
  EXPECT_EQ(columns(rows[10], 22, 65), "(Enter `9999' to pack the Unpaid Bills file)");
  EXPECT_EQ(r.h.screen.cursorRow, 8);
  EXPECT_EQ(r.h.screen.cursorColumn, 59);
}

TEST(PayBills, NoDueBillOfTheAccountReturnsToTheMenu) {
  // Due tomorrow, due but another account's, and paid for good: none is offered.
  BillsRun r({bill(12, 23, 86, "N", 1, "TOMORROW"), bill(12, 1, 86, "M", 2, "ACCOUNT 2"),
              txn("Z", 12, 1, 86, 5, 1, 1, "DELETED", "N")});
  const std::string before = r.bills();
  r.pay("{Enter}");
  EXPECT_EQ(r.end, RunEnd::Returned);
  EXPECT_EQ(r.result, Next::CheckingMenu);
  EXPECT_EQ(r.bills(), before);
  EXPECT_EQ(r.register1(), account(1000.0));
  // The run passed the last bill with the reminder cleared.
  EXPECT_TRUE(r.h.session.screen.dueBillsMessage.empty());
}

TEST(PayBills, ABillDueOnTheDateIsShownWithItsValues) {
  BillsRun r({bill(12, 22, 86, "N", 1, "ON THE DAY", 42.5)});
  r.pay("{Enter}{Dump}");
  const auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[6], 50, 57), "12/22/86");
  EXPECT_EQ(columns(rows[7], 33, 57), "ON THE DAY               ");
  EXPECT_EQ(columns(rows[8], 48, 57), "     42.50");
  EXPECT_EQ(columns(rows[8], 65, 78), "Pay Next Bill ");
  EXPECT_EQ(columns(rows[10], 56, 57), " 1");
  EXPECT_EQ(columns(rows[5], 54, 57), " 101");
  EXPECT_EQ(columns(rows[11], 56, 57), " 1");
  EXPECT_EQ(r.h.session.screen.dueBillsMessage, kReminder);
}

TEST(PayBills, EachRecurrenceMovesThePaidBillOn) {
  struct Case {
    Txn bill;
    const char* kind;
    int month, day, year;
  } cases[] = {
      {bill(12, 15, 86, "M", 1, "MONTHLY"), "U", 1, 15, 87},
      {bill(1, 31, 86, "M", 1, "MONTH END"), "U", 2, 31, 86},
      {bill(6, 1, 86, "Y", 1, "YEARLY"), "U", 6, 1, 87},
      {bill(12, 1, 99, "Y", 1, "LAST YEAR"), "U", 12, 1, 100},
      {bill(3, 9, 86, "N", 1, "ONCE"), "Z", 3, 9, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bill.remarks);
    BillsRun r({c.bill}, "12-31-1999");
    const std::string before = r.billRecord(1);
    r.pay("{Enter}" + payByCheck("1") + "{Esc}");
    const std::string after = r.billRecord(1);
    EXPECT_EQ(after.substr(0, 1), c.kind);
    EXPECT_EQ(at(after, 1), c.month);
    EXPECT_EQ(at(after, 3), c.day);
    EXPECT_EQ(at(after, 5), c.year);
    EXPECT_EQ(after.substr(7), before.substr(7));  // every other byte as it was
    // The payment: a check of the bill's amount and payee, dated on the due date.
    const std::string check = r.register1().substr(kRecord, kRecord);
    EXPECT_EQ(check.substr(0, 7), "C" + before.substr(1, 6));
    EXPECT_EQ(check.substr(21), before.substr(21));
    EXPECT_EQ(mbfAt(reinterpret_cast<const uint8_t*>(r.register1().data()), hdr::balance), 975.0);
  }
}

TEST(PayBills, APaidOneTimeBillIsNeverOfferedAgain) {
  BillsRun r({bill(12, 1, 86, "N", 1, "ONCE")});
  r.pay("{Enter}" + payByCheck("1") + "{Enter}");
  EXPECT_EQ(r.result, Next::CheckingMenu);  // the second run found nothing
  EXPECT_EQ(r.register1().size(), 2 * kRecord);
  EXPECT_EQ(r.billRecord(1)[0], 'Z');
}

TEST(PayBills, SkippingTheFirstBillGoesBackToThePromptPastIt) {
  BillsRun r({bill(12, 1, 86, "M", 1, "FIRST"), bill(12, 2, 86, "M", 1, "SECOND")});
  const std::string before = r.bills();
  r.pay("{Enter}S{Enter}{Dump}{Enter}{Dump}");
  EXPECT_EQ(columns(r.dump(0)[8], 22, 67), "Starting with bill number:              [   2]");
  EXPECT_EQ(columns(r.dump(1)[7], 33, 57), "SECOND                   ");
  EXPECT_EQ(r.bills(), before);
}

// After a bill paid with Pay Next Bill the entry screen has the account's register open; a
// Skip then goes on with the next due bill of unpaid.dat, never with a record of the register.
TEST(PayBills, SkipAfterPayNextBillGoesStraightToTheNextDueBill) {
  BillsRun r({bill(12, 1, 86, "M", 1, "FIRST"), bill(12, 2, 86, "Y", 1, "SECOND"),
              bill(12, 3, 86, "N", 1, "THIRD")});
  // A register whose fourth record is a check numbered 1, the paying account's number.
  r.h.writeFile("CHECK1.DAT", checkingFile({txn("D", 11, 1, 86, 500, 0, 0, "PAY"),
                                            txn("W", 11, 2, 86, 20, 0, 1, "CASH"),
                                            txn("C", 11, 3, 86, 30, 1, 1, "NOT A BILL")},
                                           0, 1000.0));
  r.pay("{Enter}" + payByCheck("2") + "{Dump}S{Enter}{Dump}");
  EXPECT_EQ(columns(r.dump(0)[7], 33, 57), "SECOND                   ");
  EXPECT_EQ(columns(r.dump(1)[7], 33, 57), "THIRD                    ");
  EXPECT_EQ(columns(r.dump(1)[6], 50, 57), "12/ 3/86");
  // Only the first bill moved on; the second was skipped.
  EXPECT_EQ(at(r.billRecord(1), 1), 1);
  EXPECT_EQ(at(r.billRecord(2), 5), 86);
  EXPECT_EQ(r.billRecord(3)[0], 'U');
  EXPECT_EQ(r.register1().size(), 5 * kRecord);
}

TEST(PayBills, PayNextBillKeepsTheFormAndSaveDataGoesBackToThePrompt) {
  BillsRun r({bill(12, 1, 86, "N", 1, "FIRST", 10), bill(12, 2, 86, "N", 2, "OTHER", 20),
              bill(12, 3, 86, "N", 1, "THIRD", 30)});
  r.pay("{Enter}" + payByCheck("2") + "{Dump}" + payByCheck("1") + "{Dump}");
  auto rows = r.dump(0);
  EXPECT_EQ(columns(rows[5], 17, 17), "C");  // the kind typed for the first bill stays
  EXPECT_EQ(columns(rows[7], 33, 57), "THIRD                    ");
  EXPECT_EQ(columns(rows[5], 54, 57), " 102");
  EXPECT_EQ(columns(rows[11], 63, 74), "$     990.00");
  EXPECT_EQ(columns(r.dump(1)[8], 22, 67), "Starting with bill number:              [   4]");
  EXPECT_EQ(r.billRecord(1)[0], 'Z');
  EXPECT_EQ(r.billRecord(2)[0], 'U');
  EXPECT_EQ(r.billRecord(3)[0], 'Z');
  EXPECT_EQ(mbfAt(reinterpret_cast<const uint8_t*>(r.register1().data()), hdr::balance), 960.0);
}

TEST(PayBills, CancelLeavesTheBillDue) {
  BillsRun r({bill(12, 1, 86, "M", 1, "RENT")});
  const std::string before = r.bills();
  r.pay("{Enter}" + payByCheck("0") + "{Dump}{Enter}{Dump}");
  EXPECT_EQ(columns(r.dump(0)[7], 22, 56), "Pay bills falling due on or before:");
  EXPECT_EQ(columns(r.dump(0)[8], 63, 66), "   2");
  EXPECT_EQ(r.bills(), before);
  EXPECT_EQ(r.register1(), account(1000.0));
  // Started again at number 2, the run passes the end; from 1 the bill is offered again.
  EXPECT_EQ(r.result, Next::CheckingMenu);
  BillsRun again({bill(12, 1, 86, "M", 1, "RENT")});
  again.pay("{Enter}{Dump}");
  EXPECT_EQ(columns(again.dump(0)[7], 33, 57), "RENT                     ");
}

TEST(PayBills, ABillPaidIntoAnotherAccountStillMovesOn) {
  BillsRun r({bill(12, 1, 86, "Y", 1, "INSURANCE", 80)});
  r.h.writeFile("CHECK3.DAT", account(300.0));
  r.pay("{Enter}" + payByCheck("1", " 3") + "{Esc}");
  EXPECT_EQ(at(r.billRecord(1), 5), 87);
  EXPECT_EQ(r.register1(), account(1000.0));
  const std::string third = r.h.readFile("CHECK3.DAT");
  ASSERT_EQ(third.size(), 2 * kRecord);
  EXPECT_EQ(third.substr(kRecord + 21, 9), "INSURANCE");
  EXPECT_EQ(mbfAt(reinterpret_cast<const uint8_t*>(third.data()), hdr::balance), 220.0);
}

TEST(PayBills, NumberOutsideTheFileOrBadDate) {
  for (const char* number : {"   0", "  -1", "   9"}) {
    SCOPED_TRACE(number);
    BillsRun r({bill(12, 1, 86, "M", 1, "RENT")});
    const std::string before = r.bills();
    r.pay(std::string("{Tab}{Tab}{Tab}") + number + "{Enter}");
    EXPECT_EQ(r.result, Next::CheckingMenu);
    EXPECT_EQ(r.bills(), before);
  }
  BillsRun bad({bill(12, 1, 86, "M", 1, "RENT")});
  bad.pay("1332{Enter}");
  EXPECT_TRUE(bad.h.showsDataError());
  EXPECT_EQ(bad.h.screen.cursorRow, 8);
  EXPECT_EQ(bad.h.screen.cursorColumn, 59);
}

TEST(PayBills, NineNineNineNinePacksTheBillsAndClearsTheReminder) {
  BillsRun r({txn("Z", 12, 1, 86, 5, 1, 1, "PAID", "N"), bill(12, 1, 86, "M", 1, "RENT")});
  r.h.session.screen.dueBillsMessage = kReminder;
  r.pay("{Tab}{Tab}{Tab}9999{Enter}");
  EXPECT_EQ(r.result, Next::CheckingMenu);
  EXPECT_TRUE(r.h.session.screen.dueBillsMessage.empty());
  const std::string packed = r.bills();
  ASSERT_EQ(packed.size(), 2 * kRecord);
  EXPECT_EQ(packed.substr(kRecord + 21, 4), "RENT");
  EXPECT_FALSE(r.h.fileExists("SORT.DAT"));
}

// Home, PgUp and PgDn leave the other fields as an earlier form left them: a bill number of
// 9999 from before must not pack the file, nor any other stale text be taken.
TEST(PayBills, HomePgUpAndPgDnOnThePromptReadNoStaleField) {
  for (const char* key : {"{Home}", "{PgUp}", "{PgDn}"}) {
    SCOPED_TRACE(key);
    BillsRun r({txn("Z", 12, 1, 86, 5, 1, 1, "PAID", "N"), bill(12, 1, 86, "M", 1, "RENT")});
    r.h.session.editor.fieldValue[4] = "9999";
    const std::string before = r.bills();
    r.pay(key);
    EXPECT_EQ(r.end, RunEnd::KeysExhausted);
    EXPECT_TRUE(r.h.showsDataError());
    EXPECT_EQ(r.bills(), before);
    EXPECT_EQ(r.h.session.shell.nextBillNumber, 1);
  }
}

// Through the checking-account menu: the reminder after a Save Data and Esc, and after a run
// that passed the last bill.
TEST(PayBillsReminder, StaysAfterEscAndFollowsTheFileAfterARunToTheEnd) {
  const std::vector<Txn> bills = {bill(12, 1, 86, "N", 1, "ONLY")};
  {
    Harness h("x1{Enter}2{Enter}{Enter}" + payByCheck("1") + "{Esc}{Dump}", "12-22-1986");
    h.writeFile("UNPAID.DAT", billsFile(bills));
    h.writeFile("CHECK1.DAT", account(1000.0));
    h.runProgram();
    EXPECT_EQ(columns(dumpRows(h.dumps.at(0))[1], 29, 57), kReminder);
  }
  {
    Harness h("x1{Enter}2{Enter}{Enter}" + payByCheck("2") + "{Dump}", "12-22-1986");
    h.writeFile("UNPAID.DAT", billsFile(bills));
    h.writeFile("CHECK1.DAT", account(1000.0));
    h.runProgram();
    const auto rows = dumpRows(h.dumps.at(0));
    EXPECT_EQ(columns(rows[5], 29, 53), "    CHECKING ACCOUNT MENU");
    EXPECT_EQ(columns(rows[1], 29, 57),
              "\xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE");
  }
}

}  // namespace
}  // namespace qb::test
