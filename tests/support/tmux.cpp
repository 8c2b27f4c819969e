/*
 * Drives a command in a detached tmux pane and reads back what a terminal would show. The
 * constructor starts a server on a private socket, and the other methods are tmux commands sent to
 * that socket through the shell, with their answers parsed from text. Input is sent without
 * waiting for the program to react, so a test calls waitForText before it looks at the screen. The
 * destructor kills the server.
 */
#include "tests/support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/shell.h"

namespace qb::test {
namespace {

// The glyphs of the VT100 line-drawing letters, as terminals show them.
std::string lineDrawingGlyph(char letter) {
  static const std::map<char, std::string> kGlyphs = {
      {'j', "┘"}, {'k', "┐"}, {'l', "┌"}, {'m', "└"}, {'n', "┼"}, {'q', "─"}, {'t', "├"},
      {'u', "┤"}, {'v', "┴"}, {'w', "┬"}, {'x', "│"}, {'a', "▒"}, {'0', "█"}, {'~', "·"},
      {'`', "◆"}, {'f', "°"}, {'g', "±"}, {',', "←"}, {'+', "→"}, {'.', "↓"}, {'-', "↑"},
      {'y', "≤"}, {'z', "≥"}, {'{', "π"}, {'}', "£"}};
  const auto it = kGlyphs.find(letter);
  // A character without an entry stands for itself, so a space stays a space.
  return it == kGlyphs.end() ? std::string(1, letter) : it->second;
}

}  // namespace

bool tmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& command, const std::string& directory, int width,
                         int height) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // Process id and clock reading together keep concurrent test processes, and sessions within one
  // process, on separate servers.
  socket_ = "quillbay-test-" + std::to_string(getpid()) + "-" + std::to_string(stamp);
  // remain-on-exit keeps the pane, so a test can still read what the program left; it is set
  // before the pane starts, for a command that ends at once.
  tmux("-f /dev/null start-server \\; set-option -g remain-on-exit on \\; new-session -d -x " +
       std::to_string(width) + " -y " + std::to_string(height) + " -c " + shellQuoted(directory) +
       " " + shellQuoted(command));
  started_ = true;
}

TmuxSession::~TmuxSession() {
  if (started_) tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& arguments) {
  // Error output is dropped and the exit status ignored, so a failed tmux command shows up as an
  // empty string to the callers that parse the answer.
  return runShell("tmux -L " + shellQuoted(socket_) + " " + arguments + " 2>/dev/null").output;
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::string args;
  // Without -l, tmux looks the arguments up as key names, so "Enter" presses the key; each is
  // quoted separately to remain one argument.
  for (const auto& k : keys) args += " " + shellQuoted(k);
  tmux("send-keys -t 0" + args);
}

void TmuxSession::sendText(const std::string& text) {
  // -l sends the characters literally, so the text "Enter" is typed as five letters.
  tmux("send-keys -t 0 -l " + shellQuoted(text));
}

std::vector<std::string> TmuxSession::capture(bool withHistory) {
  // -S - starts the capture at the beginning of the scrollback instead of the top visible row.
  std::stringstream in(tmux(std::string("capture-pane -p -t 0") + (withHistory ? " -S -" : "")));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::vector<std::string> TmuxSession::captureWithAttributes() {
  std::stringstream in(tmux("capture-pane -e -p -t 0"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::vector<std::string> TmuxSession::captureLineDrawing() {
  // tmux marks the line-drawing cells with shift out (14) and shift in (15); the shift lasts
  // across rows. Other escape sequences (colours) are left out.
  std::vector<std::string> rows;
  // Declared outside the row loop so that a shift left open at the end of one row still applies to
  // the next.
  bool shifted = false;
  for (const std::string& raw : captureWithAttributes()) {
    std::string row;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '\x0e' || c == '\x0f') {
        shifted = c == '\x0e';
      } else if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
        // Skips to the final byte of the sequence, which lies in 0x40 to 0x7e. For ESC [ 3 1 m, i
        // moves to the 3, stops on the m, and the outer loop steps past it.
        i += 2;
        while (i < raw.size() && !(raw[i] >= 0x40 && raw[i] <= 0x7e)) ++i;
      } else {
        row += shifted ? lineDrawingGlyph(c) : std::string(1, c);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

void TmuxSession::recordOutput(const std::string& path) {
  // Quoted twice because two shells read it: the inner quotes protect the path in the shell tmux
  // starts for cat, the outer ones keep the whole command a single argument here.
  tmux("pipe-pane -O -t 0 " + shellQuoted("cat > " + shellQuoted(path)));
}

std::pair<int, int> TmuxSession::cursor() {
  const std::string out = tmux("display-message -p -t 0 '#{cursor_x},#{cursor_y}'");
  // Stays -1, -1 when tmux gives no position; real positions are column then row, counted from 0.
  int x = -1, y = -1;
  std::sscanf(out.c_str(), "%d,%d", &x, &y);
  return {x, y};
}

bool TmuxSession::cursorShown() {
  return tmux("display-message -p -t 0 '#{cursor_flag}'").rfind("1", 0) == 0;
}

// Matches within a single row, so text that wraps onto the next row is not found. The screen is
// polled about every 50 ms until the deadline.
bool TmuxSession::waitForText(const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& row : capture()) {
      if (row.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::running() {
  // Only an answer starting with 1 means the pane is dead; an empty answer counts as running.
  return tmux("display-message -p -t 0 '#{pane_dead}'").rfind("1", 0) != 0;
}

int TmuxSession::exitStatus() {
  // tmux may see the pane close a little before it collects the status.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    const std::string out =
        tmux("display-message -p -t 0 '#{pane_dead_signal},#{pane_dead_status}'");
    int signal = 0, status = 0;
    // A signal is reported the way shells do: "9," gives 137. For a normal exit such as ",3" the
    // first pattern fails on the comma and the second reads 3; a bare "," matches neither and is
    // asked again.
    if (std::sscanf(out.c_str(), "%d,", &signal) == 1 && signal > 0) return 128 + signal;
    if (std::sscanf(out.c_str(), ",%d", &status) == 1) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

int TmuxSession::panePid() {
  // Gives 0 when tmux returns no number.
  return std::atoi(tmux("display-message -p -t 0 '#{pane_pid}'").c_str());
}

void TmuxSession::resize(int width, int height) {
  tmux("resize-window -t 0 -x " + std::to_string(width) + " -y " + std::to_string(height));
}

}  // namespace qb::test
