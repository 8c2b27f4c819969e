#include "foundation/files/kinds.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace qb {
namespace {

TEST(TransactionKinds, ApplyToBalanceByKind) {
  struct Case {
    const char* kind;
    double after;  // from 100 with an amount of 30
  };
  for (const Case& c : {Case{"R", 130}, Case{"D", 130}, Case{"I", 130}, Case{"W", 70},
                        Case{"C", 70}, Case{"P", 100}, Case{"B", 100}, Case{"U", 100},
                        Case{"Z", 100}, Case{"T", 100}, Case{"", 100}, Case{"c", 100}}) {
    SCOPED_TRACE(c.kind);
    test::Harness h;
    h.session.files.balance = 100;
    applyToBalance(h.session.files, c.kind, 30);
    EXPECT_EQ(h.session.files.balance, c.after);
    // Undoing is the same call with the amount negated.
    applyToBalance(h.session.files, c.kind, -30);
    EXPECT_EQ(h.session.files.balance, 100);
  }
}

TEST(TransactionKinds, ShortNames) {
  struct Case {
    const char* kind;
    const char* name;
  };
  for (const Case& c : {Case{"W", "WTHDRWL"}, Case{"I", "INTERST"}, Case{"D", "DEPOSIT"},
                        Case{"P", "CASH   "}, Case{"T", "TRANSFR"}, Case{"R", "CREDIT "},
                        Case{"B", "BUDGET "}, Case{"C", ""}, Case{"U", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(shortKindName(c.kind), c.name);
  }
}

// The register's view of each kind: its running balance and the totals slots, read from the
// same rows as the header balance.
TEST(TransactionKinds, RegisterEffectsAndTotalsSlots) {
  struct Case {
    char kind;
    double signedThirty;
    int slot;
    bool accountBank;
  };
  for (const Case& c : {Case{'R', 30, 1, true}, Case{'D', 30, 2, true}, Case{'I', 30, 4, true},
                        Case{'W', -30, 5, true}, Case{'C', -30, 6, true}, Case{'P', 0, 7, true},
                        Case{'B', 0, 8, false}, Case{'T', 30, 0, true}, Case{'U', 0, 0, true}}) {
    SCOPED_TRACE(c.kind);
    const TransactionKind* k = findKind(std::string_view(&c.kind, 1));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(signedAmount(k->registerEffect, 30), c.signedThirty);
    EXPECT_EQ(k->totalsSlot, c.slot);
    EXPECT_EQ(k->inAccountTotals, c.accountBank);
  }
  // Which file may hold a kind: bills only in unpaid.dat, a deleted record in either.
  EXPECT_TRUE(findKind("U")->inUnpaidFile && !findKind("U")->inAccountFile);
  EXPECT_TRUE(findKind("Z")->inUnpaidFile && findKind("Z")->inAccountFile);
  EXPECT_TRUE(!findKind("C")->inUnpaidFile && findKind("C")->inAccountFile);
}

}  // namespace
}  // namespace qb
