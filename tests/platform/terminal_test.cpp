// The terminal front end in a real terminal (tmux): the painted pane must show what the
// scripted front end dumps for the same run, and every way out must give the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

std::string programCommand(bool replaceShell = true) {
  return std::string("LANG=C.UTF-8 LC_ALL=C.UTF-8 ") + (replaceShell ? "exec " : "") +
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

}  // namespace
}  // namespace qb::test
