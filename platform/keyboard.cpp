// Keys as the program reads them. A bound function key is expanded into its text here, one
// key per read, so every screen sees "1" then Enter exactly as if they had been typed.
#include <algorithm>

#include "platform/failure.h"
#include "platform/platform.h"

namespace qb {
namespace {

int functionKeyNumber(const Key& key) {
  if (!key.extended) return 0;
  const int n = static_cast<int>(key.ext) - static_cast<int>(ExtKey::F1) + 1;
  return n >= 1 && n <= 10 ? n : 0;
}

void checkFunctionKey(int n) {
  if (n < 1 || n > 10) throw Failure(code::IllegalFunctionCall);
}

}  // namespace

Key Keyboard::read() {
  while (pending_.empty()) {
    const Key key = source_.waitKey();
    const int n = functionKeyNumber(key);
    if (n == 0 || bindings_[n - 1].empty()) return key;
    pending_ = bindings_[n - 1];
  }
  const auto c = static_cast<uint8_t>(pending_.front());
  pending_.erase(0, 1);
  return Key::byte(c);
}

void Keyboard::bind(int functionKey, const std::string& text) {
  checkFunctionKey(functionKey);
  bindings_[functionKey - 1] = text;
}

void Keyboard::unbindAll() {
  for (auto& b : bindings_) b.clear();
  pending_.clear();
}

bool Keyboard::isBound(int functionKey) const {
  checkFunctionKey(functionKey);
  return !bindings_[functionKey - 1].empty();
}

std::string Keyboard::lineEntry(Screen& screen, uint8_t attr) {
  // The line runs on over following rows and ends with the page; the cursor shows while a line
  // is typed, as it does for any line input.
  const bool wasVisible = screen.cursorVisible;
  screen.cursorVisible = true;
  const int start = (screen.cursorRow - 1) * kColumns + (screen.cursorColumn - 1);
  const int capacity = kRows * kColumns - start;
  auto cellAt = [&](int index, int& row, int& column) {
    index = std::min(index, kRows * kColumns - 1);
    row = index / kColumns + 1;
    column = index % kColumns + 1;
  };
  std::string line;
  for (;;) {
    const Key key = read();
    if (key.extended) continue;
    if (key.code == kEnter) break;
    int row = 0, column = 0;
    if (key.code == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      cellAt(start + static_cast<int>(line.size()), row, column);
      screen.put(row, column, ' ', attr);
    } else {
      if (key.code < 32 || key.code == 127 || static_cast<int>(line.size()) >= capacity) continue;
      cellAt(start + static_cast<int>(line.size()), row, column);
      screen.put(row, column, key.code, attr);
      line += static_cast<char>(key.code);
    }
    cellAt(start + static_cast<int>(line.size()), screen.cursorRow, screen.cursorColumn);
  }
  screen.cursorVisible = wasVisible;
  return line;
}

}  // namespace qb
