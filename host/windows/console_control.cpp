/*
 * Carries a console event from the handler's thread to the rest of the program through an exit
 * code, two events and a list of callbacks. The code is stored before anything is woken, so
 * whoever wakes finds it set. StartConsoleControl creates the events, so it has to run before they
 * are used.
 */
#include "host/windows/console_control.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "host/base/exit_codes.h"
#include "machine/board.h"

namespace host {
namespace {

std::atomic<int> pending{0};
HANDLE exit_event = nullptr;
HANDLE done_event = nullptr;
std::mutex callbacks_mutex;
std::vector<std::function<void(int)>> callbacks;

// How long a closing console waits for the teardown: Windows itself ends
// the process after about five seconds.
constexpr DWORD kCloseGraceMs = 4000;

BOOL WINAPI OnControl(DWORD event) {
  int expected = 0;
  // Only the first event changes the 0; a second Ctrl+C keeps the code but runs the callbacks
  // again.
  pending.compare_exchange_strong(expected, kExitInterrupted);
  machine::RequestHalt(pending.load());
  SetEvent(exit_event);
  {
    // Held while the callbacks run, so a callback must not call OnConsoleExit.
    std::lock_guard lock(callbacks_mutex);
    for (auto& callback : callbacks) callback(pending.load());
  }
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(done_event, kCloseGraceMs);
  }
  return TRUE;
}

}  // namespace

void StartConsoleControl() {
  if (exit_event != nullptr) return;
  // Manual reset: once set, the event stays set for every later wait.
  exit_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  done_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

int PendingConsoleExit() {
  return pending.load();
}

void* ConsoleExitEvent() {
  return exit_event;
}

void OnConsoleExit(std::function<void(int)> callback) {
  std::lock_guard lock(callbacks_mutex);
  callbacks.push_back(std::move(callback));
}

void ConsoleControlDone() {
  if (done_event != nullptr) SetEvent(done_event);
}

}  // namespace host
