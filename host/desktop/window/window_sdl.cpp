// The show in an SDL2 window on the real-time clock.
//
// The main thread owns the window, its events and the presents; the show runs
// on a thread of its own and never waits for them. At each retrace the show's
// thread leaves the latched picture (frame buffer and DAC) in the mailbox,
// latest wins; the main thread turns the newest it finds into screen colours
// and presents it.
// In step with the VGA (--pace vga) the main thread only follows: a display
// slower than 70 Hz skips pictures, a faster or variable one shows them all.
// In step with the host (--pace host) it leads: every refresh of the display
// is a retrace of the simulated VGA.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "host/desktop/window/picture_mailbox.h"
#include "host/desktop/window/presenter.h"
#include "host/desktop/window/scan_codes.h"
#include "host/desktop/window/window.h"
#include "host/desktop/window/window_monitor.h"

namespace host {
namespace {

using std::chrono::steady_clock;

// --- Waking the main loop from another thread ----------------------------
// The signal watcher outlives every window, so it reaches the current one
// through this: null when there is none.
std::mutex signal_wake_mutex;
PictureMailbox* signal_wake = nullptr;

// --- The display -----------------------------------------------------------
// Without a display SDL 2.26 still starts video, on its invisible offscreen
// driver: a window nobody can see is not a display. Only a user who names
// such a driver gets one.
bool Invisible(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string NoDisplayMessage(const std::string& cause) {
  return cause + "; run with --headless to play the show without a window";
}

std::string NoDisplayCause() {
  const char* x11 = Environment("DISPLAY");
  const char* wayland = Environment("WAYLAND_DISPLAY");
  if (x11 == nullptr && wayland == nullptr) {
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  std::string which =
      x11 != nullptr ? std::string("DISPLAY ") + x11 : std::string("WAYLAND_DISPLAY ") + wayland;
  return "no display (" + which + " cannot be opened)";
}

// Starts SDL's video; the cause in words when there is no display to show a
// window on. Unless the user names a driver, only the one the environment
// points to is tried (X with DISPLAY alone; the console's KMS with neither),
// so that no other one's complaint reaches the terminal.
std::optional<std::string> OpenDisplay() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals are the watcher's
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SetPresentationHints();
  if (Environment("SDL_VIDEODRIVER") == nullptr && Environment("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, Environment("DISPLAY") != nullptr ? "x11" : "kmsdrm");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    bool guessed = Environment("SDL_VIDEODRIVER") == nullptr;
    return guessed ? NoDisplayCause() : std::string("no display (") + SDL_GetError() + ")";
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  bool named = asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
  if (Invisible(driver) && !named) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return NoDisplayCause();
  }
  return std::nullopt;
}

int RunShow(Session& session, machine::ClockKind clock) {
  try {
    return session.Run(clock);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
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
  void Handle(const SDL_Event& e);
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void Draw();
  void PresentAtRefresh();
  void FollowPointer(int x, int y);

  const Options& options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  PictureMailbox mailbox_;
  // From the show's thread, with the mailbox's bell.
  std::atomic<int> mode_set_{-1};  // the latest mode set not yet acted on
  std::atomic<bool> show_ended_{false};

  const IndexedPicture* shown_ = nullptr;  // from the mailbox, valid until its next Take
  IndexedPicture black_;                   // all 0: what mode 13h shows first
  bool graphics_ = false;                  // the VGA is in mode 13h: the window is up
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
    std::fprintf(stderr,
                 "zunk: --pace host: pictures cannot be presented in step with this display "
                 "(no GPU renderer with vsync)%s\n",
                 fallback);
    return machine::ClockKind::kReal;
  }
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    std::fprintf(stderr, "zunk: --pace host: the display does not report its refresh rate%s\n",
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
    std::fprintf(stderr, "zunk: %s\n", e.what());
    code = kExitFailure;
    machine::RequestHalt(kExitFailure);
  }
  show.join();
  return code != kExitOk ? code : show_code;
}

// Window events are looked at every 25 ms, and at once when the show has
// ended or switched modes. Looking costs a round of calls to the window
// system, so a picture alone does not trigger it.
void ShowWindow::Loop() {
  constexpr auto kEventPoll = std::chrono::milliseconds(25);
  auto next_poll = steady_clock::now();
  for (;;) {
    if (lead_ && graphics_) {
      PresentAtRefresh();
    } else {
      mailbox_.Wait(next_poll);
    }
    bool news = TakeNews();
    if (auto now = steady_clock::now(); news || now >= next_poll) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Handle(e);
      next_poll = now + kEventPoll;
    }
    if (ended_) return;
    if (dirty_ && !(lead_ && graphics_)) Draw();
  }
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
  if (const IndexedPicture* p = mailbox_.Take()) {
    shown_ = p;
    dirty_ = true;
  }
  return news;
}

void ShowWindow::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      machine::RequestHalt(kExitInterrupted);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The keyboard's, and the interrupt controller decides: the show masks
      // it for its whole length.
      if (auto code = XtScanCode(e.key.keysym.scancode)) {
        machine::PressKey(static_cast<uint8_t>(*code | (e.type == SDL_KEYUP ? 0x80 : 0)));
      }
      break;
    case SDL_MOUSEMOTION:
      FollowPointer(e.motion.x, e.motion.y);
      break;
    case SDL_RENDER_DEVICE_RESET:  // the GPU's state is gone: start it again
      presenter_.reset();
      presenter_ = MakePresenter(window_);
      presenter_->Resize();
      dirty_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void ShowWindow::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      machine::RequestHalt(kExitInterrupted);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      presenter_->Resize();
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presenter_->RedrawAll();
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_ENTER: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      FollowPointer(x, y);
      break;
    }
    default:
      break;
  }
}

void ShowWindow::Draw() {
  dirty_ = false;
  if (graphics_) presenter_->Show(shown_ != nullptr ? *shown_ : black_);
}

// One refresh of the display: present the newest picture, which returns as
// the display takes it, and let the VGA's retrace begin there. A present
// that does not wait (a hidden window on some drivers) must not run the show
// faster than the display would.
void ShowWindow::PresentAtRefresh() {
  if (const IndexedPicture* p = mailbox_.Take()) shown_ = p;
  dirty_ = false;
  presenter_->Show(shown_ != nullptr ? *shown_ : black_);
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

void ShowWindow::FollowPointer(int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  Rect area = PictureRect(w, h);
  bool over = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
  SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

void WakeWindow() {
  std::lock_guard lock(signal_wake_mutex);
  if (signal_wake != nullptr) signal_wake->Ring();
}

int RunInWindow(const Options& options, Session& session) {
  if (auto cause = OpenDisplay()) {
    std::fprintf(stderr, "zunk: %s\n", NoDisplayMessage(*cause).c_str());
    return kExitFailure;
  }
  int code = kExitFailure;
  try {
    ShowWindow window(options);
    code = window.Run(session);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zunk: %s\n", e.what());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return code;
}

}  // namespace host
