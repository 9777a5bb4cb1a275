#include "host/desktop/window/display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/desktop/window/presenter.h"
#include "host/desktop/window/window_system.h"

namespace host {
namespace {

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

}  // namespace

std::string NoDisplayMessage(const std::string& cause) {
  return cause + "; run with --headless to play the show without a window";
}

// Unless the user names a driver, only the one the environment points to is
// tried (window_system.h), so that no other one's complaint reaches the
// terminal.
std::optional<std::string> OpenDisplay() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals are the watcher's
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SetPresentationHints();
  const char* guess = Environment("SDL_VIDEODRIVER") == nullptr ? GuessedVideoDriver() : nullptr;
  if (guess != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, guess);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    bool guessed = guess != nullptr;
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

}  // namespace host
