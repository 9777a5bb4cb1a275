// SIGINT, SIGTERM and SIGHUP end the program at once with a clean teardown
// (exit 130, 143 and 129); one the program was started with ignored (nohup)
// stays ignored. They are blocked in every thread and taken by one watcher thread,
// so nothing runs inside a signal handler: the watcher asks the machine to
// halt, wakes whatever waits, and the normal unwinding restores the terminal,
// closes devices and removes unfinished output files.
#pragma once

#include <functional>

namespace host {

// Call first in main, before any other thread exists (SDL's and the audio
// library's threads inherit the blocked mask).
void StartSignalWatcher();

// The exit code asked for by a signal that has arrived (130, 143, 129), or 0.
int PendingSignalExit();

// Readable once a signal has arrived: for poll() in code that blocks on
// input outside the machine (the device menu).
int SignalWakeFd();

// Runs on the watcher thread after a signal has been recorded and the
// machine asked to halt (for example to post a quit event to the window).
void OnSignal(std::function<void(int exit_code)> callback);

}  // namespace host
