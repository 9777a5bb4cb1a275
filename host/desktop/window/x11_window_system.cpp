// The window system beneath SDL as an X server.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "host/desktop/window/window_system.h"

namespace host {
namespace {

// Gives null for a window that SDL runs on anything but X11, which both callers below take as
// having no X server to ask.
Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo checks this version before it fills the struct, so it must be set first.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  return wm.info.x11.display;
}

class XServer : public WindowServer {
 public:
  explicit XServer(Display* display) : display_(display) {}
  // QueuedAlready counts only events already in Xlib's queue, without reading the socket or
  // flushing.
  bool EventsQueued() override { return XEventsQueued(display_, QueuedAlready) > 0; }
  int FlushForWait() override {
    XFlush(display_);
    return ConnectionNumber(display_);
  }

 private:
  // Borrowed, so it is not closed here.
  Display* display_;  // SDL's
};

// A variable set to an empty string counts as unset.
const char* Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

const char* GuessedVideoDriver() {
  // Asked first because a Wayland session commonly sets DISPLAY too, for XWayland.
  if (Set("WAYLAND_DISPLAY") != nullptr) return nullptr;
  return Set("DISPLAY") != nullptr ? "x11" : "kmsdrm";
}

std::unique_ptr<WindowServer> WindowServerOf(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  if (display == nullptr) return nullptr;
  return std::make_unique<XServer>(display);
}

// Loading GL to ask would cost tens of megabytes and a hundred milliseconds
// for nothing.
bool DisplayLacksGpu(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  if (display == nullptr) return false;
  int opcode = 0, event = 0, error = 0;
  // Either extension is enough for a false answer; the three numbers are only required by the
  // call.
  return !XQueryExtension(display, "DRI3", &opcode, &event, &error) &&
         !XQueryExtension(display, "DRI2", &opcode, &event, &error);
}

}  // namespace host
