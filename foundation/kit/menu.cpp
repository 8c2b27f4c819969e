// The menu page and the choice rule.
#include "foundation/kit/menu.h"

#include "foundation/kit/form.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"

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

// One field on row 22, column 29 only: the blank between the brackets of the prompt, which starts
// at column 28. Moving the prompt means changing these numbers too.
constexpr int kMenuChoiceNumbers[] = {1, 22, 29, 29};
const Form kMenuChoiceForm = formFromNumbers<kMenuChoiceNumbers>();

// Notice for choices whose screens the program does not have yet.
constexpr std::string_view kNotAvailable = "This choice is not available yet. Press any key.";
constexpr int kNotAvailableRow = 12;

}  // namespace

// Leaves the choice in s.editor.fieldValue[1], where dispatchChoice picks it up, so this has to
// run first.
void runMenu(Session& s, const MenuPage& page, std::span<const std::string_view> texts) {
  Screen& scr = s.platform.screen;
  scr.clearPage(scr.shownPage, s.screen.currentAttr);
  if (s.screen.colorDisplay) scr.writePage = s.screen.pageToggle;

  bindMenuKeys(s);
  drawFrame(s);

  if (page.announcesDueBills) {
    useAlertColors(s);
    writeAt(s, kDueBillsRow, kTextColumn, s.screen.dueBillsMessage);
    useTextColors(s);
  }
  writeAt(s, kTitleRow, kTextColumn, page.title);
  writeAt(s, kSubtitleRow, kTextColumn, page.subtitle);
  // Texts past the ninth are not drawn; the items take rows 10 to 18 at most.
  for (int i = 0; i < kMaxItems && i < static_cast<int>(texts.size()); ++i) {
    writeAt(s, kFirstItemRow + i, kTextColumn, texts[static_cast<size_t>(i)]);
  }
  writeAt(s, kPromptRow, kPromptColumn, kPrompt);

  // The flip comes before the edit, since editing waits for the user. The toggle then names the
  // other page, 0 or 1, for the next menu.
  if (s.screen.colorDisplay) {
    scr.shownPage = scr.writePage;
    s.screen.pageToggle = 1 - s.screen.pageToggle;
  }
  editForm(s, kMenuChoiceForm);
}

int dispatchChoice(Session& s, std::string_view choices,
                   const std::function<void()>& beforeLookup) {
  for (;;) {
    // Runs again after each refused choice, not just once per menu.
    if (beforeLookup) beforeLookup();
    const std::string& choice = s.editor.fieldValue[1];
    // An empty field is refused here, before its first character is looked at.
    if (choice.size() == 1) {
      const size_t position = choices.find(choice[0]);
      // chooseFromMenu uses this position as its row index, which works because it adds a key for
      // every row, even one without text.
      if (position != std::string::npos) return static_cast<int>(position);
    }
    bindMenuKeys(s);
    reEditField(s, 1);
  }
}

Next choiceNotAvailable(Session& s, Next back) {
  drawFrame(s);
  // Centres the notice: on 80 columns its 48 characters start at column 17.
  writeAt(s, kNotAvailableRow, (kColumns - static_cast<int>(kNotAvailable.size())) / 2 + 1,
          kNotAvailable);
  showCursor(s, false);
  // Any key will do; what it was is dropped.
  s.platform.keyboard.read();
  return back;
}

}  // namespace qb
