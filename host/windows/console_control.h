// Ctrl+C, Ctrl+Break and the console window closing (or the user logging
// off) end the program as SIGINT does on Linux: exit 130 with a clean
// teardown. Windows calls the handler on a thread of its own; it asks the
// machine to halt and wakes whatever waits, and the normal unwinding removes
// unfinished output files. When the console closes, Windows ends the process
// once the handler returns, so the handler waits for main to finish first.
#pragma once

#include <functional>

namespace host {

// Call first in main.
void StartConsoleControl();

// The exit code asked for by a console event that has arrived (130), or 0.
int PendingConsoleExit();

// A Win32 event (a HANDLE) set once such a request has arrived, for waits
// outside the machine (the device menu's).
void* ConsoleExitEvent();

// Runs on the handler's thread after the request has been recorded and the
// machine asked to halt (for example to wake the window).
void OnConsoleExit(std::function<void(int exit_code)> callback);

// Call as main returns: a close of the console waiting on the teardown may
// let Windows end the process now.
void ConsoleControlDone();

}  // namespace host
