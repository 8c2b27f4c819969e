// A screen test's run: the harness, and the screens its key script captured. Each {Dump} in the
// keys keeps a copy of the screen as it was while the program waited for the next key, so a
// test can look at every screen a run went through.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace qb::test {

struct ScreenRun {
  Harness h;
  std::vector<Screen> snapshots;

  ScreenRun() {
    h.keys.setDumpAction([this] { snapshots.push_back(h.screen); });
  }
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  // The live screen, or snapshot k.
  const Screen& screen(int k) const { return k < 0 ? h.screen : snapshots.at(k); }
  // Columns of a row of the shown page as code page 437 bytes.
  std::string shown(int row, int column, int width, int k = -1) const {
    std::string out;
    for (int c = column; c < column + width; ++c) {
      out += static_cast<char>(screen(k).shownCell(row, c).ch);
    }
    return out;
  }
  bool dataError(int k = -1) const { return shown(25, 29, 28, k) == kDataErrorNotice; }
  void expectCursor(int row, int column, int k = -1) const {
    EXPECT_EQ(screen(k).cursorRow, row);
    EXPECT_EQ(screen(k).cursorColumn, column);
  }
};

}  // namespace qb::test
