// The names program. Its two variants differ only in their texts and the file they open; the
// file is opened once, when the program is entered, and every program returns to its menu.
//
// Add shows the number the next name will get and takes one name after another on the same
// screen until Esc (or the list is full). Change and Delete ask for a number first; a number
// past the last name says "NONEXISTENT" and asks again, number 0 or Esc leaves. Display pages
// through the list, 51 names to a page, starting again after the last.
//
// The one-field name forms end only with Enter or Esc: Home, PgUp and PgDn leave a marker
// character in the field, which would be stored as a name, so there they do what Esc does.
#include "utilities/names_program.h"

#include <string>
#include <string_view>

#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/lists.h"
#include "foundation/kit/menu.h"
#include "foundation/kit/screen.h"
#include "foundation/values/dates.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ the two variants
struct NamesVariant {
  NamesList list;
  bool ownerInTitle;  // the title line shows the owner's name, else the account's
  std::string_view menuTitle;
  std::string_view numberLabel;  // 17 characters
  std::string_view nameLabel;    // 14 characters
  std::string_view listTitle;
};

constexpr NamesVariant kVariants[] = {
    {NamesList::InvestmentAccounts, true, "INVESTMENT ACCOUNTS PROGRAM  ",
     "Account Number:  ", "Account Name: ", "INVESTMENT ACCOUNTS   "},
    {NamesList::PurchaseGroups, false, "PURCHASE GROUPS PROGRAM",
     "Purchase Group:  ", "Group Name:   ", "PURCHASE GROUPS       "},
};

const NamesVariant& variantFor(NamesList list) {
  for (const NamesVariant& v : kVariants)
    if (v.list == list) return v;
  return kVariants[0];
}

// ------------------------------------------------------------------ the menu
enum class NamesChoice { Back, Add, Change, Delete, Display };

constexpr std::string_view kNamesSubtitle = "   CHOOSE A FUNCTION";
constexpr MenuRow<NamesChoice> kNamesRows[] = {
    {kEscChoice, "", NamesChoice::Back},
    {'1', "1. Add new name", NamesChoice::Add},
    {'2', "2. Change name", NamesChoice::Change},
    {'3', "3. Delete name", NamesChoice::Delete},
    {'4', "4. Display names", NamesChoice::Display},
};

// ------------------------------------------------------------------ screen texts
// Add.
constexpr int kAddNumberRow = 9, kAddColumn = 25;
constexpr int kAddNameRow = 11;
constexpr std::string_view kEnter = "Enter ";
constexpr std::string_view kAddNameField = " [                    ]";
constexpr ScreenText kAddTexts[] = {
    {13, 25, "Press Esc to cancel,"},
    {14, 25, "Press Enter to save"},
};

// Change and Delete.
constexpr std::string_view kNumberField = "[  ]";
constexpr int kNumberRow = 9;
constexpr int kDeleteNumberColumn = 25, kChangeNumberColumn = 29;
constexpr ScreenText kNonexistent{9, 57, "NONEXISTENT"};
constexpr ScreenText kMessageBlanks[] = {
    {9, 57, "           "},
    {10, 1, "                                                                       "},
};
constexpr int kDeleteNameRow = 11, kDeleteNameColumn = 25;
constexpr int kDeleteQuestionRow = 15, kDeleteQuestionColumn = 25;
constexpr std::string_view kDeleteQuestionBefore = "[ ] Delete this ";
constexpr std::string_view kDeleteQuestionAfter = " (Y or N)";
constexpr int kChangeNameRow = 12, kChangeNameColumn = 20;
constexpr ScreenText kChangeHint{15, 20, "Enter new name or leave unchanged, then press ENTER"};

// Display.
constexpr int kListFirstRow = 6, kListLastRow = 22;
constexpr ScreenText kDisplayPrompt{23, 3, "Press PgDn for more, Esc to return to menu"};

// ------------------------------------------------------------------ the forms
constexpr int kNameAddNumbers[] = {1, 11, 47, 66};
const Form kNameAddForm = formFromNumbers<kNameAddNumbers>();
constexpr int kDeleteNumberNumbers[] = {1, 9, 49, 50};
const Form kDeleteNumberForm = formFromNumbers<kDeleteNumberNumbers>();
constexpr int kDeleteConfirmNumbers[] = {1, 15, 26, 26};
const Form kDeleteConfirmForm = formFromNumbers<kDeleteConfirmNumbers>();
constexpr int kChangeNumberNumbers[] = {1, 9, 53, 54};
const Form kChangeNumberForm = formFromNumbers<kChangeNumberNumbers>();
constexpr int kNewNameNumbers[] = {1, 12, 37, 56};
const Form kNewNameForm = formFromNumbers<kNewNameNumbers>();
constexpr int kPagerNumbers[] = {1, 23, 71, 71};
const Form kPagerForm = formFromNumbers<kPagerNumbers>();

