// The failure handler: what every code shows, where the program goes on, and how runStep
// resolves retries and next steps at the failing step.
#include "foundation/failure/error_handler.h"

#include <gtest/gtest.h>

#include "foundation/files/records.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

// One expected outcome of handleError at Location::EntrySave when the closing key is not Esc. The
// message is stored without the blank that must follow it on the screen.
struct TableRow {
  int code;
  const char* message;
  Continuation next;
};

// Codes that share a text have a row each, since the handler is asked about one code at a time.
// The Retry rows hold for this location and an ordinary key; Esc or Location::MainMenuFailureTest
// turns the same codes into MainMenu, as later tests check.
const TableRow kTable[] = {
    {61, "DISK FULL", Continuation::MainMenu},
    {63, "INVALID FILE DATA, RETRY", Continuation::MainMenu},
    {70, "WRITE PROTECTED DISK", Continuation::MainMenu},
    {71, "DRIVE DOOR OPEN", Continuation::Retry},
    {7, "OUT OF MEMORY, CAN'T SORT", Continuation::MainMenu},
    {14, "OUT OF MEMORY, CAN'T SORT", Continuation::MainMenu},
    {54, "FILE ERROR CORRECTED", Continuation::MainMenu},
    {24, "PRINTER ERROR", Continuation::MainMenu},
    {25, "PRINTER ERROR", Continuation::MainMenu},
    {27, "OUT OF PAPER, FIX &", Continuation::Retry},
    {57, "TOO MANY FILES,BAD PATH,I/O", Continuation::MainMenu},
    {67, "TOO MANY FILES,BAD PATH,I/O", Continuation::MainMenu},
    {52, "BAD PATH/FILE NAME", Continuation::MainMenu},
    {64, "BAD PATH/FILE NAME", Continuation::MainMenu},
    {75, "BAD PATH/FILE NAME", Continuation::MainMenu},
    {76, "BAD PATH/FILE NAME", Continuation::MainMenu},
    {68, "WRONG PRINTER SELECTED", Continuation::MainMenu},
};

TEST(ShellErrorHandler, EveryMessageRowShowsItsTextAndContinuation) {
  for (const TableRow& row : kTable) {
    SCOPED_TRACE(row.code);
    // A new harness for each row, so neither the screen nor a key left over from one code can make
    // the next one pass. It holds exactly one key, which lets the last check prove that the key
    // was taken.
    Harness h("x");
    Continuation result{};
    h.run([&](Session& s) { result = handleError(s, row.code, Location::EntrySave); });
    EXPECT_EQ(result, row.next);
    EXPECT_EQ(shown(h, 11, 30, 25), "PRESS ANY KEY TO CONTINUE");
    const std::string message = row.message;
    // Reads one column more than the text has: "DISK FULL" is 9 characters, so 10 columns from
    // column 30 are compared and the tenth must be blank. A longer text with the same beginning
    // would fail here.
    EXPECT_EQ(shown(h, 9, 30, static_cast<int>(message.size()) + 1), message + " ");
    // The generic message starts at column 25, so its first five characters would show up in these
    // columns.
    EXPECT_EQ(shown(h, 9, 1, 29), std::string(29, ' '));  // no generic text
    EXPECT_FALSE(h.screen.cursorVisible);
    EXPECT_TRUE(h.keys.exhausted()) << "the key that closes the message is consumed";
  }
}

