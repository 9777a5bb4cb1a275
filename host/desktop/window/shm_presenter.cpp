// The CPU's way on an X server of this machine: SharpScaler straight into a
// shared-memory image of our own, put into SDL's window over an X
// connection of our own. SDL's framebuffer does the same, but waits for the
// server after every put (XSync): a round trip and a second wake-up per
// picture. Here the server's completion event says when the image may be
// written again; by the next picture it has long arrived, so nothing waits,
// and since that connection is not among those the main thread sleeps on,
// its events do not wake it either.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/desktop/window/cpu_presenter.h"
#include "host/desktop/window/x_error_trap.h"

namespace host {
namespace {

using std::chrono::steady_clock;

// How long the server may take to finish reading an image: far more than a
// picture's time; a server that takes longer has stopped.
constexpr auto kServerDeadline = std::chrono::seconds(2);

class ShmPresenter : public CpuPresenter {
 public:
  ShmPresenter(Display* display, Window window, Visual* visual, int depth)
      : display_(display), window_(window), visual_(visual), depth_(depth) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    int event = 0, error = 0;
    XQueryExtension(display_, "MIT-SHM", &shm_opcode_, &event, &error);
    completion_ = XShmGetEventBase(display_) + ShmCompletion;
  }

  ~ShmPresenter() override {
    Release();
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
  }

  // Tries the whole way once, so that a server that refuses shared memory
  // is known before the first picture.
  bool Works() {
    try {
      Resize();
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

 private:
  Pixels Reshape() override {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    const int w = std::max(attributes.width, 1), h = std::max(attributes.height, 1);
    if (image_ == nullptr || image_->width != w || image_->height != h) {
      Release();
      Acquire(w, h);
    } else if (!AwaitServer()) {
      throw std::runtime_error(kServerStopped);
    }
    std::memset(image_->data, 0, static_cast<size_t>(image_->bytes_per_line) * h);
    return {reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line / 4,
            PictureRect(w, h)};
  }

  void BeginWrite() override {
    if (!AwaitServer()) throw std::runtime_error(kServerStopped);
  }

  void Put(const std::vector<Rect>& written, bool whole) override {
    if (whole) {
      PutImage({0, 0, image_->width, image_->height}, true);
    } else {
      for (size_t i = 0; i < written.size(); ++i) PutImage(written[i], i + 1 == written.size());
    }
    XFlush(display_);
  }

  void PutImage(const Rect& r, bool last) {
    XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, r.w, r.h, last);
    if (last) in_use_ = true;
  }

  // The server reads the image after the put returns: until its completion
  // event, the image is not ours to write. Returns false when the server has
  // not answered by the deadline (the image is then given up for lost); a
  // put that `trap` saw refused will have no completion, and is answered.
  bool AwaitServer(const XErrorTrap* trap = nullptr) {
    if (!in_use_) return true;
    in_use_ = false;
    // Nothing else is asked of this connection: when the event is not
    // there yet, the next one to come is it.
    const auto deadline = steady_clock::now() + kServerDeadline;
    XEvent event;
    while (!XCheckTypedEvent(display_, completion_, &event)) {
      if (trap != nullptr && trap->refused()) return true;
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&connection, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
      if ((connection.revents & (POLLERR | POLLHUP)) != 0) return false;
    }
    return true;
  }

  void Acquire(int w, int h) {
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    const int native_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (image_ == nullptr || image_->bits_per_pixel != 32 || image_->byte_order != native_order) {
      Release();
      throw std::runtime_error("the X server's pixels are not 32-bit XRGB");
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * h;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      Release();
      throw std::runtime_error(std::string("cannot share the window's memory: ") +
                               std::strerror(errno));
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Freed once both sides have detached, however the program ends.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      segment_.shmaddr = image_->data = nullptr;
      Release();
      throw std::runtime_error("cannot map the window's shared memory");
    }
    segment_.readOnly = False;
    // A server on another machine cannot see our memory and refuses. A put
    // of one pixel after the attach is answered by its completion once the
    // attach is taken, or fails with it: so the answer has a deadline, which
    // XSync's wait would not.
    bool answered = false, refused = false;
    {
      XErrorTrap trap(display_, shm_opcode_);
      XShmAttach(display_, &segment_);
      attached_ = true;
      PutImage({0, 0, 1, 1}, true);
      answered = AwaitServer(&trap);
      refused = trap.refused();
    }
    if (!answered || refused) {
      attached_ = answered && !refused;
      Release();
      throw std::runtime_error(!answered ? kServerStopped
                                         : "the X server cannot share memory with this program");
    }
  }

  void Release() {
    if (image_ == nullptr) return;
    // A server that has stopped reading will not read again: the segment
    // goes all the same.
    AwaitServer();
    if (attached_) {
      // The segment is freed once the server has detached too: nothing here
      // waits for it.
      XShmDetach(display_, &segment_);
      XFlush(display_);
      attached_ = false;
    }
    if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
    segment_ = {};
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  static constexpr const char* kServerStopped = "the X server has stopped answering";

  Display* display_;  // our own connection
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  int shm_opcode_ = 0;
  int completion_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  bool in_use_ = false;  // the server may still be reading the image
};

}  // namespace

std::unique_ptr<Presenter> MakeShmPresenter(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = XOpenDisplay(DisplayString(wm.info.x11.display));
  if (display == nullptr) return nullptr;
  XWindowAttributes attributes{};
  const bool usable =
      XShmQueryExtension(display) &&
      XGetWindowAttributes(display, wm.info.x11.window, &attributes) != 0 &&
      // SDL picks DirectColor where it can, for gamma ramps,
      // with a colormap that leaves the pixels as they are.
      (attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor) &&
      attributes.visual->red_mask == 0xFF0000 && attributes.visual->green_mask == 0x00FF00 &&
      attributes.visual->blue_mask == 0x0000FF;
  if (!usable) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto presenter = std::make_unique<ShmPresenter>(display, wm.info.x11.window, attributes.visual,
                                                  attributes.depth);
  if (!presenter->Works()) return nullptr;
  return presenter;
}

}  // namespace host
