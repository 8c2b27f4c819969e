// The shared pieces of the utilities' screens. A page holds kPageRows lines from row 5; the
// prompt stands on row 22 with its one-cell answer field before it, as the charts' pages.
#include "graphs/utility_pages.h"

#include <algorithm>

#include "foundation/failure/error_handler.h"
#include "foundation/files/data_drive.h"
#include "foundation/files/tool_error.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "platform/failure.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

// Rows 6 to 20 hold a page's lines, leaving row 21 for the page count and row 22 for the prompt; a
// larger kPageRows would write over them.
constexpr int kHeadingRow = 4, kFirstRow = 6, kPageRows = 15;
constexpr int kPromptRow = 22, kPageOfRow = 21;
constexpr size_t kWidth = 77;  // columns 2-78
constexpr std::string_view kIndent = "    ";
constexpr ScreenText kNextPrompt{kPromptRow, 2, "PgDn next page, PgUp previous page, Esc for menu"};
constexpr ScreenText kLastPrompt{kPromptRow, 2, "Done. PgUp previous page, Esc for menu"};
constexpr ScreenText kYesPrompt{kPromptRow, 2,
                                "Y to go ahead, PgDn/PgUp pages, Esc to leave with nothing done"};
// One field, then its row, first and last column: a single cell in column 1, left of the prompt
// that starts in column 2.
constexpr int kPromptNumbers[] = {1, kPromptRow, 1, 1};
const Form kPromptForm = formFromNumbers<kPromptNumbers>();
constexpr int kMessageRow = 8;
constexpr std::string_view kPressAnyKey = "Press any key.";

void drawHeading(Session& s, std::string_view heading) {
  drawFrame(s);
  drawText(s, ScreenText{kHeadingRow, 2, heading, ColorRole::Frame});
}

std::string pageOf(size_t page, size_t pages) {
  return "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
}

}  // namespace

std::vector<std::string> screenLines(const std::vector<std::string>& utf8Lines) {
  std::vector<std::string> lines;
  for (const std::string& utf8 : utf8Lines) {
    // Converted before measuring: code page 437 has one byte per character, so the sizes below
    // count screen cells.
    std::string rest = transliterateToCp437(utf8);
    std::string_view indent;
    // Cut at the last blank that fits, or at the width where a word is longer than that.
    while (indent.size() + rest.size() > kWidth) {
      const size_t room = kWidth - indent.size();
      // The search includes index `room`, so a piece that fills the row exactly before a blank
      // stays whole. A blank at 0 would give an empty piece; cutting at the width instead keeps
      // `cut` above 0, so the loop ends.
      size_t cut = rest.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = room;
      lines.push_back(std::string(indent) + rest.substr(0, cut));
      rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
      indent = kIndent;
    }
    lines.push_back(std::string(indent) + rest);
  }
  return lines;
}

PagesEnd showPages(Session& s, std::string_view heading, const std::vector<std::string>& lines,
                   bool asksYes) {
  // Rounds up: 31 lines give (31 + 14) / 15 = 3 pages. No lines still give one page, so the prompt
  // has a page to stand on.
  const size_t pages = std::max<size_t>(1, (lines.size() + kPageRows - 1) / kPageRows);
  size_t page = 0;
  for (;;) {
    drawHeading(s, heading);
    for (size_t i = 0; i < kPageRows && page * kPageRows + i < lines.size(); ++i) {
      writeAt(s, kFirstRow + static_cast<int>(i), 2, lines[page * kPageRows + i]);
    }
    writeAt(s, kPageOfRow, 2, pageOf(page, pages));
    drawText(s, asksYes ? kYesPrompt : page + 1 < pages ? kNextPrompt : kLastPrompt);
    editForm(s, kPromptForm);
    const std::string& answer = s.editor.fieldValue[1];
    if (answer == kEscMarker || answer == kHomeMarker) return PagesEnd::Esc;
    if (asksYes && (answer == "Y" || answer == "y")) return PagesEnd::Yes;
    // Whatever was not handled above pages forward, Enter or a stray letter included; at either
    // end the same page is drawn again.
    if (answer == kPgUpMarker) {
      if (page > 0) --page;
    } else if (page + 1 < pages) {
      ++page;
    }
  }
}

void showMessage(Session& s, std::string_view heading, const std::string& message) {
  drawHeading(s, heading);
  const std::vector<std::string> lines = screenLines({message});
  int row = kMessageRow;
  for (const std::string& line : lines) {
    // At most 13 lines fit, rows 8 to 20; the rest are dropped so that the key prompt lands no
    // lower than row 22.
    if (row > kPromptRow - 2) break;
    writeAt(s, row++, 2, line);
  }
  drawText(s, ScreenText{row + 1, 2, kPressAnyKey, ColorRole::Highlight});
  showCursor(s, false);
  s.platform.keyboard.read();
}

void showProgress(Session& s, int row, std::string_view text) {
  std::string line = transliterateToCp437(text).substr(0, kWidth);
  line.resize(kWidth, ' ');
  writeAt(s, row, 2, line);
}

bool runExchangeStep(Session& s, Location where, std::string_view heading,
                     const std::function<void()>& step) {
  std::string refusal;
  const bool done = runStep(s, where, [&] {
    // A step can be run again after a failure, and a refusal from an earlier attempt must not
    // outlive a later success.
    refusal.clear();
    try {
      step();
    } catch (const ToolError& e) {
      if (e.failureCode != 0) throw failureAt(e.failureCode, where);
      refusal = e.what();
    } catch (const DataDriveHeld& e) {
      refusal = e.what();
    }
  });
  // Tested before `done`, because a caught refusal ends the lambda normally and runStep can then
  // report the step as completed.
  if (!refusal.empty()) {
    showMessage(s, heading, refusal);
    return false;
  }
  return done;
}

}  // namespace qb
