// Random sequences of entries, bill-paying runs, packing, sorting and changes of the active
// account, through the real screens, after each of which the files must agree with themselves:
// every register's balance is the signed sum of its live records, every file's count is the
// records on disk, and every bill has moved on exactly once for each payment made from it.
//
// A small model of the bill-paying run decides the keys, so that each key lands on the screen
// it is meant for; the checks themselves read only the files.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "checking/bills.h"
#include "checking/entry.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "foundation/kit/rewrite_screen.h"
#include "foundation/values/dates.h"
#include "tests/checking/entry_keys.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb::test {
namespace {

constexpr size_t kRecord = kTransactionRecordSize;
constexpr int kAccounts = 3;
constexpr float kToday = 901231;  // 12-31-1990

// A bill as the model sees it.
struct Bill {
  char kind = 'U';
  int month = 1, day = 1, year = 86;
  char recurrence = 'N';
  int account = 1;
  std::string payee;  // unique: "BILL n", padded to 25

  float key() const { return dateKey(month, day, year); }
  void advance() {
    if (recurrence == 'N') {
      kind = 'Z';
      year = 99;
    } else if (recurrence == 'Y') {
      ++year;
    } else if (recurrence == 'M') {
      if (month == 12) {
        month = 1;
        ++year;
      } else {
        ++month;
      }
    }
  }
  bool sameState(const Bill& o) const {
    return kind == o.kind && month == o.month && day == o.day && year == o.year;
  }
};

std::vector<TransactionRecord> recordsOf(const std::string& file) {
  std::vector<TransactionRecord> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const int next = unpackFileHeader(bytes).nextRecord;
  for (int r = 2; r < next; ++r) out.push_back(unpackRecord(bytes + (r - 1) * kRecord));
  return out;
}

std::vector<Bill> billsOf(const std::string& file) {
  std::vector<Bill> out;
  for (const TransactionRecord& r : recordsOf(file)) {
    Bill b;
    b.kind = r.kind[0];
    b.month = r.month;
    b.day = r.day;
    b.year = r.year;
    b.recurrence = r.taxFlag[0];
    b.account = r.checkNumber;
    b.payee = r.remarks;
    out.push_back(b);
  }
  return out;
}

std::string padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct Sequence {
  explicit Sequence(unsigned seed) : rng(seed), h("", "12-31-1990") {
    for (int a = 1; a <= kAccounts; ++a)
      h.writeFile("CHECK" + std::to_string(a) + ".DAT", checkingFile({}));
    std::vector<TransactionRecord> bills;
    for (int i = 0; i < 6; ++i) bills.push_back(recordOf(newBill()));
    FileHeaderRecord header;
    header.nextRecord = static_cast<int16_t>(bills.size() + 2);
    h.writeFile("UNPAID.DAT", transactionFile(header, bills));
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

  // A new bill with a payee of its own; remembered as it was created.
  Txn newBill() {
    const std::string payee = "BILL " + std::to_string(nextPayee++);
    const char recurrence = "YMN"[pick(0, 2)];
    Txn t = txn("U", pick(1, 12), pick(1, 31), pick(86, 88), pick(100, 50000) / 100.0,
                pick(1, kAccounts), 1, payee, std::string(1, recurrence));
    Bill b;
    b.month = t.month;
    b.day = t.day;
    b.year = t.year;
    b.recurrence = recurrence;
    b.account = t.checkNumber;
    created[padded(payee, 25)] = b;
    return t;
  }

  // Runs one screen with the keys; every key must have been taken.
  void run(const std::string& keys, const std::function<void(Session&)>& body) {
    h.type(keys);
    const RunEnd end = h.run(body);
    ASSERT_EQ(end, RunEnd::Returned) << "keys: " << keys;
    ASSERT_TRUE(h.keys.exhausted()) << "keys left over: " << keys;
  }

  void enterOne() {
    const char kind = "CDWRPBU"[pick(0, 6)];
    const std::string date[] = {twoDigits(pick(1, 12)), twoDigits(pick(1, 28)),
                                std::to_string(pick(86, 90))};
    const std::string amount = std::to_string(pick(1, 90000) / 100.0).substr(0, 7);
    const std::string account = std::to_string(pick(1, kAccounts));
    std::string keys = std::string(1, kind) + "{Enter}";
    if (kind == 'C') {
      keys += fillForm(kCheckWidths, {"", date[0], date[1], date[2], "ENTRY", amount, "N", "1",
                                      " " + account, "1"});
    } else if (kind == 'D') {
      keys += fillForm(kDepositWidths,
                       {date[0], date[1], date[2], "ENTRY", amount, " " + account, "1"});
    } else if (kind == 'U') {
      const Txn t = newBill();
      keys +=
          fillForm(kGeneralWidths, {twoDigits(t.month), twoDigits(t.day), std::to_string(t.year),
                                    t.remarks, std::to_string(t.amount).substr(0, 7), t.tax, "1",
                                    " " + std::to_string(t.checkNumber), "1"});
    } else {
      keys += fillForm(kGeneralWidths,
                       {date[0], date[1], date[2], "ENTRY", amount, "N", "1", " " + account, "1"});
    }
    run(keys + "{Esc}", [](Session& s) {
      openAccountFiles(s.files);
      enterTransactions(s);
    });
  }

  // One visit of bill paying, its keys chosen along a model of the run.
  void payBillsOnce() {
    std::vector<Bill> bills = billsOf(h.readFile("UNPAID.DAT"));
    const int paying = activeAccountNumber(h.session.files);
    int next = 1;
    std::string last = " ";
    std::string keys = "{Enter}";  // today, from bill 1
    bool atPrompt = false;
    for (int decisions = 0;; ++decisions) {
      if (atPrompt) {
        if (decisions > 8 || pick(0, 3) == 0) {
          keys += "{Esc}";
          break;
        }
        last = " ";
        if (pick(0, 1) == 0) {
          keys += "{Tab}{Tab}{Tab}   1{Enter}";
          next = 1;
        } else {
          keys += "{Enter}";
        }
        atPrompt = false;
      }
      // The next due bill of the paying account, as the scan finds it.
      int shown = -1;
      for (;;) {
        const int b = next++;
        if (b < 1 || b > static_cast<int>(bills.size())) break;
        const Bill& bill = bills[static_cast<size_t>(b - 1)];
        if (bill.kind == 'Z' || bill.account != paying || bill.key() > kToday) continue;
        shown = b - 1;
        break;
      }
      if (shown < 0) break;  // the run passed the last bill: back to the menu
      Bill& bill = bills[static_cast<size_t>(shown)];
      switch (decisions > 12 ? 4 : pick(0, 4)) {
        case 0:  // Save Data
          keys += payByCheck("1", " " + std::to_string(pick(1, kAccounts)));
          ++expectedPayments[bill.payee];
          bill.advance();
          last = "1";
          atPrompt = true;
          break;
        case 1:  // Pay Next Bill
          keys += payByCheck("2", " " + std::to_string(pick(1, kAccounts)));
          ++expectedPayments[bill.payee];
          ++payNextChains;
          bill.advance();
          last = "2";
          break;
        case 2:  // Skip
          keys += "S{Enter}";
          atPrompt = last != "2";
          break;
        case 3:  // Cancel Data
          keys += payByCheck("0");
          last = "0";
          atPrompt = true;
          break;
        default:  // Esc
          keys += "{Esc}";
          return runPay(keys);
      }
    }
    runPay(keys);
  }

  void runPay(const std::string& keys) {
    run(keys, [](Session& s) {
      // As the checking-account menu starts it.
      s.shell.nextBillNumber = 1;
      setComparisonDateToToday(s);
      scanForDueBills(s);
      openAccountFiles(s.files);
      payBills(s);
    });
  }

  void packBills() {
    run("{Tab}{Tab}{Tab}9999{Enter}", [](Session& s) {
      setComparisonDateToToday(s);
      payBills(s);
    });
  }

  void sortActive() {
    run("", [](Session& s) { sortCheckingFile(s); });
  }

  void expectConsistent(const std::string& trail) {
    std::map<std::string, int> payments;
    for (int a = 1; a <= kAccounts; ++a) {
      const std::string file = h.readFile("CHECK" + std::to_string(a) + ".DAT");
      const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
      const FileHeaderRecord header = unpackFileHeader(bytes);
      ASSERT_EQ(file.size(), static_cast<size_t>(header.nextRecord - 1) * kRecord)
          << "account " << a << trail;
      double sum = 0;
      for (const TransactionRecord& r : recordsOf(file)) {
        if (const TransactionKind* k = findKind(r.kind)) sum += signedAmount(k->effect, r.amount);
        if (r.remarks.rfind("BILL ", 0) == 0) ++payments[r.remarks];
      }
      ASSERT_NEAR(header.balance, sum, 0.005) << "account " << a << trail;
    }
    const std::string unpaid = h.readFile("UNPAID.DAT");
    ASSERT_EQ(
        unpaid.size(),
        static_cast<size_t>(
            unpackFileHeader(reinterpret_cast<const uint8_t*>(unpaid.data())).nextRecord - 1) *
            kRecord)
        << trail;
    std::map<std::string, Bill> now;
    for (const Bill& b : billsOf(unpaid)) now[b.payee] = b;
    for (const auto& [payee, first] : created) {
      ASSERT_EQ(payments[payee], expectedPayments[payee]) << payee << trail;
      Bill expected = first;
      for (int i = 0; i < payments[payee]; ++i) expected.advance();
      const auto it = now.find(payee);
      if (it == now.end()) {
        ASSERT_EQ(expected.kind, 'Z') << payee << " packed away while due" << trail;
      } else {
        ASSERT_TRUE(it->second.sameState(expected))
            << payee << " paid " << payments[payee] << " times" << trail;
      }
    }
  }

  std::mt19937 rng;
  Harness h;
  int nextPayee = 1;
  std::map<std::string, Bill> created;
  std::map<std::string, int> expectedPayments;  // by the model, as the keys were chosen
  int payNextChains = 0;
};

TEST(BillsProperty, BalancesCountsAndBillMovesAgreeAfterRandomSequences) {
  int paid = 0, paidWithPayNext = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    Sequence q(seed);
    std::string trail = " (seed " + std::to_string(seed) + ":";
    for (int step = 0; step < 14; ++step) {
      const int op = q.pick(0, 9);
      if (op <= 2) {
        trail += " entry";
        q.enterOne();
      } else if (op <= 7) {
        trail += " pay";
        q.payBillsOnce();
      } else if (op == 8) {
        const bool pack = q.pick(0, 1) == 0;
        trail += pack ? " pack" : " sort";
        if (pack) {
          q.packBills();
        } else {
          q.sortActive();
        }
      } else {
        const int account = q.pick(1, kAccounts);
        trail += " account" + std::to_string(account);
        activateAccount(q.h.session.files, account);
      }
      if (::testing::Test::HasFatalFailure()) return;
      q.expectConsistent(trail + ")");
      if (::testing::Test::HasFatalFailure()) return;
    }
    for (const auto& [payee, n] : q.expectedPayments) paid += n;
    paidWithPayNext += q.payNextChains;
  }
  // The sequences really paid bills, Pay Next Bill chains included.
  EXPECT_GT(paid, 300);
  EXPECT_GT(paidWithPayNext, 100);
}

}  // namespace
}  // namespace qb::test
