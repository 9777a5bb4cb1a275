// A build without X11: SDL is all the window system there is. The main loop
// looks at the window's events on a timer, and the CPU's way is SDL's
// window framebuffer.
#include "host/desktop/window/presenter.h"
#include "host/desktop/window/window_system.h"

namespace host {

const char* GuessedVideoDriver() {
  return nullptr;
}

std::unique_ptr<WindowServer> WindowServerOf(SDL_Window*) {
  return nullptr;
}

bool DisplayLacksGpu(SDL_Window*) {
  return false;
}

std::unique_ptr<Presenter> MakeShmPresenter(SDL_Window*) {
  return nullptr;
}

}  // namespace host
