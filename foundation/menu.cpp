// The menu page. On a colour display a menu is drawn on the page not being shown and then
// flipped into view, so the user never watches it being built; a monochrome adapter has only
// one page and draws in place.
#include <string>
#include <string_view>

#include "foundation/layouts.h"
#include "foundation/screen.h"

namespace qb {
namespace {

constexpr int kTextColumn = 29;
constexpr int kTitleRow = 6;
constexpr int kSubtitleRow = 8;
constexpr int kFirstItemRow = 10;
constexpr int kMaxItems = 9;
constexpr int kDueBillsRow = 2;
constexpr int kPromptRow = 22;
constexpr int kPromptColumn = 28;
constexpr std::string_view kPrompt = "[ ] Make a selection, then press ENTER key";
// The checking-account menu is recognised by its second item; only it announces due bills.
constexpr std::string_view kPayItemStart = "2. Pay";

}  // namespace

void runMenu(Session& s, const std::string& title, const std::string& subtitle,
             const std::vector<std::string>& items) {
  Screen& scr = s.platform.screen;
  scr.clearPage(scr.shownPage, s.screen.currentAttr);
  if (s.screen.colorDisplay) scr.writePage = s.screen.pageToggle;

  bindMenuKeys(s);
  drawFrame(s);

  if (items.size() >= 2 && items[1].starts_with(kPayItemStart)) {
    useAlertColors(s);
    writeAt(s, kDueBillsRow, kTextColumn, s.screen.dueBillsMessage);
    useTextColors(s);
  }
  writeAt(s, kTitleRow, kTextColumn, title);
  writeAt(s, kSubtitleRow, kTextColumn, subtitle);
  for (int i = 0; i < kMaxItems && i < static_cast<int>(items.size()); ++i) {
    writeAt(s, kFirstItemRow + i, kTextColumn, items[i]);
  }
  writeAt(s, kPromptRow, kPromptColumn, kPrompt);

  if (s.screen.colorDisplay) {
    scr.shownPage = scr.writePage;
    s.screen.pageToggle = 1 - s.screen.pageToggle;
  }
  editForm(s, kMenuChoiceLayout);
}

}  // namespace qb
