// The window on a real X server (Xvfb, started by the test): both ways of
// presenting draw the picture exactly, in its 4:3 place; the program shows
// the show there, letterboxed in any window size; it ends at once with the
// host's exit code on a close request or a signal, and no key ends it;
// --pace host on a display it cannot follow keeps the VGA's pace, with the
// real ticks in the trace and --stats; and without a display it says so in
// one line.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/window/presenter.h"
#include "host/desktop/window/x_error_trap.h"
#include "host/picture/picture_converter.h"
#include "host/picture/scaler.h"
#include "machine/machine.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 1280, kScreenH = 1024;

// An X server of our own for the whole test, on a display number it picks.
class Xvfb {
 public:
  Xvfb() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(ready[1]);
      std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The server writes its number, then a newline; closing the pipe before
    // the newline has come would kill it.
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (number.size() < 8 && poll(&p, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 &&
           c != '\n') {
      number += c;
    }
    if (c == '\n' && !number.empty()) display_ = ":" + number;
    close(ready[0]);
    if (!display_.empty() && !Answers()) display_.clear();
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  // Whether a client can connect, trying for a few seconds.
  bool Answers() const {
    auto deadline = Clock::now() + 5s;
    do {
      if (Display* x = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(x);
        return true;
      }
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
  }

  pid_t pid_ = -1;
  std::string display_;
};

// The program in a window, as a user starts it, with its output kept.
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& display) {
    out_ = fs::temp_directory_path() / ("zunk-window-" + std::to_string(getpid()) + ".err");
    pid_ = fork();
    if (pid_ == 0) {
      chdir(ZUNK_SOURCE_DIR "/assets");
      int null = open("/dev/null", O_RDWR);
      int err = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(null, 1);
      dup2(err, 2);
      if (display.empty()) {
        unsetenv("DISPLAY");
      } else {
        setenv("DISPLAY", display.c_str(), 1);
      }
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> argv{const_cast<char*>(ZUNK_PROGRAM)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(ZUNK_PROGRAM, argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (!code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(out_);
  }
  void Signal(int sig) const { kill(pid_, sig); }
  // The exit code, or nullopt if it is still running at `within`.
  std::optional<int> Wait(std::chrono::milliseconds within) {
    auto deadline = Clock::now() + within;
    while (!code_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (Clock::now() >= deadline) {
        break;
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
    return code_;
  }
  std::string Errors() const {
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  pid_t pid_ = -1;
  fs::path out_;
  std::optional<int> code_;
};

// A client of the X server, to look at the screen as a user would.
class XClient {
 public:
  explicit XClient(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~XClient() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  bool ok() const { return x_ != nullptr; }

  // The mapped top-level window of that name, waiting up to `within`.
  std::optional<Window> FindWindow(const std::string& name, std::chrono::milliseconds within) {
    auto deadline = Clock::now() + within;
    do {
      Window root_return, parent, *children = nullptr;
      unsigned n = 0;
      XQueryTree(x_, DefaultRootWindow(x_), &root_return, &parent, &children, &n);
      std::optional<Window> found;
      for (unsigned i = 0; i < n && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a;
        if (XFetchName(x_, children[i], &title) && title != nullptr && name == title &&
            XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable) {
          found = children[i];
        }
        if (title != nullptr) XFree(title);
      }
      if (children != nullptr) XFree(children);
      if (found) return found;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
  }

  host::Rect Geometry(Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(x_, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // The screen's pixels in `r` as XRGB8888, row-major.
  std::vector<uint32_t> Grab(host::Rect r) {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels(static_cast<size_t>(r.w) * r.h);
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) pixels[y * r.w + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return pixels;
  }

  void Resize(Window w, int width, int height) {
    XResizeWindow(x_, w, width, height);
    XSync(x_, False);
  }

  // What a window manager sends when the user closes the window.
  void RequestClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &e);
    XSync(x_, False);
  }

  // Gives the window the keyboard (SDL takes a focus change as done after
  // 200 ms).
  void Focus(Window w) {
    XSetInputFocus(x_, w, RevertToParent, CurrentTime);
    XSync(x_, False);
    std::this_thread::sleep_for(400ms);
  }

  void PressKey(Window w, KeySym key, unsigned modifiers = 0) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e{};
      e.xkey.type = type;
      e.xkey.display = x_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(x_);
      e.xkey.state = modifiers;
      e.xkey.keycode = XKeysymToKeycode(x_, key);
      e.xkey.same_screen = True;
      XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(x_, False);
  }

 private:
  Display* x_;
};

int Widen(int v) {
  return v << 2 | v >> 4;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<Xvfb>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start (is it installed?)";
  }
  static const std::string& display() { return server_->display(); }
  static std::unique_ptr<Xvfb> server_;
};
std::unique_ptr<Xvfb> WindowTest::server_;

// An asymmetric picture: a distinct colour per palette entry and an index
// that changes along both axes, so flips, swaps and off-by-ones show.
std::unique_ptr<host::IndexedPicture> Fixture() {
  auto p = std::make_unique<host::IndexedPicture>();
  for (int i = 1; i < 256; ++i) {
    p->dac[3 * i] = static_cast<uint8_t>(i % 64);
    p->dac[3 * i + 1] = static_cast<uint8_t>(i / 4);
    p->dac[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      p->frame[y * 320 + x] = static_cast<uint8_t>(1 + (x / 5 + y / 3 * 7) % 255);
    }
  }
  return p;
}

TEST_F(WindowTest, EveryWayOfPresentingDrawsThePictureExactlyInItsPlace) {
  setenv("DISPLAY", display().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  host::SetPresentationHints();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Video and GL stay loaded to the end of the process, so that a leak
  // checker can still name the GL driver's memory (its suppressions go by
  // library).
  ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
  XClient x(display());
  ASSERT_TRUE(x.ok());
  auto picture = Fixture();
  const int w = 1200, h = 720;  // bars of 120 pixels left and right
  const host::Rect area = host::PictureRect(w, h);
  ASSERT_EQ(area.x, 120);

  enum Way { kRenderer, kShm, kFramebuffer };
  for (Way way : {kShm, kFramebuffer, kRenderer}) {
    SCOPED_TRACE(way == kRenderer ? "renderer" : way == kShm ? "own shared image" : "framebuffer");
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
        SDL_CreateWindow("fixture", 0, 0, w, h, SDL_WINDOW_SHOWN), SDL_DestroyWindow);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::unique_ptr<host::Presenter> presenter;
    if (way == kRenderer) {
      host::SdlOwned<SDL_Renderer> r(
          SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_TARGETTEXTURE));
      ASSERT_NE(r, nullptr) << SDL_GetError();
      presenter = host::MakeRendererPresenter(std::move(r));
    } else if (way == kShm) {
      presenter = host::MakeShmPresenter(window.get());
      ASSERT_NE(presenter, nullptr) << "Xvfb shares memory with its clients";
    } else {
      presenter = host::MakeSurfacePresenter(window.get());
    }
    struct Gone {  // the presenter before its window, however the case ends
      std::unique_ptr<host::Presenter>& p;
      ~Gone() { p.reset(); }
    } gone{presenter};
    auto deadline = Clock::now() + 5s;
    std::optional<Window> mapped = x.FindWindow("fixture", 5s);
    ASSERT_TRUE(mapped);
    std::vector<uint32_t> screen;
    // Drawn again until the server has mapped and exposed the window.
    do {
      SDL_PumpEvents();
      presenter->Resize();
      presenter->RedrawAll();
      presenter->Show(*picture, host::PictureChanges::All());
      std::this_thread::sleep_for(50ms);
      screen = x.Grab(x.Geometry(*mapped));
    } while (screen[h / 2 * w + w / 2] == 0 && Clock::now() < deadline);

    for (int y = 0; y < h; ++y) {
      for (int bx : {0, area.x - 1, area.x + area.w, w - 1}) {
        ASSERT_EQ(screen[y * w + bx], 0u) << "bar at " << bx << "," << y;
      }
    }
    // The middle of every source pixel's block is its own colour exactly.
    for (int sy = 0; sy < 200; ++sy) {
      for (int sx = 0; sx < 320; ++sx) {
        int px = area.x + (2 * sx + 1) * area.w / 640;
        int py = area.y + (2 * sy + 1) * area.h / 400;
        const uint8_t* e = &picture->dac[3 * picture->frame[sy * 320 + sx]];
        uint32_t expected =
            static_cast<uint32_t>(Widen(e[0]) << 16 | Widen(e[1]) << 8 | Widen(e[2]));
        ASSERT_EQ(screen[py * w + px], expected) << "source " << sx << "," << sy;
      }
    }
    if (way == kRenderer) continue;

    // The CPU's ways send only what changed: a next picture, told its
    // changed rows, leaves the window exactly as the scale of that picture
    // alone, every pixel.
    auto next = std::make_unique<host::IndexedPicture>(*picture);
    host::PictureChanges changes;
    for (int y : {0, 57, 58, 120, 199}) {
      for (int x = y; x < 320; x += 7) next->frame[y * 320 + x] ^= 0x55;
      changes.rows[y] = true;
    }
    presenter->Show(*next, changes);
    std::vector<uint32_t> expected(static_cast<size_t>(w) * h, 0);
    host::SharpScaler alone;
    alone.Configure(area);
    alone.Scale(*next, expected.data(), w);
    deadline = Clock::now() + 5s;
    do {
      std::this_thread::sleep_for(20ms);
      screen = x.Grab(x.Geometry(*mapped));
    } while (screen != expected && Clock::now() < deadline);
    size_t wrong = 0;
    for (size_t i = 0; i < screen.size(); ++i) wrong += screen[i] != expected[i];
    EXPECT_EQ(wrong, 0u) << "pixels that differ from the next picture's";
  }
}

// Non-black pixels of `r` within `screen` (w wide), and their bounding box.
struct Lit {
  int count = 0;
  host::Rect box;
};
Lit LitPixels(const std::vector<uint32_t>& screen, int w, host::Rect r) {
  Lit lit;
  int x0 = r.x + r.w, y0 = r.y + r.h, x1 = -1, y1 = -1;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (screen[y * w + x] == 0) continue;
      ++lit.count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (lit.count > 0) lit.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return lit;
}

// The errors the handler before the trap was given.
std::vector<unsigned char> passed_on;
int PassOn(Display*, XErrorEvent* error) {
  passed_on.push_back(error->request_code);
  return 0;
}

// A trap takes only its request's errors on its display; every other error,
// on its display or another, reaches the handler that was in place, and that
// handler is back once the trap is gone.
TEST_F(WindowTest, AnXErrorTrapTakesOnlyItsRequestOnItsDisplay) {
  Display* a = XOpenDisplay(display().c_str());
  Display* b = XOpenDisplay(display().c_str());
  ASSERT_TRUE(a != nullptr && b != nullptr);
  const Window missing = 0x7FFFFF;  // no window of either connection
  auto before = XSetErrorHandler(PassOn);
  struct Case {
    const char* what;
    Display* on;
    bool destroy;  // XDestroyWindow, the trapped request; else XUnmapWindow
    bool refused;
  };
  for (const Case& c : {Case{"its request on its display", a, true, true},
                        Case{"another request on its display", a, false, false},
                        Case{"its request on another display", b, true, false}}) {
    SCOPED_TRACE(c.what);
    passed_on.clear();
    bool refused = false;
    {
      host::XErrorTrap trap(a, X_DestroyWindow);
      if (c.destroy) {
        XDestroyWindow(c.on, missing);
      } else {
        XUnmapWindow(c.on, missing);
      }
      XSync(c.on, False);
      XSync(a, False);
      refused = trap.refused();
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(passed_on.size(), c.refused ? 0u : 1u);
  }
  passed_on.clear();
  XDestroyWindow(a, missing);
  XSync(a, False);
  EXPECT_EQ(passed_on, std::vector<unsigned char>{X_DestroyWindow}) << "the handler is back";
  XSetErrorHandler(before);
  XCloseDisplay(b);
  XCloseDisplay(a);
}

TEST_F(WindowTest, TheShowFillsItsWindowAndKeeps4To3InAnyOther) {
  Program zunk({"--device", "p", "--seed", "1"}, display());
  XClient x(display());
  ASSERT_TRUE(x.ok());
  std::optional<Window> window = x.FindWindow("zunk", 10s);
  ASSERT_TRUE(window) << zunk.Errors();

  // The default: the largest multiple of 320x240 within four fifths of the
  // screen, centred on it.
  host::Rect g = x.Geometry(*window);
  EXPECT_EQ(g.w, 960);
  EXPECT_EQ(g.h, 720);
  EXPECT_EQ(g.x, (kScreenW - 960) / 2);
  EXPECT_EQ(g.y, (kScreenH - 720) / 2);

  // Seconds into Scene 1: stars everywhere, the wave band across the
  // bottom. The picture fills the window; nothing is drawn outside it.
  std::this_thread::sleep_for(2500ms);
  std::vector<uint32_t> screen = x.Grab({0, 0, kScreenW, kScreenH});
  Lit inside = LitPixels(screen, kScreenW, g);
  Lit all = LitPixels(screen, kScreenW, {0, 0, kScreenW, kScreenH});
  EXPECT_EQ(all.count, inside.count) << "pixels lit outside the window";
  EXPECT_GT(inside.count, 1000);
  EXPECT_GE(inside.box.h, g.h * 9 / 10) << "the picture spans the window's height";
  EXPECT_GE(inside.box.w, g.w * 8 / 10);

  // A wide window: the picture keeps its shape between black bars.
  x.Resize(*window, 1200, 600);
  std::this_thread::sleep_for(500ms);
  g = x.Geometry(*window);
  ASSERT_EQ(g.w, 1200);
  host::Rect area = host::PictureRect(g.w, g.h);
  area.x += g.x, area.y += g.y;
  screen = x.Grab({0, 0, kScreenW, kScreenH});
  inside = LitPixels(screen, kScreenW, area);
  all = LitPixels(screen, kScreenW, g);
  EXPECT_EQ(all.count, inside.count) << "the bars are black";
  EXPECT_GE(inside.box.h, area.h * 9 / 10);
  EXPECT_GE(inside.box.w, area.w * 8 / 10);

  zunk.Signal(SIGTERM);
  EXPECT_EQ(zunk.Wait(5s), 143);
}

struct Ending {
  const char* name;
  std::function<void(Program&, XClient&, Window)> act;
  int code;
};

TEST_F(WindowTest, CloseAndSignalsEndAtOnceWithTheHostsCodeAndKeysDoNothing) {
  const Ending endings[] = {
      {"close request", [](Program&, XClient& x, Window w) { x.RequestClose(w); }, 130},
      {"SIGINT", [](Program& p, XClient&, Window) { p.Signal(SIGINT); }, 130},
      {"SIGTERM", [](Program& p, XClient&, Window) { p.Signal(SIGTERM); }, 143},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    Program zunk({"--device", "p"}, display());
    XClient x(display());
    ASSERT_TRUE(x.ok());
    std::optional<Window> window = x.FindWindow("zunk", 10s);
    ASSERT_TRUE(window) << zunk.Errors();
    // The keys a user might try to leave with: the show masks the keyboard.
    x.Focus(*window);
    for (KeySym key : {XK_Escape, XK_q, XK_space, XK_Return}) x.PressKey(*window, key);
    x.PressKey(*window, XK_c, ControlMask);
    EXPECT_FALSE(zunk.Wait(500ms)) << "a key ended the show";

    auto asked = Clock::now();
    ending.act(zunk, x, *window);
    std::optional<int> code = zunk.Wait(3s);
    EXPECT_EQ(code, ending.code) << zunk.Errors();
    EXPECT_LT(Clock::now() - asked, 1s) << "not at once";
    EXPECT_FALSE(x.FindWindow("zunk", 0ms)) << "the window is still up";
    EXPECT_EQ(zunk.Errors().find("rror"), std::string::npos) << zunk.Errors();
  }
}

// Xvfb has no GPU and no refresh to follow: --pace host says so and the VGA
// keeps its own pace. The trace gets the ticks at which the pictures were
// really latched, never before their retrace was due, and a signal still
// leaves the --stats line.
TEST_F(WindowTest, PaceHostItCannotHaveKeepsTheVgasWithRealTicksAndStats) {
  fs::path fifo = fs::temp_directory_path() / ("zunk-pace-" + std::to_string(getpid()) + ".trace");
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string trace;
  std::thread reader([&] {
    std::ifstream in(fifo);
    std::stringstream s;
    s << in.rdbuf();
    trace = s.str();
  });
  Program zunk(
      {"--device", "p", "--pace", "host", "--stats", "--seed", "1", "--trace", fifo.string()},
      display());
  XClient x(display());
  ASSERT_TRUE(x.ok());
  EXPECT_TRUE(x.FindWindow("zunk", 10s)) << zunk.Errors();
  std::this_thread::sleep_for(1500ms);
  zunk.Signal(SIGTERM);
  EXPECT_EQ(zunk.Wait(5s), 143) << zunk.Errors();
  // A reader still waiting for a writer that never came gets its end here.
  int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  reader.join();
  fs::remove(fifo);

  std::string errors = zunk.Errors();
  EXPECT_NE(errors.find("zunk: --pace host: "), std::string::npos) << errors;
  EXPECT_NE(errors.find("; pacing by the VGA's 70.0863 Hz instead\n"), std::string::npos) << errors;
  size_t stats = errors.find(" retraces in ");
  ASSERT_NE(stats, std::string::npos) << errors;
  uint64_t counted = std::stoull(errors.substr(errors.rfind("zunk: ", stats) + 6));

  std::istringstream lines(trace);
  std::string line;
  uint64_t next = 0, late = 0;
  machine::Tick previous = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("#")) continue;
    uint64_t k = 0;
    machine::Tick tick = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lu %lu", &k, &tick), 2) << line;
    EXPECT_EQ(k, next++) << line;
    EXPECT_GE(tick, machine::RetraceTick(k)) << line;
    // Retraces that pass while the show's thread is held up are latched
    // together when it runs again, all stamped with that moment.
    EXPECT_GE(tick, previous) << line;
    // The virtual clock latches within a few status reads of the retrace;
    // a host thread that wakes for it is microseconds late at the least.
    if (tick > machine::RetraceTick(k) + 4 * machine::kTicksPerStatusRead) ++late;
    previous = tick;
  }
  EXPECT_GT(next, 35u) << "about a second and a half of pictures";
  EXPECT_NEAR(static_cast<double>(next), static_cast<double>(counted), 1.0);
  EXPECT_GT(late, 0u) << "no latch after its ideal tick: not the real clock";
}

// The trace's lines without the real clock's stamps: every retrace's number
// and CRCs, every remark whole (remarks carry the show's tick).
std::vector<std::string> Unstamped(const fs::path& trace) {
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) {
      std::istringstream fields(line);
      std::string k, t, fb, dac;
      fields >> k >> t >> fb >> dac;
      line = k + " " + fb + " " + dac;
    }
    lines.push_back(line);
  }
  return lines;
}

// A whole show in the window keeps the recording's schedule: the same
// retraces with the same pictures as the virtual clock's run of the seed, and
// the music's events between the same two retraces.
TEST_F(WindowTest, AWholeShowLatchesTheVirtualRunsRetracesAndPictures) {
  const fs::path dir = fs::temp_directory_path() / ("zunk-schedule-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path window_trace = dir / "window.trace", headless_trace = dir / "headless.trace";
  {
    Program headless({"--headless", "--seed", "7", "--trace", headless_trace.string()}, "");
    ASSERT_EQ(headless.Wait(60s), 0) << headless.Errors();
  }
  Program zunk({"--device", "a", "--seed", "7", "--stats", "--trace", window_trace.string()},
               display());
  std::optional<int> code = zunk.Wait(150s);
  ASSERT_EQ(code, 0) << zunk.Errors();

  std::vector<std::string> window = Unstamped(window_trace), headless = Unstamped(headless_trace);
  fs::remove_all(dir);
  EXPECT_EQ(std::count_if(window.begin(), window.end(),
                          [](const std::string& l) { return !l.starts_with("#"); }),
            5453);
  EXPECT_GE(
      std::count_if(window.begin(), window.end(),
                    [](const std::string& l) { return l.find(" music ") != std::string::npos; }),
      4)
      << "the music's start, fade and stop";
  ASSERT_EQ(window.size(), headless.size());
  for (size_t i = 0; i < window.size(); ++i) ASSERT_EQ(window[i], headless[i]) << "line " << i + 1;
  EXPECT_NE(zunk.Errors().find(" retraces in "), std::string::npos) << zunk.Errors();
}

TEST_F(WindowTest, WithoutADisplayOneLineSuggestsHeadless) {
  for (const std::string& display : {std::string(), std::string(":97")}) {
    SCOPED_TRACE(display.empty() ? "no DISPLAY" : "DISPLAY " + display);
    Program zunk({}, display);
    EXPECT_EQ(zunk.Wait(10s), 1);
    std::string errors = zunk.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("display"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
  }
}

}  // namespace
