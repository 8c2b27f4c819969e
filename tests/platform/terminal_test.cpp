// The terminal front end in a real terminal (tmux): the painted pane must show what the
// scripted front end dumps for the same run, and every way out must give the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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