TEST(ShellErrorHandler, OtherCodesShowTheGenericMessageWithCodeAndLocation) {
  // The expected texts fix the number formats. The code is right-aligned in two places, so 5 gets
  // a leading blank, and a code too wide for them is shown whole behind a percent sign, as 123
  // becomes %123. The location's number is right-aligned as well, so the text is 36 characters
  // long for codes 11 and 5 and 38 for the three-digit ones.
  struct Case {
    int code;
    Location location;
    const char* text;
  } cases[] = {
      {11, Location::EntrySave, "Error 11  has occurred in line  3000"},
      {5, Location::MainMenuFailureTest, "Error  5  has occurred in line  1000"},
      {123, Location::ReadConfig, "Error %123  has occurred in line   101"},
      {53 + 200, Location::Unknown, "Error %253  has occurred in line     0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Harness h("x");
    Continuation result{};
    h.run([&](Session& s) { result = handleError(s, c.code, c.location); });
    EXPECT_EQ(result, Continuation::MainMenu);
    const std::string text = c.text;
    EXPECT_EQ(shown(h, 9, 25, static_cast<int>(text.size())), text);
    EXPECT_EQ(shown(h, 11, 30, 25), "PRESS ANY KEY TO CONTINUE");
  }
}

TEST(ShellErrorHandler, QuietCodesShowNothingAndTakeNoKey) {
  // Code 53 at ReadChain is the row that must also set freshStart; the same code at the other
  // locations here must leave it false.
  struct Case {
    int code;
    Location location;
    Continuation next;
    bool freshStart;
  } cases[] = {
      {53, Location::ReadConfig, Continuation::NextStep, false},
      {53, Location::ReadChain, Continuation::NextStep, true},
      {53, Location::OpenAccountNames, Continuation::NextStep, false},
      {53, Location::EntrySave, Continuation::NextStep, false},
      {62, Location::ReadConfig, Continuation::NextStep, false},
      {62, Location::StartGraphingProgram, Continuation::NextStep, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.location));
    Harness h("x");
    // Text placed beforehand on a row the messages do not use: it would vanish if the handler
    // cleared the screen without writing a message.
    h.screen.text(5, 5, "untouched", 7);
    Continuation result{};
    h.run([&](Session& s) { result = handleError(s, c.code, c.location); });
    EXPECT_EQ(result, c.next);
    EXPECT_EQ(h.session.shell.freshStart, c.freshStart);
    EXPECT_EQ(shown(h, 5, 5, 9), "untouched");
    EXPECT_FALSE(h.keys.exhausted());
    EXPECT_TRUE(h.speaker.tones.empty());
  }
}

// The location decides here: code 53, quiet in the test above, shows a text of its own at
// StartGraphingProgram and asks for a restart instead of the next step.
TEST(ShellErrorHandler, MissingGraphingProgramPausesAndRestarts) {
  Harness h("x");
  Continuation result{};
  h.run([&](Session& s) { result = handleError(s, 53, Location::StartGraphingProgram); });
  EXPECT_EQ(result, Continuation::Restart);
  EXPECT_EQ(shown(h, 9, 32, 17), "Program not found");
  // The whole list is compared, so a missing tone, a third one or a different length fails.
  EXPECT_EQ(h.speaker.tones, (std::vector<Tone>{{30000, 30}, {30000, 30}}));
  EXPECT_FALSE(h.keys.exhausted()) << "the pause waits for no key";
}

TEST(ShellErrorHandler, SideEffectsOfTheTable) {
  {  // 57 and 67: the current drive from now on, label kept
    for (int code : {57, 67}) {
      Harness h("x");
      h.session.files.dataDrive = "B:";
      // Given a known value so that a handler clearing the label together with the drive would be
      // noticed.
      h.session.screen.dataDriveLabel = "Data Drive is ";
      h.run([&](Session& s) { handleError(s, code, Location::EntrySave); });
      EXPECT_EQ(h.session.files.dataDrive, "");
      EXPECT_EQ(h.session.screen.dataDriveLabel, "Data Drive is ");
    }
  }
  {  // 54: every file closed and forgotten
    Harness h("x");
    h.run([&](Session& s) {
      openAccountFiles(s.files);
      // The files must really be open before the failure, or the checks below would hold without
      // the handler closing anything. A failed ASSERT leaves only this lambda; the checks after
      // run still execute.
      ASSERT_TRUE(s.files.transactionHandle.has_value());
      handleError(s, 54, Location::EntrySave);
    });
    EXPECT_FALSE(h.session.files.transactionHandle.has_value());
    EXPECT_FALSE(h.session.files.namesHandle.has_value());
    EXPECT_EQ(h.session.files.openNamesFileName, "");
    EXPECT_EQ(h.session.files.openTransactionFileName, "");
  }
  {  // other codes leave the drive and the open files alone
    Harness h("x");
    h.session.files.dataDrive = "";
    h.run([&](Session& s) {
      openAccountFiles(s.files);
      handleError(s, 61, Location::EntrySave);
    });
    EXPECT_TRUE(h.session.files.transactionHandle.has_value());
  }
}

