// The show in an SDL2 window on the real-time clock. The main thread owns the
// window, its events and the presents; the show runs on a thread of its own.
#pragma once

#include "host/program/options.h"
#include "host/program/session.h"
#include "machine/board.h"

namespace host {

// Returns the exit code. When no display can be had, says so in one line and
// returns kExitFailure without starting the show. The show's real clock
// waits on `host_clock` (null: the machine's own, a condition variable).
int RunInWindow(const Options& options, Session& session, machine::HostClock* host_clock = nullptr);

// Wakes the window's main loop, if a window is running, so that it looks at
// once at a halt the machine has been asked for. Any thread.
void WakeWindow();

}  // namespace host
