// The bulk delete of one investment account, checked on the bytes of INVEST.DAT.
#include "investments/bulk_delete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/investments/investment_fixture.h"

namespace qb::test {
namespace {

// Four of the six belong to account 2, at indexes 0, 2, 3 and 5, and the one at index 3 already
// carries Z. Accounts 1 and 3 hold one each, so a delete that strays shows up in the byte
// comparison.
const std::vector<Txn> kTxns = {
    inv("P", 1, 5, 90, 100, 2, "BUY"), inv("S", 6, 1, 91, 40, 1, "OTHER"),
    inv("R", 7, 2, 95, 3, 2, "REINV"), inv("Z", 8, 1, 95, 9, 2, "ALREADY DELETED"),
    inv("F", 9, 9, 99, 1.5, 3, "FEE"), inv("I", 2, 2, 80, 7, 2, "INCOME"),
};

RunEnd bulkDelete(InvestmentRun& r, const std::string& keys) {
  return r.run(deleteInvestmentAccountEntries, keys);
}

TEST(InvestmentBulkDelete, MarksEveryEntryOfTheAccountAndNothingElse) {
  InvestmentRun r(accountNames(3), kTxns);
  // Kept from before the run, so the last check can show that the delete leaves the names file as
  // it was.
  const std::string names = r.h.readFile("INVCAT.DAT");
  ASSERT_EQ(bulkDelete(r, "2 {Enter}{Dump}y{Enter}"), RunEnd::Returned);
  EXPECT_EQ(r.result, Next::InvestmentMenu);
  // The dump is taken before the answer is typed. Its rows count from 0, so rows[5] is screen row
  // 6.
  const auto rows = dumpRows(r.h.dumps.at(0));
  EXPECT_EQ(columns(rows[5], 15, 64), "[2 ] Enter the code for the account to be DELETED,");
  EXPECT_EQ(columns(rows[6], 20, 48), "or Esc to return to the menu.");
  EXPECT_EQ(columns(rows[7], 15, 77),
            "You have chosen to delete all entries for: ACCOUNT 2           ");
  EXPECT_EQ(columns(rows[9], 15, 31), "Are you sure? [ ]");

  std::string expected = investFile(kTxns);
  // The header fills the first 46 bytes, so transaction i starts at 46 * (i + 1): index 0 at 46,
  // index 5 at 276. The first byte is the type, and nothing else in the record may change.
  for (size_t i : {0u, 2u, 3u, 5u}) expected[46 * (i + 1)] = 'Z';
  EXPECT_EQ(r.file(), expected);
  EXPECT_EQ(r.h.readFile("INVCAT.DAT"), names);
}

TEST(InvestmentBulkDelete, AnythingButYLeavesTheFile) {
  for (const std::string answer : {"n{Enter}", "{Enter}", "{Esc}"}) {
    SCOPED_TRACE(answer);
    InvestmentRun r(accountNames(3), kTxns);
    ASSERT_EQ(bulkDelete(r, "2 {Enter}" + answer), RunEnd::Returned);
    EXPECT_EQ(r.result, Next::InvestmentMenu);
    EXPECT_EQ(r.file(), investFile(kTxns));
  }
}

TEST(InvestmentBulkDelete, OnlyADefinedAccountIsTaken) {
  // 4 is the number the next account would get: no account yet, edited again without notice;
  // below 1 the same; 0 shows the next page of the list; Esc leaves.
  InvestmentRun three(accountNames(3), kTxns);
  ASSERT_EQ(bulkDelete(three, "4 {Enter}-1{Enter}"), RunEnd::KeysExhausted);
  EXPECT_FALSE(three.h.showsDataError());
  // Row 8 is where the chosen account's name would appear, so blanks there show that neither 4 nor
  // -1 got as far as the question.
  EXPECT_EQ(three.h.cells(8, 15, 20), "      ");
  InvestmentRun paged(accountNames(30), kTxns);
  ASSERT_EQ(bulkDelete(paged, "0 {Enter}"), RunEnd::KeysExhausted);
  EXPECT_EQ(paged.h.cells(15, 2, 26), " 25 ACCOUNT 25           ");
  // This second run uses the same fixture, so the file check below covers both the paging and the
  // Esc.
  ASSERT_EQ(bulkDelete(paged, "{Esc}"), RunEnd::Returned);
  EXPECT_EQ(paged.result, Next::InvestmentMenu);
  EXPECT_EQ(paged.file(), investFile(kTxns));
}

}  // namespace
}  // namespace qb::test
