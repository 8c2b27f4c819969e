// Every screen that writes, run with each of its file operations failing in turn (see
// tests/support/fault_injection.h for what each run must end in). A screen that writes takes
// part with one row of kWritingScreens.
#include <gtest/gtest.h>

#include <cstdio>

#include "checking/entry.h"
#include "foundation/files/records.h"
#include "shell/accounts.h"
#include "tests/checking/entry_keys.h"
#include "tests/support/fault_injection.h"

namespace qb::test {
namespace {

// The user types one entry (or change) on the screen and leaves it.
const WritingScreen kWritingScreens[] = {
    {"account screen: account 2 active, account 1 renamed", "2 HOME{Enter}", changeAccount,
     openAccountFiles},
    {"entry: a check", checkKeys("101") + "{Esc}", enterTransactions, openAccountFiles},
    {"entry: a deposit to account 2",
     "D{Enter}" + fillForm(kDepositWidths, {"02", "01", "87", "TRANSFER IN", "75.25", "2", "1"}) +
         "{Esc}",
     enterTransactions, openAccountFiles},
    {"entry: a check, then a withdrawal from account 2",
     checkKeys("101") + "W{Enter}" +
         fillForm(kGeneralWidths, {"02", "02", "87", "ATM", "20", "N", "1", "2", "1"}) + "{Esc}",
     enterTransactions, openAccountFiles},
    {"entry: an unpaid bill, saved and duplicated",
     "U{Enter}" + fillForm(kGeneralWidths, {"03", "01", "87", "POWER", "61.10", "M", "2", "1", "2"}) +
         "{Esc}",
     enterTransactions, openAccountFiles},
};

TEST(FaultInjection, EveryWritingScreenEndsInSuccessOrItsFailureWithItsFilesWhole) {
  int runs = 0;
  for (const WritingScreen& screen : kWritingScreens) {
    SCOPED_TRACE(screen.name);
    const FaultInjectionResult result = injectFaults(screen);
    EXPECT_TRUE(result.changedFiles) << "the keys saved nothing";
    EXPECT_GT(result.failureMessages, 0) << "no fault reached the user";
    for (const std::string& problem : result.problems) ADD_FAILURE() << problem;
    std::printf("%s: %d operations, %d runs with a fault\n", screen.name, result.operations,
                result.runs);
    runs += result.runs;
  }
  std::printf("fault injection: %d runs\n", runs);
}

}  // namespace
}  // namespace qb::test
