// Bringing the program up, the title page, the data-drive screen and the way out. Start-up runs
// again from its first step when the failure handler restarts the program, so everything it
// sets is set afresh here rather than left to the Session's initial values.
#include "shell/startup.h"

#include <string>
#include <string_view>
#include <utility>

#include "foundation/files/data_drive.h"
#include "foundation/files/pending_save.h"
#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/kit/glyphs.h"
#include "foundation/files/records.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/files/textfile.h"
#include "shell/accounts.h"

namespace qb {
namespace {

// The pillars stand on columns 11-17 and 64-70, between a band at the top and one at the
// bottom of the screen; the texts are centred in the hall between them.
constexpr int kPillarColumns[] = {11, 17, 64, 70};
constexpr int kUpperBandRow = 1, kLowerBandRow = 21, kPillarTop = 4, kPillarBottom = 20;

// Centred on the middle of the hall between the pillars (columns 18-63).
constexpr ScreenText inHall(int row, std::string_view text) {
  return {row, 18 + (46 - static_cast<int>(text.size())) / 2, text};
}

constexpr ScreenText kTitleTexts[] = {
    {5, 33, "Quillbay-5.15"},
    {7, 28, "Personal Finance Manager"},
    inHall(11, "You may copy this program and give it away"),
    inHall(12, "freely, as long as every copy is complete,"),
    inHall(13, "unchanged and carries this notice."),
    inHall(15, "It is provided as it is, without warranty"),
    inHall(16, "of any kind."),
    {25, 27, " Press any key to continue ", ColorRole::Reversed},
};

// Data-drive screen.
constexpr std::string_view kDrivePrompt = "Enter new data disk drive: [";
constexpr std::string_view kDrivePromptEnd = ":]";
constexpr int kDrivePromptRow = 8, kDrivePromptColumn = 29;
constexpr int kDriveNumbers[] = {1, 8, 57, 57};
const Form kDriveForm = formFromNumbers<kDriveNumbers>();
// Start-up accepts a configured drive that occurs within these characters.
constexpr std::string_view kStartUpDrives = "A:B:C:D:";
constexpr std::string_view kDriveLabel = "Data Drive is ";

// Exit screen.
constexpr ScreenText kExitTexts[] = {
    {11, 29, "Quillbay-5 Exit Routine", ColorRole::Alert},
    {12, 29, "Enter Y to return to DOS [ ]", ColorRole::Alert},
};
constexpr int kExitConfirmNumbers[] = {1, 12, 55, 55};
const Form kExitConfirmForm = formFromNumbers<kExitConfirmNumbers>();

// A full-width band edge; `tee` (when not 0) marks where the pillars meet it.
std::string band(char left, char right, char tee) {
  std::string row = std::string(1, left) + std::string(78, glyph::kDoubleHorizontal) + right;
  if (tee != 0) {
    for (int column : kPillarColumns) row[column - 1] = tee;
  }
  return row;
}

void drawTitlePicture(Session& s) {
  using namespace glyph;
  const std::string inside =
      std::string(1, kDoubleVertical) + std::string(78, ' ') + kDoubleVertical;
  writeAt(s, kUpperBandRow, 1, band(kDoubleTopLeft, kDoubleTopRight, 0));
  writeAt(s, kUpperBandRow + 1, 1, inside);
  writeAt(s, kUpperBandRow + 2, 1, band(kDoubleBottomLeft, kDoubleBottomRight, kDoubleTeeDown));
  for (int row = kPillarTop; row <= kPillarBottom; ++row) {
    for (int column : kPillarColumns) writeAt(s, row, column, std::string(1, kSingleVertical));
  }
  writeAt(s, kLowerBandRow, 1, band(kDoubleTopLeft, kDoubleTopRight, kDoubleTeeUp));
  writeAt(s, kLowerBandRow + 1, 1, inside);
  writeAt(s, kLowerBandRow + 2, 1, band(kDoubleBottomLeft, kDoubleBottomRight, 0));
}

}  // namespace

Next startUp(Session& s) {
  Screen& scr = s.platform.screen;
  scr.writePage = 0;
  scr.shownPage = 0;
  s.report.lineEnd = "\r";
  // colorDisplay comes from the front end and stays as it is (the title's Z key may clear it).
  s.screen.colors = Colors{};
  s.report.range = ReportRange{};
  useTextColors(s);
  clearScreen(s);

  s.shell.freshStart = false;
  s.shell.startAccount = "1";
  runStep(s, Location::ReadConfig, [&] { readConfigFile(s); });
  const bool chained = runStep(s, Location::ReadChain, [&] { readChainFile(s); });

  if (isStartUpDataDrive(s.files.dataDrive)) {
    s.screen.dataDriveLabel = kDriveLabel;
  } else {
    s.files.dataDrive.clear();
  }
  // A program turned away from its drive leaves CHAIN.qw for the next start.
  if (std::string notice = holdDataDriveAtStartUp(s); !notice.empty())
    s.shell.startUpNotice = std::move(notice);
  // Before any data file is read: a save that was cut short is written whole.
  runStep(s, Location::CompletePendingSave, [&] { completePendingSave(s.files); });
  if (chained) {
    runStep(s, Location::DeleteChain,
            [&] { s.platform.storage.remove(std::string(kChainFileName)); });
  }

  runStep(s, Location::SelectStartAccount,
          [&] { activateAccount(s.files, integerFromText(s.shell.startAccount)); });
  loadOwnerAndAccountNames(s);

  useTextColors(s);
  setBorder(s, s.screen.colors.borderColor);
  if (s.shell.freshStart) showTitleScreen(s);
  return Next::MainMenu;
}

bool isStartUpDataDrive(const std::string& dataDrive) {
  return !dataDrive.empty() && kStartUpDrives.find(dataDrive) != std::string::npos;
}

void showTitleScreen(Session& s) {
  Screen& scr = s.platform.screen;
  if (s.screen.colorDisplay) scr.writePage = 1;
  useTextColors(s);
  clearScreen(s);
  showCursor(s, false);

  drawTitlePicture(s);
  drawTexts(s, kTitleTexts);

  if (s.screen.colorDisplay) scr.shownPage = scr.writePage;
  const Key key = s.platform.keyboard.read();
  // An extended key starts with NUL, which is never "Z".
  if (!key.extended && upperFirst(std::string(1, static_cast<char>(key.code))) == "Z") {
    s.screen.colorDisplay = false;
  }
}

Next changeDataDrive(Session& s) {
  s.screen.titleName = s.shell.ownerName;
  s.screen.dueBillsMessage.clear();
  drawFrame(s);
  const char shown = s.files.dataDrive.empty() ? ' ' : s.files.dataDrive[0];
  writeAt(s, kDrivePromptRow, kDrivePromptColumn,
          std::string(kDrivePrompt) + shown + std::string(kDrivePromptEnd));

  for (;;) {
    const EditEnd end = editForm(s, kDriveForm);
    const std::string& choice = s.editor.fieldValue[1];
    if (endedWithEsc(end, s.editor.fieldValue)) return Next::MainMenu;
    if (choice.empty() || choice == " ") continue;
    const char letter = upperFirst(choice)[0];
    if (letter < 'A' || letter > 'F') continue;
    if (runStep(s, Location::HoldDataDrive,
                [&] { changeDataDriveTo(s, std::string(1, letter) + ":"); })) {
      runStep(s, Location::CompletePendingSave, [&] { completePendingSave(s.files); });
    }
    s.screen.dataDriveLabel = kDriveLabel;
    loadOwnerAndAccountNames(s);
    return Next::MainMenu;
  }
}

Next exitRoutine(Session& s) {
  useAlertColors(s);
  clearScreen(s);
  drawTexts(s, kExitTexts);
  useAlertColors(s);  // the answer is typed in the colours of the screen
  editForm(s, kExitConfirmForm);
  const std::string& answer = s.editor.fieldValue[1];
  if (answer != "Y" && answer != "y") return Next::MainMenu;

  closeAllOutputs(s, Location::ExitCloseFiles);
  Screen& scr = s.platform.screen;
  scr.writePage = 0;
  scr.shownPage = 0;
  useTextColors(s);
  clearScreen(s);
  return Next::Quit;
}

}  // namespace qb
