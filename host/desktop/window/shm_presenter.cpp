// The CPU's way on an X server of this machine: SharpScaler straight into a
// shared-memory image of our own, put into SDL's window over an X
// connection of our own. SDL's framebuffer does the same, but waits for the
// server after every put (XSync): a round trip and a second wake-up per
// picture. Here the server's completion event says when the image may be
// written again; by the next picture, a retrace later, it has long arrived,
// so nothing waits, and since that connection is not among those the main
// thread sleeps on, its events do not wake it either.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/desktop/window/presenter.h"

namespace host {
namespace {

// Set by the error handler that is in place while a segment is attached: a
// server on another machine cannot see our memory and refuses.
bool attach_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

class ShmPresenter : public Presenter {
 public:
  ShmPresenter(Display* display, Window window, Visual* visual, int depth)
      : display_(display), window_(window), visual_(visual), depth_(depth) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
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

  void Resize() override {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    const int w = std::max(attributes.width, 1), h = std::max(attributes.height, 1);
    if (image_ == nullptr || image_->width != w || image_->height != h) {
      Release();
      Acquire(w, h);
      scaler_.Configure(PictureRect(w, h));
    }
    std::memset(image_->data, 0, static_cast<size_t>(image_->bytes_per_line) * h);
    scaler_.Invalidate();
    whole_ = true;
  }

  void RedrawAll() override { whole_ = true; }

  void Show(const IndexedPicture& picture, const PictureChanges& changes) override {
    AwaitServer();
    const std::vector<Rect>& bands = scaler_.Scale(
        picture, changes, reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line / 4);
    if (whole_) {
      Put({0, 0, image_->width, image_->height}, true);
      whole_ = false;
    } else {
      for (size_t i = 0; i < bands.size(); ++i) Put(bands[i], i + 1 == bands.size());
    }
    XFlush(display_);
  }

  bool WaitsForRefresh() const override { return false; }

 private:
  void Put(const Rect& r, bool last) {
    XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, r.w, r.h, last);
    if (last) in_use_ = true;
  }

  // The server reads the image after the put returns: until its completion
  // event, the image is not ours to write.
  void AwaitServer() {
    if (!in_use_) return;
    // Nothing else is asked of this connection: when the event is not
    // there yet, the next one to come is it.
    XEvent event;
    if (!XCheckTypedEvent(display_, completion_, &event)) {
      do {
        XNextEvent(display_, &event);
      } while (event.type != completion_);
    }
    in_use_ = false;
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
    attach_refused = false;
    auto previous = XSetErrorHandler(NoteRefusal);
    XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    attached_ = !attach_refused;
    if (!attached_) {
      Release();
      throw std::runtime_error("the X server cannot share memory with this program");
    }
  }

  void Release() {
    if (image_ == nullptr) return;
    AwaitServer();
    if (attached_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      attached_ = false;
    }
    if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
    segment_ = {};
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  Display* display_;  // our own connection
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  int completion_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  bool in_use_ = false;  // the server may still be reading the image
  SharpScaler scaler_;
  bool whole_ = true;  // put the whole window, bars too: after a resize or an expose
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
