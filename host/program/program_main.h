// The program as a command, the same on every platform: the options, the
// session, and the run on the virtual clock (headless, recording) or the
// platform's real-time one. A platform's main sets up what it must first
// (on the desktop: the standard streams and the signal watcher) and returns
// what this returns.
#pragma once

#include "host/program/platform.h"

namespace host {

// Returns the program's exit code (exit_codes.h).
int ProgramMain(int argc, char** argv, Platform& platform);

}  // namespace host
