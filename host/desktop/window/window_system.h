// What the window system beneath SDL offers beyond SDL: on an X server, a
// connection the main loop can sleep on and a way to tell that GL would be
// drawn in software. Declared without the window system's headers; each
// build has one implementation (X11's, or none, for a system where SDL is
// all there is).
#pragma once

#include <SDL.h>

#include <memory>

namespace host {

// The window system's connection, for the main loop to sleep on beside its
// own wake-ups, so that window events need no polling.
class WindowServer {
 public:
  virtual ~WindowServer() = default;
  // Events the connection has read already (while drawing): they would not
  // show on its socket.
  virtual bool EventsQueued() = 0;
  // Sends the requests still buffered (they would get no answer to wake
  // for) and returns the socket to wait on.
  virtual int FlushForWait() = 0;
};

// The connection of `window`'s window system; null when there is none to
// sleep on.
std::unique_ptr<WindowServer> WindowServerOf(SDL_Window* window);

// The SDL video driver the environment points to, for SDL to try alone (on
// Linux X with DISPLAY alone, the console's KMS with neither, SDL's own
// choice with WAYLAND_DISPLAY); null where SDL's own choice is the system's
// one driver (Windows: under Wine, DISPLAY is set too, but X is not
// Windows' window system).
const char* GuessedVideoDriver();

// Whether the window's display would hand GL to a software rasterizer
// whatever the machine has (an X server without DRI, as Xvfb): told without
// loading GL.
bool DisplayLacksGpu(SDL_Window* window);

}  // namespace host
