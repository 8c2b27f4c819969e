// Start-up, the title screen, the data-drive screen and the exit screen.
#pragma once

#include <string>

#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

// The start-up sequence: display, defaults, config.qw, CHAIN.qw, data drive, start account,
// names. Returns the main menu; on a fresh start the title screen is shown first.
// s.screen.colorDisplay is set by the front end before the first call and kept.
Next startUp(Session& s);
// Whether start-up keeps `dataDrive` as read from config.qw or CHAIN.qw; when it does not, the
// data drive is the current directory.
bool isStartUpDataDrive(const std::string& dataDrive);
// The title page; Z as the key clears colorDisplay for the rest of the run.
void showTitleScreen(Session& s);
// Main-menu choice 5.
Next changeDataDrive(Session& s);
// Main-menu choice 6 and Esc: Next::Quit when the user answers Y, else the main menu.
Next exitRoutine(Session& s);

}  // namespace qb
