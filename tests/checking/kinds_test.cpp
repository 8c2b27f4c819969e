/*
 * Checks how a transaction's kind letter decides its effect on the balance and its short name, and
 * how key letters are highlighted on screen. Tests that need session state build a fresh Harness,
 * so no balance or colour carries over between cases.
 */
#include "checking/kinds.h"

#include <gtest/gtest.h>

#include "foundation/screen.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

TEST(TransactionKinds, ApplyToBalanceByKind) {
  struct Case {
    const char* kind;
    double after;  // from 100 with an amount of 30
  };
  // Matching is case-sensitive: C subtracts the amount, while c, like the empty kind, leaves the
  // balance alone.
  for (const Case& c : {Case{"R", 130}, Case{"D", 130}, Case{"I", 130}, Case{"W", 70},
                        Case{"C", 70}, Case{"P", 100}, Case{"B", 100}, Case{"U", 100},
                        Case{"Z", 100}, Case{"T", 100}, Case{"", 100}, Case{"c", 100}}) {
    SCOPED_TRACE(c.kind);
    test::Harness h;
    h.session.files.balance = 100;
    applyToBalance(h.session, c.kind, 30);
    EXPECT_EQ(h.session.files.balance, c.after);
    // Undoing is the same call with the amount negated.
    applyToBalance(h.session, c.kind, -30);
    // For W, 100 - 30 gives 70, then 70 - (-30) gives 100 again; whole numbers keep the exact
    // comparison valid.
    EXPECT_EQ(h.session.files.balance, 100);
  }
}

TEST(TransactionKinds, ShortNames) {
  struct Case {
    const char* kind;
    const char* name;
  };
  // Non-empty names are blank-padded to seven characters; kinds without one give an empty string,
  // not blanks.
  for (const Case& c : {Case{"W", "WTHDRWL"}, Case{"I", "INTERST"}, Case{"D", "DEPOSIT"},
                        Case{"P", "CASH   "}, Case{"T", "TRANSFR"}, Case{"R", "CREDIT "},
                        Case{"B", "BUDGET "}, Case{"C", ""}, Case{"U", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(shortKindName(c.kind), c.name);
  }
}

TEST(TransactionKinds, HighlightKeyLettersEndsInTextColours) {
  test::Harness h;
  Session& s = h.session;
  s.screen.colors.highlightColor = 14;
  s.screen.colors.backgroundColor = 1;
  const KeyLetter table[] = {{3, 4, 'Q'}, {20, 79, 'x'}};
  highlightKeyLetters(s, table);
  EXPECT_EQ(h.charAt(3, 4), 'Q');
  EXPECT_EQ(h.charAt(20, 79), 'x');
  EXPECT_EQ(h.attrAt(3, 4), attributeFor(14, 1));
  // Text printed afterwards would otherwise stay in highlight colour 14.
  EXPECT_EQ(s.screen.currentAttr, attributeFor(s.screen.colors.textColor, 1));
}

}  // namespace
}  // namespace qb
