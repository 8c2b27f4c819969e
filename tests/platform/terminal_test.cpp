// The terminal front end in a real terminal (tmux): the painted pane must show what the
// scripted front end dumps for the same run, and every way out must give the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "tests/support/binary.h"
#include "tests/support/tmux.h"

namespace qb::test {
namespace {

constexpr const char* kToday = "12-22-2026";

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string programCommand(bool replaceShell = true, const std::string& locale = "C.UTF-8") {
  return "LANG=" + locale + " LC_ALL=" + locale + " " + (replaceShell ? "exec " : "") +
         QUILLBAY_BINARY + " --today " + kToday;
}

std::string readWhenThere(const std::string& path, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string text;
  while (text.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    std::getline(in, text);
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return text;
}

// Whether some row of the pane holds `text`, polled for a few seconds.
bool eventuallyShows(TmuxSession& t, const std::string& text, bool lineDrawing = false) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const auto& row : lineDrawing ? t.captureLineDrawing() : t.capture()) {
      if (row.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool waitForPaint(TmuxSession& t) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const auto& line : t.capture()) {
      if (!rtrim(line).empty()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class PlatformTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(PlatformTerminal, PaintsWhatTheScriptedFrontEndDumps) {
  BinarySandbox box;
  const BinaryResult scripted = box.run("", {"--today", kToday});
  ASSERT_EQ(scripted.status, 0) << scripted.standardError;
  ASSERT_EQ(scripted.dumps.size(), 1u);
  const DumpRecord& expected = scripted.dumps[0];

  TmuxSession t(programCommand(), box.directory);
  bool same = false;
  std::vector<std::string> pane;
  for (int attempt = 0; attempt < 100 && !same; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pane = t.capture();
    same = pane.size() == 25;
    for (size_t r = 0; same && r < 25; ++r) same = rtrim(pane[r]) == rtrim(expected.rows[r]);
  }
  ASSERT_EQ(pane.size(), 25u);
  for (size_t r = 0; r < 25; ++r) EXPECT_EQ(rtrim(pane[r]), rtrim(expected.rows[r])) << r;
  int row = 0, column = 0;
  char shown[16] = {};
  ASSERT_EQ(std::sscanf(expected.header.c_str(), "--- dump 1 page %*d cursor %d,%d %15s", &row,
                        &column, shown),
            3);
  if (std::string(shown) == "visible") {
    EXPECT_EQ(t.cursor(), std::make_pair(column - 1, row - 1));
  }
}

// The colour numbers of the configuration reach the terminal in the display's colour order
// (1 is blue, 2 green, 3 cyan, 4 red), and an edited field shows a block cursor.
TEST_F(PlatformTerminal, ColoursAndBlockCursor) {
  BinarySandbox box;
  // text 2 on background 1, border 4, frame 3, highlight 14
  box.writeFile("config.qw", "\"\",\"1\",\"2\",\"1\",\"4\",\"3\",\"14\",\"0\",\"15\"\r\n");
  const std::string output = box.root + "/terminal-output";
  TmuxSession t("TERM=xterm-256color " + programCommand(), box.directory);
  ASSERT_TRUE(t.waitForText("Press any key"));
  t.recordOutput(output);
  t.sendText("x");
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  const std::vector<std::string> pane = t.captureWithAttributes();
  ASSERT_EQ(pane.size(), 25u);
  auto has = [](const std::string& row, const char* sequence) {
    return row.find(sequence) != std::string::npos;
  };
  EXPECT_TRUE(has(pane[0], "\x1b[36m") && has(pane[0], "\x1b[44m")) << pane[0];  // frame
  EXPECT_TRUE(has(pane[5], "\x1b[32m")) << pane[5];                              // title
  EXPECT_TRUE(has(pane[24], "\x1b[93m")) << pane[24];                            // status
  t.sendKeys({"6", "Enter", "y", "Enter"});
  // A block while the menu waits, the terminal's own style given back at the end.
  size_t block = std::string::npos, reset = std::string::npos;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (reset == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(output, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    block = written.find("\x1b[2 q");
    if (block != std::string::npos) reset = written.find("\x1b[2 q", block + 1);
  }
  EXPECT_NE(block, std::string::npos);
  EXPECT_NE(reset, std::string::npos);
}

// The title page hides the cursor; the menu after it must show it again, also on the
// terminal type tmux gives its panes.
TEST_F(PlatformTerminal, CursorComesBackAfterBeingHidden) {
  BinarySandbox box;
  TmuxSession t(programCommand(), box.directory);
  ASSERT_TRUE(t.waitForText("Press any key"));
  t.sendText("x");
  ASSERT_TRUE(t.waitForText("Make a selection"));
  bool shown = false;
  for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = t.cursorShown();
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(t.cursor(), std::make_pair(28, 21));
}

TEST_F(PlatformTerminal, TooSmallTerminalGetsANoticeUntilItFits) {
  BinarySandbox box;
  TmuxSession t(programCommand(), box.directory, 60, 20);
  EXPECT_TRUE(t.waitForText("at least 80 columns by 25 rows"));
  t.sendText("x");  // keys while the notice shows are dropped
  t.resize(80, 25);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool noticeGone = false;
  while (!noticeGone && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    noticeGone = true;
    for (const auto& line : t.capture()) {
      if (line.find("at least 80 columns") != std::string::npos) noticeGone = false;
    }
  }
  EXPECT_TRUE(noticeGone);
  EXPECT_TRUE(t.running());
}

// tmux does not always collect the status of a pane's own process, so a shell around the
// program records it; the shell lets the terminal's Ctrl-C pass by itself.
TEST_F(PlatformTerminal, EndingSignalsRestoreTheTerminalAndSetTheStatus) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    BinarySandbox box;
    const std::string statusFile = box.root + "/status";
    TmuxSession t("trap : INT; " + programCommand(false) + "; echo $? > '" + statusFile + "'",
                  box.directory);
    ASSERT_TRUE(waitForPaint(t)) << sig;
    if (sig == SIGINT) {
      t.sendKeys({"C-c"});
    } else {
      const std::string shell = std::to_string(t.panePid());
      const int program =
          std::atoi(readWhenThere("/proc/" + shell + "/task/" + shell + "/children").c_str());
      ASSERT_GT(program, 0);
      ASSERT_EQ(kill(program, sig), 0);
    }
    EXPECT_EQ(readWhenThere(statusFile), std::to_string(128 + sig)) << sig;
    // The program's screen is gone: the terminal shows what it showed before (nothing here).
    for (const auto& line : t.capture()) {
      if (line.rfind("Pane is dead", 0) != 0) {
        EXPECT_EQ(rtrim(line), "") << sig;
      }
    }
  }
}

// In a locale that cannot encode the display's glyphs the frame, the title's lines and the
// entry screen's separators are drawn with the terminal's line-drawing characters.
TEST_F(PlatformTerminal, LocaleWithoutUtf8DrawsLinesWithTheTerminalsLineCharacters) {
  BinarySandbox box;
  TmuxSession t(programCommand(true, "C"), box.directory);
  ASSERT_TRUE(t.waitForText("Press any key"));
  const std::string frameTop = "┌" + [] {
    std::string line;
    for (int i = 0; i < 78; ++i) line += "─";
    return line;
  }() + "┐";
  ASSERT_TRUE(eventuallyShows(t, frameTop, true));
  std::vector<std::string> pane = t.captureLineDrawing();
  ASSERT_EQ(pane.size(), 25u);
  EXPECT_EQ(pane[0], frameTop);
  EXPECT_EQ(pane[2].rfind("└─────────┬", 0), 0u) << pane[2];
  EXPECT_EQ(rtrim(pane[3]),
            "          │     │                                              │     │");
  t.sendText("x");
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  t.sendKeys({"1", "Enter", "1", "Enter"});
  ASSERT_TRUE(eventuallyShows(t, "Check Number", true));
  ASSERT_TRUE(eventuallyShows(t, "│  Check Number             [   1] │ Action Desired [1]", true));
  pane = t.captureLineDrawing();
  ASSERT_EQ(pane.size(), 25u);
  // The small squares of the title line are blocks, its text stays as it is.
  EXPECT_NE(pane[1].find("███████ Quillbay-5.15 ███████"), std::string::npos) << pane[1];
  EXPECT_EQ(pane[12].rfind("───────────", 0), 0u) << pane[12];
}

TEST_F(PlatformTerminal, TerminalWithoutCursorAddressingIsRefusedInOneLine) {
  BinarySandbox box;
  // The pane's standard error is not the terminal under tmux; a shell around the program shows
  // its status.
  TmuxSession t("TERM=dumb " + programCommand(false) + " 2>&1; echo status $?", box.directory);
  std::vector<std::string> shown;
  for (int attempt = 0; attempt < 100 && (shown.empty() || shown.back() != "status 1"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown.clear();
    for (const auto& line : t.capture(true)) {
      if (!rtrim(line).empty() && line.rfind("Pane is dead", 0) != 0) shown.push_back(rtrim(line));
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"quillbay: cannot use this terminal (check TERM)",
                                             "status 1"}));
}

// Sequences the terminal library does not know, and Alt with a key, are one key that nothing
// answers to: the form stays open with what was typed, and typing goes on where it was. Esc
// pressed alone still leaves the form.
TEST_F(PlatformTerminal, UnknownSequencesOnAFormAreIgnoredAndEscStillLeaves) {
  BinarySandbox box;
  TmuxSession t(programCommand(), box.directory);
  ASSERT_TRUE(t.waitForText("Press any key"));
  t.sendText("x");
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  t.sendKeys({"1", "Enter", "1", "Enter"});
  ASSERT_TRUE(t.waitForText("TRANSACTION ENTRY PROGRAM"));
  t.sendText("C");
  ASSERT_TRUE(t.waitForText("Press ENTER KEY"));
  t.sendKeys({"Enter"});
  ASSERT_TRUE(eventuallyShows(t, "Check Number             [   1]"));
  t.sendText("42");
  ASSERT_TRUE(eventuallyShows(t, "[42 1]"));
  t.sendKeys({"M-x"});                                           // Alt+x
  t.sendKeys({"-H", "1b", "5b", "32", "30", "3b", "35", "7e"});  // Esc [20;5~
  t.sendKeys({"-H", "1b", "4f", "7a"});                          // Esc O z
  t.sendKeys({"-H", "1b", "5b", "31", "3b", "39", "50"});        // Esc [1;9P
  t.sendText("9");
  ASSERT_TRUE(eventuallyShows(t, "Check Number             [4291]"));
  EXPECT_TRUE(eventuallyShows(t, "TRANSACTION ENTRY PROGRAM"));
  EXPECT_EQ(t.cursor(), std::make_pair(56, 5));
  t.sendKeys({"Escape"});
  EXPECT_TRUE(eventuallyShows(t, "CHECKING ACCOUNT MENU"));
}

// --mono and NO_COLOR paint as a monochrome display: bright text bold, no colour at all.
TEST_F(PlatformTerminal, MonochromePaintsWithoutColours) {
  for (const std::string& how : {std::string("--mono"), std::string("NO_COLOR=1")}) {
    BinarySandbox box;
    // text 2 on background 1, border 4, frame 3, highlight 14
    box.writeFile("config.qw", "\"\",\"1\",\"2\",\"1\",\"4\",\"3\",\"14\",\"0\",\"15\"\r\n");
    const std::string command =
        how == "--mono" ? programCommand() + " --mono" : how + " " + programCommand();
    TmuxSession t("TERM=xterm-256color " + command, box.directory);
    ASSERT_TRUE(t.waitForText("Press any key")) << how;
    t.sendText("x");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << how;
    ASSERT_TRUE(eventuallyShows(t, "Esc to quit")) << how;
    std::string all;
    for (const auto& row : t.captureWithAttributes()) all += row + "\n";
    EXPECT_NE(all.find("\x1b[1m"), std::string::npos) << how;  // the bright status line
    // Any colour but the terminal's own default (39, 49).
    const std::regex colour("\x1b\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(all, found, colour)) << how << " has " << found.str(0).substr(1);
  }
}

}  // namespace
}  // namespace qb::test