std::string str(std::string_view v) { return std::string(v); }

// ------------------------------------------------------------------ the programs
void addNames(Session& s, const NamesVariant& v) {
  drawFrame(s);
  drawTexts(s, kAddTexts);
  for (;;) {
    writeAt(s, kAddNumberRow, kAddColumn,
            str(v.numberLabel) + numberOnItsOwn(nextNameNumber(s.files)));
    writeAt(s, kAddNameRow, kAddColumn, str(kEnter) + str(v.nameLabel) + str(kAddNameField));
    if (editForm(s, kNameAddForm) != EditEnd::Enter) return;
    bool added = false;
    runStep(s, Location::NamesAdd, [&] { added = addName(s.files, s.editor.fieldValue[1]); });
    if (!added) return;  // the list is full
  }
}

// Asks for the number of an existing name until one is typed; 0 when the user leaves instead.
// After "NONEXISTENT" Change offers a blank number field again, Delete the number as typed.
enum class AfterNonexistent { KeepNumber, BlankNumber };

int askNameRecord(Session& s, const NamesVariant& v, int column, const Form& form,
                  AfterNonexistent after) {
  const std::string prompt = str(kEnter) + str(v.numberLabel) + str(kNumberField);
  writeAt(s, kNumberRow, column, prompt);
  for (;;) {
    if (endedWithEsc(editForm(s, form), s.editor.fieldValue)) return 0;
    const int record = nameRecordFromText(s.editor.fieldValue[1]);
    if (record < kFirstNameRecord) return 0;
    if (holdsNameRecord(s.files, record)) return record;
    writeAt(s, kNonexistent);
    if (after == AfterNonexistent::BlankNumber) writeAt(s, kNumberRow, column, prompt);
  }
}

// The name in `record`, the NONEXISTENT message taken away.
std::string readNameAndClearMessage(Session& s, int record) {
  std::string name(kNameRecordSize, ' ');
  runStep(s, Location::NamesRead, [&] { name = readNameRecord(s.files, record); });
  drawTexts(s, kMessageBlanks);
  return name;
}

void deleteNames(Session& s, const NamesVariant& v) {
  drawFrame(s);
  const int record =
      askNameRecord(s, v, kDeleteNumberColumn, kDeleteNumberForm, AfterNonexistent::KeepNumber);
  if (record == 0) return;
  const std::string name = readNameAndClearMessage(s, record);
  writeAt(s, kDeleteNameRow, kDeleteNameColumn, str(v.nameLabel) + "  " + name);
  writeAt(s, kDeleteQuestionRow, kDeleteQuestionColumn,
          str(kDeleteQuestionBefore) + str(v.nameLabel) + str(kDeleteQuestionAfter));
  editForm(s, kDeleteConfirmForm);
  if (upperFirst(s.editor.fieldValue[1]) == "Y")
    runStep(s, Location::NamesDelete, [&] { deleteName(s.files, record); });
}

void changeNames(Session& s, const NamesVariant& v) {
  drawFrame(s);
  const int record =
      askNameRecord(s, v, kChangeNumberColumn, kChangeNumberForm, AfterNonexistent::BlankNumber);
  if (record == 0) return;
  const std::string name = readNameAndClearMessage(s, record);
  writeAt(s, kChangeNameRow, kChangeNameColumn, str(v.nameLabel) + "  [" + name + "]");
  writeAt(s, kChangeHint);
  if (editForm(s, kNewNameForm) != EditEnd::Enter) return;
  runStep(s, Location::NamesChange, [&] { changeName(s.files, record, s.editor.fieldValue[1]); });
}

void displayNames(Session& s, const NamesVariant& v) {
  drawFrame(s);
  for (;;) {
    runStep(s, Location::NamesDisplay, [&] {
      showNamesList(s, str(v.listTitle), kListFirstRow, kListLastRow, str(kDisplayPrompt.text));
    });
    writeAt(s, kDisplayPrompt);
    if (endedWithEsc(editForm(s, kPagerForm), s.editor.fieldValue)) return;
  }
}

}  // namespace

Next runNamesProgram(Session& s, NamesList list) {
  const NamesVariant& v = variantFor(list);
  runStep(s, Location::NamesOpenFiles, [&] { openNamesList(s.files, list); });
  s.screen.titleName = v.ownerInTitle ? s.shell.ownerName : s.shell.accountName;
  const MenuPage page{v.menuTitle, kNamesSubtitle};
  for (;;) {
    switch (chooseFromMenu(s, page, kNamesRows)) {
      case NamesChoice::Back:
        return Next::UtilitiesMenu;
      case NamesChoice::Add:
        addNames(s, v);
        break;
      case NamesChoice::Change:
        changeNames(s, v);
        break;
      case NamesChoice::Delete:
        deleteNames(s, v);
        break;
      case NamesChoice::Display:
        displayNames(s, v);
        break;
    }
  }
}

}  // namespace qb
