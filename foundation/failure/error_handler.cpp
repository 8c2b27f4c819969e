// The failure handler. Every failure of the run comes here with its code and the step that
// failed; the table below decides what the user reads and where the program goes on. The
// handler's own screen uses no files, so handling a failure cannot fail in turn.
//
// Two refinements over a plain "retry for ever": Esc at a retrying message gives the step up
// and continues with the main menu (a drive that is never made ready would otherwise hold the
// user on the message for ever; its data drive becomes the current drive first), and the
// failure test of the main menu, which would raise the same code again at every retry,
// continues with the main menu instead.
#include "foundation/failure/error_handler.h"

#include <array>
#include <string_view>

#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

enum class Also { Nothing, CloseAllFiles, EmptyDataDrive };

struct MessageRow {
  int code;
  std::string_view message;
  Also also;
  Continuation next;
};

constexpr std::array<MessageRow, 17> kMessages{{
    {61, "DISK FULL", Also::Nothing, Continuation::MainMenu},
    {63, "INVALID FILE DATA, RETRY", Also::Nothing, Continuation::MainMenu},
    {70, "WRITE PROTECTED DISK", Also::Nothing, Continuation::MainMenu},
    {71, "DRIVE DOOR OPEN", Also::Nothing, Continuation::Retry},
    {7, "OUT OF MEMORY, CAN'T SORT", Also::Nothing, Continuation::MainMenu},
    {14, "OUT OF MEMORY, CAN'T SORT", Also::Nothing, Continuation::MainMenu},
    {54, "FILE ERROR CORRECTED", Also::CloseAllFiles, Continuation::MainMenu},
    {24, "PRINTER ERROR", Also::Nothing, Continuation::MainMenu},
    {25, "PRINTER ERROR", Also::Nothing, Continuation::MainMenu},
    {27, "OUT OF PAPER, FIX &", Also::Nothing, Continuation::Retry},
    {57, "TOO MANY FILES,BAD PATH,I/O", Also::EmptyDataDrive, Continuation::MainMenu},
    {67, "TOO MANY FILES,BAD PATH,I/O", Also::EmptyDataDrive, Continuation::MainMenu},
    {52, "BAD PATH/FILE NAME", Also::Nothing, Continuation::MainMenu},
    {64, "BAD PATH/FILE NAME", Also::Nothing, Continuation::MainMenu},
    {75, "BAD PATH/FILE NAME", Also::Nothing, Continuation::MainMenu},
    {76, "BAD PATH/FILE NAME", Also::Nothing, Continuation::MainMenu},
    {68, "WRONG PRINTER SELECTED", Also::Nothing, Continuation::MainMenu},
}};

constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE";
constexpr int kPressAnyKeyRow = 11, kPressAnyKeyColumn = 30;
constexpr int kMessageRow = 9, kMessageColumn = 30;
constexpr std::string_view kGenericTemplate = "Error ##  has occurred in line #####";
constexpr int kGenericColumn = 25;
constexpr std::string_view kProgramNotFound = "Program not found";
constexpr int kProgramNotFoundColumn = 32;
// An inaudible tone, sounded twice: a pause of about 3.3 seconds.
constexpr int kPauseFrequency = 30000, kPauseTicks = 30;

const MessageRow* messageFor(int errorCode) {
  for (const MessageRow& row : kMessages) {
    if (row.code == errorCode) return &row;
  }
  return nullptr;
}

// The handler draws on the page the user is looking at, in the text colours (falling back to
// grey on black should those be unusable).
void prepareScreen(Session& s) {
  Screen& scr = s.platform.screen;
  scr.writePage = scr.shownPage;
  try {
    useTextColors(s);
  } catch (const Failure&) {
    s.screen.currentAttr = 7;
  }
  clearScreen(s);
}

Continuation programNotFound(Session& s) {
  prepareScreen(s);
  writeAt(s, kMessageRow, kProgramNotFoundColumn, kProgramNotFound);
  showCursor(s, false);
  s.platform.speaker.tone(kPauseFrequency, kPauseTicks);
  s.platform.speaker.tone(kPauseFrequency, kPauseTicks);
  return Continuation::Restart;
}

void closeAllFiles(Session& s) {
  try {
    closeDataFiles(s.files);  // forgets both files even when closing fails
  } catch (const Failure&) {
  }
}

}  // namespace

Continuation handleError(Session& s, int errorCode, Location errorLocation) {
  if (errorCode == code::FileNotFound) {
    switch (errorLocation) {
      case Location::StartGraphingProgram:
        return programNotFound(s);
      case Location::ReadChain:
        s.shell.freshStart = true;
        return Continuation::NextStep;
      default:
        // config.qw, account.qw and every other step simply go on.
        return Continuation::NextStep;
    }
  }
  if (errorCode == code::InputPastEnd) return Continuation::NextStep;

  prepareScreen(s);
  writeAt(s, kPressAnyKeyRow, kPressAnyKeyColumn, kPressAnyKey);

  const MessageRow* row = messageFor(errorCode);
  std::string_view slot;
  Continuation next = Continuation::MainMenu;
  if (row) {
    slot = row->message;
    next = row->next;
    if (row->also == Also::CloseAllFiles) closeAllFiles(s);
    if (row->also == Also::EmptyDataDrive) s.files.dataDrive.clear();
  } else {
    writeAt(s, kMessageRow, kGenericColumn,
            formatTemplate(kGenericTemplate, {errorCode, static_cast<int>(errorLocation)}));
  }

  showCursor(s, false);
  writeAt(s, kMessageRow, kMessageColumn, slot);
  const Key key = s.platform.keyboard.read();

  if (next != Continuation::Retry) return next;
  // Raised by the failure test itself: trying it again would only raise it again.
  if (errorLocation == Location::MainMenuFailureTest) return Continuation::MainMenu;
  if (!key.extended && key.code == kEsc) {
    if (errorCode == code::DiskNotReady) s.files.dataDrive.clear();
    return Continuation::MainMenu;
  }
  return Continuation::Retry;
}

bool runStep(Session& s, Location where, const std::function<void()>& step) {
  for (;;) {
    Continuation next;
    try {
      step();
      return true;
    } catch (const Failure& failure) {
      const Location location = where != Location::Unknown ? where : locationOf(failure);
      next = handleError(s, failure.code, location);
    }
    switch (next) {
      case Continuation::NextStep:
        return false;
      case Continuation::Retry:
        break;
      case Continuation::MainMenu:
        throw Unwind{Next::MainMenu};
      case Continuation::Restart:
        throw Unwind{Next::Restart};
    }
  }
}

Next handleEscapedFailure(Session& s, const Failure& failure) {
  return handleError(s, failure.code, locationOf(failure)) == Continuation::Restart
             ? Next::Restart
             : Next::MainMenu;
}

}  // namespace qb
