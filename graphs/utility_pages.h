// What the utilities of the graphing menu (export, import, check) share on the screen: the
// exchange room's lines (UTF-8, of any length) as screen lines, shown a page at a time; a
// message and a key; a progress line; and the step that runs the exchange room's work as a step
// of the failure handler, so that a file operation that fails shows the handler's message and
// a refusal of the tool (a statement that cannot be imported, a drive held by another program)
// shows its own line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session.h"
#include "foundation/values/locations.h"

namespace qb {

// Lines of the exchange room in code page 437, each cut into pieces of the frame's width (the
// pieces after the first indented), so that nothing of a line is lost.
std::vector<std::string> screenLines(const std::vector<std::string>& utf8Lines);

enum class PagesEnd { Esc, Yes };

// `lines` (screen lines) under `heading`, a page at a time: PgDn or Enter the next page, PgUp
// the one before, Esc (or Home) leaves. With `asksYes`, Y (either case) on any page ends it
// with Yes and the prompt says so.
PagesEnd showPages(Session& s, std::string_view heading, const std::vector<std::string>& lines,
                   bool asksYes);

// The frame with `heading`, the message (UTF-8, cut into lines) and "Press any key."; waits.
void showMessage(Session& s, std::string_view heading, const std::string& message);

// Writes `text` (UTF-8) on `row` inside the frame, blanking the rest of the row.
void showProgress(Session& s, int row, std::string_view text);

// Runs `step` as the failure handler's step at `where`. A ToolError that comes of a file
// operation is raised again as that operation's Failure for the handler; any other ToolError,
// and a drive that cannot be held (DataDriveHeld), is shown with showMessage. True when the
// step completed.
bool runExchangeStep(Session& s, Location where, std::string_view heading,
                     const std::function<void()>& step);

}  // namespace qb
