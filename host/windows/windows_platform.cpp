#include "host/windows/windows_platform.h"

#include <windows.h>
// After windows.h: timeBeginPeriod.
#include <mmsystem.h>

#include <utility>

#include "host/desktop/audio/audio_sdl.h"
#include "host/desktop/audio/openmpt_warm_up_thread.h"
#include "host/desktop/window/window.h"
#include "host/windows/console_control.h"
#include "host/windows/console_menu.h"
#include "host/windows/timer_clock.h"

namespace host {
namespace {

// The process's: a console event may come at any time, even as main returns.
TimerClock& ShowClock() {
  static TimerClock clock;
  return clock;
}

}  // namespace

// A console event wakes the show's waits and the window at once to see the
// halt.
WindowsPlatform::WindowsPlatform() {
  static bool wake_registered = false;
  if (std::exchange(wake_registered, true)) return;
  OnConsoleExit([](int) {
    ShowClock().Wake();
    WakeWindow();
  });
}

std::unique_ptr<Console> WindowsPlatform::MenuConsole() {
  return std::make_unique<ConsoleMenu>();
}

std::unique_ptr<SoundOutput> WindowsPlatform::RealTimeSound() {
  return std::make_unique<SdlAudio>();
}

int WindowsPlatform::PendingExit() const {
  return PendingConsoleExit();
}

int WindowsPlatform::RunRealTime(const Options& options, Session& session) {
  // The window's own waits (its loop, the mailbox) are a condition
  // variable's, which Windows rounds to its timer tick, 15.6 ms unless asked
  // for 1 ms: asked for while the show is on screen, as games do.
  timeBeginPeriod(1);
  // While SDL's video starts, as on the desktop.
  WarmUpOpenmpt();
  int code = RunInWindow(options, session, &ShowClock());
  timeEndPeriod(1);
  return code;
}

}  // namespace host