TEST(ShellErrorHandler, EscAtARetryingMessageGivesTheStepUp) {
  for (int code : {71, 27}) {
    SCOPED_TRACE(code);
    Harness h("{Esc}");
    // A named drive, so that giving it up for the current one, the empty string, can be told from
    // leaving it alone.
    h.session.files.dataDrive = "B:";
    Continuation result{};
    h.run([&](Session& s) { result = handleError(s, code, Location::EntrySave); });
    EXPECT_EQ(result, Continuation::MainMenu);
    // A drive that is not ready is given up for the current drive; paper has nothing to do with it.
    EXPECT_EQ(h.session.files.dataDrive, code == 71 ? "" : "B:");
  }
}

// An ordinary key is pressed, which at EntrySave would mean Retry. At this location the answer is
// MainMenu, and unlike Esc at code 71 it leaves the drive as it was.
TEST(ShellErrorHandler, RetryingCodesRaisedByTheFailureTestGoToTheMainMenu) {
  for (int code : {71, 27}) {
    Harness h("x");
    h.session.files.dataDrive = "B:";
    Continuation result{};
    h.run([&](Session& s) { result = handleError(s, code, Location::MainMenuFailureTest); });
    EXPECT_EQ(result, Continuation::MainMenu);
    EXPECT_EQ(h.session.files.dataDrive, "B:");
  }
}

TEST(ShellRunStep, RetriesOncePerKeyUntilTheStepSucceeds) {
  // Two keys for three attempts: attempts 1 and 2 fail and take "a" and "b", attempt 3 succeeds
  // and needs none. A handler call that took two keys, or a retry without one, would not end with
  // the keys exhausted.
  Harness h("ab");
  int attempts = 0;
  bool completed = false;
  h.run([&](Session& s) {
    completed = runStep(s, Location::EntrySave, [&] {
      if (++attempts < 3) throw Failure(71);
    });
  });
  EXPECT_TRUE(completed);
  EXPECT_EQ(attempts, 3);
  EXPECT_TRUE(h.keys.exhausted());
}

TEST(ShellRunStep, ContinuationsLeaveTheStepAsTheHandlerSays) {
  Harness h("xx");
  h.run([&](Session& s) {
    EXPECT_TRUE(runStep(s, Location::EntrySave, [] {}));
    // A step given up with NextStep comes back as false, so the caller goes on and can tell it
    // from a step that completed.
    EXPECT_FALSE(runStep(s, Location::EntrySave, [] { throw Failure(62); }));
    // MainMenu and Restart are not returned but thrown as Unwind, which leaves every caller up to
    // the one that catches it. ADD_FAILURE is reached only if runStep returns normally.
    try {
      runStep(s, Location::EntrySave, [] { throw Failure(61); });
      ADD_FAILURE() << "main menu continuation did not unwind";
    } catch (const Unwind& u) {
      EXPECT_EQ(u.to, Next::MainMenu);
    }
    try {
      runStep(s, Location::StartGraphingProgram, [] { throw Failure(53); });
      ADD_FAILURE() << "restart continuation did not unwind";
    } catch (const Unwind& u) {
      EXPECT_EQ(u.to, Next::Restart);
    }
  });
}

TEST(ShellRunStep, TheStepsLocationIsTheOneShown) {
  Harness h("x");
  h.run([&](Session& s) {
    try {
      // The failure carries ReadHeader while the step runs as ChangeAccount; the 1008 expected
      // below is the step's number. Code 11 leads to the main menu, so runStep throws Unwind,
      // which is swallowed because only the screen matters here.
      runStep(s, Location::ChangeAccount, [] { throw failureAt(11, Location::ReadHeader); });
    } catch (const Unwind&) {
    }
  });
  EXPECT_EQ(shown(h, 9, 25, 36), "Error 11  has occurred in line  1008");
}

TEST(ShellRunStep, AnEscapedFailureIsHandledWithItsOwnLocation) {
  Harness h("x");
  Next next{};
  // No step surrounds this failure, so the location it carries is shown, 205 for WriteHeader. The
  // way on is returned as a Next value rather than thrown, unlike in runStep.
  h.run([&](Session& s) { next = handleEscapedFailure(s, failureAt(11, Location::WriteHeader)); });
  EXPECT_EQ(next, Next::MainMenu);
  EXPECT_EQ(shown(h, 9, 25, 36), "Error 11  has occurred in line   205");
}

}  // namespace
}  // namespace qb::test
