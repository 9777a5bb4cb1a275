// The show in an SDL2 window on the real-time clock.
//
// The main thread owns the window, its events and the presents; the show runs
// on a thread of its own and never waits for them. At each retrace the show's
// thread leaves the latched picture (frame buffer and DAC) in the mailbox,
// latest wins; the main thread turns the newest it finds into screen colours
// and presents it, at the pace chosen here (window_pace.h). The window is
// show_window.cpp, its events window_events.cpp, and the display is found in
// display.cpp.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/base/message.h"
#include "host/desktop/window/display.h"
#include "host/desktop/window/picture_mailbox.h"
#include "host/desktop/window/show_window.h"
#include "host/desktop/window/window.h"
#include "host/desktop/window/window_monitor.h"
#include "host/desktop/window/window_pace.h"

namespace host {
namespace {

using std::chrono::steady_clock;

// --- Waking the main loop from another thread ----------------------------
// The signal watcher outlives every window, so it reaches the current one
// through this: null when there is none.
std::mutex signal_wake_mutex;
PictureMailbox* signal_wake = nullptr;

class SignalWake {
 public:
  explicit SignalWake(PictureMailbox& mailbox) {
    std::lock_guard lock(signal_wake_mutex);
    signal_wake = &mailbox;
  }
  ~SignalWake() {
    std::lock_guard lock(signal_wake_mutex);
    signal_wake = nullptr;
  }
  SignalWake(const SignalWake&) = delete;
  SignalWake& operator=(const SignalWake&) = delete;
};

int RunShow(Session& session, machine::ClockKind clock, machine::HostClock* host_clock) {
  try {
    return session.Run(clock, host_clock);
  } catch (const std::exception& e) {
    PrintMessage(stderr, e.what());
    return kExitFailure;
  }
}

// --pace host needs presents that wait for the display and a rate to keep
// them to; without either the VGA keeps its own. Opens the window to know.
std::unique_ptr<WindowPace> ChoosePace(const Options& options, ShowWindow& window) {
  if (options.pace != Pace::kHost) return FollowTheVga();
  window.Open();
  const char* fallback = "; pacing by the VGA's 70.0863 Hz instead";
  if (!window.presenter().WaitsForRefresh()) {
    PrintMessage(stderr, std::string("--pace host: pictures cannot be presented in step with this "
                                     "display (no GPU renderer with vsync)") +
                             fallback);
    return FollowTheVga();
  }
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window.window()));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    PrintMessage(stderr, std::string("--pace host: the display does not report its refresh rate") +
                             fallback);
    return FollowTheVga();
  }
  return LeadTheVga(std::chrono::duration_cast<steady_clock::duration>(
      std::chrono::duration<double>(1.0 / mode.refresh_rate)));
}

int RunWindow(const Options& options, Session& session, machine::HostClock* host_clock) {
  ShowWindow window(options);
  SignalWake wake(window.mailbox());
  WindowMonitor monitor(window.mailbox(), [&window](uint8_t mode) {
    window.NoteModeSet(mode);
    window.mailbox().Ring();
  });
  session.Attach(&monitor);
  std::unique_ptr<WindowPace> pace = ChoosePace(options, window);
  int show_code = kExitOk;
  std::thread show([&] {
    show_code = RunShow(session, pace->clock(), host_clock);
    window.NoteShowEnded();
    window.mailbox().Ring();
  });
  int code = kExitOk;
  // The GPU's start takes tens of milliseconds: done while the show's thread
  // shows the device menu. SDL's video is started before, on this thread
  // alone: SDL's start is not safe against the music's start of SDL audio on
  // the show's thread.
  try {
    window.Open();
    window.presenter().Resize();
    pace->Run(window);
  } catch (const std::runtime_error& e) {
    PrintMessage(stderr, e.what());
    code = kExitFailure;
    machine::RequestHalt(kExitFailure);
  }
  show.join();
  return code != kExitOk ? code : show_code;
}

}  // namespace

void WakeWindow() {
  std::lock_guard lock(signal_wake_mutex);
  if (signal_wake != nullptr) signal_wake->Ring();
}

int RunInWindow(const Options& options, Session& session, machine::HostClock* host_clock) {
  if (auto cause = OpenDisplay()) {
    PrintMessage(stderr, NoDisplayMessage(*cause));
    return kExitFailure;
  }
  int code = kExitFailure;
  try {
    code = RunWindow(options, session, host_clock);
  } catch (const std::runtime_error& e) {
    PrintMessage(stderr, e.what());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return code;
}

}  // namespace host
