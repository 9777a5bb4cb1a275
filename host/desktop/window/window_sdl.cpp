// The show in an SDL2 window on the real-time clock.
//
// The main thread owns the window, its events and the presents; the show runs
// on a thread of its own and never waits for them. At each retrace the show's
// thread leaves the latched picture (frame buffer and DAC) in the mailbox,
// latest wins; the main thread turns the newest it finds into screen colours
// and presents it. The main thread sleeps until there is a new picture, a
// ring or something from the window system, and handles the window's events
// in the same wake-up: a retrace that changes nothing costs it nothing.
// In step with the VGA (--pace vga) the main thread only follows: a display
// slower than 70 Hz skips pictures, a faster or variable one shows them all.
// In step with the host (--pace host) it leads: every refresh of the display
// is a retrace of the simulated VGA.
// Here is that loop; the events are handled in window_events.cpp, and the
// display is found in display.cpp.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "host/base/message.h"
#include "host/desktop/window/display.h"
#include "host/desktop/window/picture_mailbox.h"
#include "host/desktop/window/presenter.h"
#include "host/desktop/window/window.h"
#include "host/desktop/window/window_events.h"
#include "host/desktop/window/window_monitor.h"

namespace host {
namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

// --- Waking the main loop from another thread ----------------------------
// The signal watcher outlives every window, so it reaches the current one
// through this: null when there is none.
std::mutex signal_wake_mutex;
PictureMailbox* signal_wake = nullptr;

int RunShow(Session& session, machine::ClockKind clock) {
  try {
    return session.Run(clock);
  } catch (const std::exception& e) {
    PrintMessage(stderr, e.what());
    return kExitFailure;
  }
}

// --- The window --------------------------------------------------------------
class ShowWindow {
 public:
  explicit ShowWindow(const Options& options);
  ~ShowWindow();
  int Run(Session& session);

 private:
  void Open();
  machine::ClockKind ChoosePace();
  void Loop();
  bool TakeNews();
  void Meet(const ScreenNeeds& needs);
  bool AwaitNews();
  bool TakePicture();
  void Draw();
  void PresentAtRefresh();

  const Options& options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  PictureMailbox mailbox_;
  EventState events_;
  // From the show's thread, with the mailbox's bell.
  std::atomic<int> mode_set_{-1};  // the latest mode set not yet acted on
  std::atomic<bool> show_ended_{false};

