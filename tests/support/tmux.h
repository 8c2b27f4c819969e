// A command in a detached tmux session of 80x25 on its own server socket, for tests that need
// a real terminal. Tests call GTEST_SKIP() when tmuxAvailable() is false.
#pragma once

#include <string>
#include <vector>

namespace qb::test {

bool tmuxAvailable();

class TmuxSession {
 public:
  // Starts `command` (run by the shell) in `directory`.
  TmuxSession(const std::string& command, const std::string& directory, int width = 80,
              int height = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names ("Enter", "Escape", "F1", "Up", "C-c").
  void sendKeys(const std::vector<std::string>& keys);
  // Literal text, typed as it is.
  void sendText(const std::string& text);
  // The pane's rows as UTF-8, trailing blanks kept as tmux gives them; with the rows that
  // went into the history first (a detached pane that starts may push its first rows there).
  std::vector<std::string> capture(bool withHistory = false);
  // The pane's rows with tmux's escape sequences for colours and attributes.
  std::vector<std::string> captureWithAttributes();
  // The pane's rows as UTF-8 with the cells drawn in the line-drawing character set shown as
  // the glyphs they stand for ("lqk" as "┌─┐"); capture() gives their letters.
  std::vector<std::string> captureLineDrawing();
  // From now on copies everything the command writes to the terminal into `path`.
  void recordOutput(const std::string& path);
  // The cursor as {column, row}, both from 0.
  std::pair<int, int> cursor();
  // Whether the pane shows its cursor.
  bool cursorShown();
  // Polls the pane until some row contains `text`; false on time-out.
  bool waitForText(const std::string& text, int timeoutMs = 5000);
  // Whether the command is still running in the pane.
  bool running();
  // The exit status of the command once it has ended (128 + n after signal n); -1 when none
  // comes within a few seconds.
  int exitStatus();
  // The process id of the command (the pane's first process).
  int panePid();
  void resize(int width, int height);

 private:
  std::string tmux(const std::string& arguments);
  std::string socket_;
  bool started_ = false;
};

}  // namespace qb::test
