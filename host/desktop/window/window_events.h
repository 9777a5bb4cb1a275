// The window's events, on the main thread: what the user and the window
// system ask of the show. A close request ends the program, Alt+Enter and
// F11 toggle fullscreen, other keys go to the simulated keyboard and the
// pointer hides the cursor over the picture;
// what the picture on screen needs is left to the presentation loop, which
// owns the presenter.
#pragma once

#include <SDL.h>

#include <bitset>

namespace host {

// What the events handled in one go ask of the picture in the window.
struct ScreenNeeds {
  bool new_presenter = false;  // the GPU's state is gone: start the presenter again
  bool resize = false;         // the window's size has changed
  bool redraw_all = false;     // the window system has lost what the window showed
  bool draw = false;           // the picture must be drawn again
};

// The host's own keys, as players have them: Alt+Enter and F11 toggle
// fullscreen. They never reach the simulated keyboard.
bool IsFullscreenKey(const SDL_Keysym& key);

// What the events remember from one call to the next: the keys the host
// took when they went down, so that their release is the host's too, even
// when Alt was let go first.
struct EventState {
  std::bitset<SDL_NUM_SCANCODES> host_keys_down;
};

// Where a key event goes: to the host (a fullscreen key, down or up) or to
// the simulated keyboard.
enum class KeyTo { kHost, kKeyboard };
KeyTo RouteKey(const SDL_KeyboardEvent& e, EventState& state);

// Handles every event waiting in SDL's queue for `window`.
ScreenNeeds HandleEvents(SDL_Window* window, EventState& state);

}  // namespace host
