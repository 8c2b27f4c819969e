// The display model. Coordinates outside the page are an illegal function call (5), as they
// are for the display routines the program was written against; text is cut at column 80.
#include "platform/failure.h"
#include "platform/platform.h"

namespace qb {
namespace {

void checkPosition(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw Failure(code::IllegalFunctionCall);
  }
}

void checkPage(int page) {
  if (page < 0 || page > 1) throw Failure(code::IllegalFunctionCall);
}

}  // namespace

void Screen::put(int row, int column, uint8_t ch, uint8_t attr) {
  checkPosition(row, column);
  checkPage(writePage);
  pages[writePage][row - 1][column - 1] = Cell{ch, attr};
}

void Screen::text(int row, int column, const std::string& cp437, uint8_t attr) {
  checkPosition(row, column);
  checkPage(writePage);
  auto& line = pages[writePage][row - 1];
  for (size_t i = 0; i < cp437.size() && column + static_cast<int>(i) <= kColumns; ++i) {
    line[column - 1 + i] = Cell{static_cast<uint8_t>(cp437[i]), attr};
  }
}

Cell Screen::cell(int page, int row, int column) const {
  checkPage(page);
  checkPosition(row, column);
  return pages[page][row - 1][column - 1];
}

void Screen::clearPage(int page, uint8_t attr) {
  checkPage(page);
  for (auto& line : pages[page]) line.fill(Cell{' ', attr});
}

}  // namespace qb
