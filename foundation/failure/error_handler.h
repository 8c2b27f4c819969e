// The one failure handler of the run. A failing step raises qb::Failure; the step's wrapper
// (runStep) hands the code and the step's location to handleError, which shows the message
// and says how the program goes on. Retry and next step are resolved right at the step;
// main menu and restart unwind to the dispatch loop as qb::Unwind.
#pragma once

#include <functional>

#include "foundation/values/locations.h"
#include "foundation/kit/navigation.h"
#include "foundation/session.h"

namespace qb {

enum class Continuation { NextStep, Retry, MainMenu, Restart };

// Shows what the failure means (or nothing, for the quiet ones), waits for a key where a
// message is shown and returns where the program continues. Never raises a Failure itself
// (a key script running out still ends the run through EndOfInput).
Continuation handleError(Session& s, int errorCode, Location errorLocation);

// Runs one step. True when it completed, false when it failed and the handler chose to go on
// with the next step. A retry runs the step again (once per key press at the message); main
// menu and restart leave as Unwind{Next::MainMenu} / Unwind{Next::Restart}.
bool runStep(Session& s, Location where, const std::function<void()>& step);

// For the dispatch loop: a failure that escaped every step. It is handled with its own
// location; the program continues with the main menu, or with a restart when the handler
// asks for one.
Next handleEscapedFailure(Session& s, const Failure& failure);

}  // namespace qb