  const IndexedPicture* shown_ = nullptr;  // from the mailbox, valid until its next Take
  IndexedPicture black_;                   // all 0: what mode 13h shows first
  // What the pictures taken since the last Show changed from the one it
  // showed; everything when that was black_.
  PictureChanges unshown_ = PictureChanges::All();
  bool showed_black_ = true;
  // The X server's connection, when the window is on one: waited on beside
  // the mailbox, so that events need no polling.
  Display* x_display_ = nullptr;
  steady_clock::time_point next_poll_{};
  bool graphics_ = false;  // the VGA is in mode 13h: the window is up
  bool dirty_ = false;
  bool ended_ = false;
  // --pace host
  bool lead_ = false;
  steady_clock::duration refresh_period_{};
  steady_clock::time_point last_refresh_{};
};

ShowWindow::ShowWindow(const Options& options) : options_(options) {
  std::lock_guard lock(signal_wake_mutex);
  signal_wake = &mailbox_;
}

// The window and the way of presenting. The window stays hidden until the
// mode set to 13h: the device menu in the terminal keeps the keyboard.
void ShowWindow::Open() {
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  Size size = DefaultWindowSize(usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("zunk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                             flags);
  if (window_ == nullptr) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  SDL_SetWindowMinimumSize(window_, kPictureWidth, kPictureHeight * 6 / 5);
  presenter_ = MakePresenter(window_);
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    x_display_ = wm.info.x11.display;
  }
}

ShowWindow::~ShowWindow() {
  {
    std::lock_guard lock(signal_wake_mutex);
    signal_wake = nullptr;
  }
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// --pace host needs presents that wait for the display and a rate to keep
// them to; without either the VGA keeps its own.
machine::ClockKind ShowWindow::ChoosePace() {
  if (options_.pace != Pace::kHost) return machine::ClockKind::kReal;
  Open();
  const char* fallback = "; pacing by the VGA's 70.0863 Hz instead";
  if (!presenter_->WaitsForRefresh()) {
    PrintMessage(stderr, std::string("--pace host: pictures cannot be presented in step with this "
                                     "display (no GPU renderer with vsync)") +
                             fallback);
    return machine::ClockKind::kReal;
  }
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    PrintMessage(stderr, std::string("--pace host: the display does not report its refresh rate") +
                             fallback);
    return machine::ClockKind::kReal;
  }
  lead_ = true;
  refresh_period_ = std::chrono::duration_cast<steady_clock::duration>(
      std::chrono::duration<double>(1.0 / mode.refresh_rate));
  return machine::ClockKind::kHostRefresh;
}

int ShowWindow::Run(Session& session) {
  WindowMonitor monitor(mailbox_, [this](uint8_t mode) {
    mode_set_ = mode;
    mailbox_.Ring();
  });
  session.Attach(&monitor);
  machine::ClockKind clock = ChoosePace();
  int show_code = kExitOk;
  std::thread show([&] {
    show_code = RunShow(session, clock);
    show_ended_ = true;
    mailbox_.Ring();
  });
  int code = kExitOk;
  // The GPU's start takes tens of milliseconds: done while the show's thread
  // shows the device menu. SDL's video is started before, on this thread
  // alone: SDL's start is not safe against the music's start of SDL audio on
  // the show's thread.
  try {
    if (!presenter_) Open();
    presenter_->Resize();
    Loop();
  } catch (const std::runtime_error& e) {
    PrintMessage(stderr, e.what());
    code = kExitFailure;
    machine::RequestHalt(kExitFailure);
  }
  show.join();
  return code != kExitOk ? code : show_code;
}

// Window events are looked at when the window system has sent something,
// and at once when the show has ended or switched modes. Looking costs a
// round of calls to the window system, so a picture alone does not trigger
// it.
void ShowWindow::Loop() {
  for (;;) {
    bool events = true;
    if (lead_ && graphics_) {
      PresentAtRefresh();
      auto now = steady_clock::now();
      events = now >= next_poll_;
      if (events) next_poll_ = now + 25ms;
    } else {
      events = AwaitNews();
    }
    if (TakeNews()) events = true;
    if (events) Meet(HandleEvents(window_, events_));
    if (ended_) return;
    if (dirty_ && !(lead_ && graphics_)) Draw();
  }
}

// Sleeps until a picture, a ring or the window system's next message;
// returns whether the window's events are to be looked at. Without an X
// connection to wait on, they are looked at every 25 ms. With one, also
// every few seconds: SDL keeps the screen saver off from inside its event
// pump.
bool ShowWindow::AwaitNews() {
  const auto poll_period =
      x_display_ != nullptr ? std::chrono::seconds(5) : steady_clock::duration(25ms);
  if (steady_clock::now() >= next_poll_) {
    next_poll_ = steady_clock::now() + poll_period;
    return true;
  }
  if (x_display_ == nullptr) {
    mailbox_.Wait(next_poll_);
  } else {
    // Events Xlib has read already (while drawing) would not show on the
    // socket, and requests still buffered would get no answer to wake for.
    if (XEventsQueued(x_display_, QueuedAlready) > 0) return true;
    XFlush(x_display_);
    if (mailbox_.Wait(next_poll_, ConnectionNumber(x_display_))) return true;
  }
  if (steady_clock::now() < next_poll_) return false;
  next_poll_ = steady_clock::now() + poll_period;
  return true;
}

// Returns whether the show has switched modes or ended.
bool ShowWindow::TakeNews() {
  bool news = false;
  if (int mode = mode_set_.exchange(-1); mode >= 0) {
    news = true;
    graphics_ = mode == machine::kMode13h;
    if (graphics_) {
      SDL_ShowWindow(window_);
      dirty_ = true;
    } else {
      SDL_HideWindow(window_);  // text mode is the terminal's
    }
  }
  if (show_ended_) ended_ = news = true;
  if (lead_ && graphics_) return news;  // PresentAtRefresh takes the pictures
  if (TakePicture()) dirty_ = true;
  return news;
}

bool ShowWindow::TakePicture() {
  const IndexedPicture* p = mailbox_.Take();
  if (p == nullptr) return false;
  shown_ = p;
  unshown_ |= mailbox_.TakenChanges();
  return true;
}

// What the events asked of the picture on screen.
void ShowWindow::Meet(const ScreenNeeds& needs) {
  if (needs.new_presenter) {
    presenter_.reset();
    presenter_ = MakePresenter(window_);
    presenter_->Resize();
  } else if (needs.resize) {
    presenter_->Resize();
  }
  if (needs.redraw_all) presenter_->RedrawAll();
  if (needs.draw) dirty_ = true;
}

void ShowWindow::Draw() {
  dirty_ = false;
  if (!graphics_) return;
  const bool black = shown_ == nullptr;
  if (black || showed_black_) unshown_ = PictureChanges::All();
  presenter_->Show(black ? black_ : *shown_, unshown_);
  unshown_ = {};
  showed_black_ = black;
}

// One refresh of the display: present the newest picture, which returns as
// the display takes it, and let the VGA's retrace begin there. A present
// that does not wait (a hidden window on some drivers) must not run the show
// faster than the display would.
void ShowWindow::PresentAtRefresh() {
  TakePicture();
  Draw();
  auto now = steady_clock::now();
  if (now - last_refresh_ < refresh_period_ * 3 / 4) {
    std::this_thread::sleep_until(last_refresh_ + refresh_period_);
    now = steady_clock::now();
  }
  last_refresh_ = now;
  uint64_t posted = mailbox_.Posted();
  machine::HostRefresh();
  // The show latches at once unless it is in the middle of a frame; the
  // picture is then presented at the next refresh.
  mailbox_.WaitFor(posted, now + refresh_period_ / 4);
}

}  // namespace

void WakeWindow() {
  std::lock_guard lock(signal_wake_mutex);
  if (signal_wake != nullptr) signal_wake->Ring();
}

int RunInWindow(const Options& options, Session& session) {
  if (auto cause = OpenDisplay()) {
    PrintMessage(stderr, NoDisplayMessage(*cause));
    return kExitFailure;
  }
  int code = kExitFailure;
  try {
    ShowWindow window(options);
    code = window.Run(session);
  } catch (const std::runtime_error& e) {
    PrintMessage(stderr, e.what());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return code;
}

}  // namespace host
