// The window's events, on the main thread: what the user and the window
// system ask of the show. A close request ends the program, keys go to the
// simulated keyboard and the pointer hides the cursor over the picture;
// what the picture on screen needs is left to the presentation loop, which
// owns the presenter.
#pragma once

#include <SDL.h>

namespace host {

// What the events handled in one go ask of the picture in the window.
struct ScreenNeeds {
  bool new_presenter = false;  // the GPU's state is gone: start the presenter again
  bool resize = false;         // the window's size has changed
  bool redraw_all = false;     // the window system has lost what the window showed
  bool draw = false;           // the picture must be drawn again
};

// Handles every event waiting in SDL's queue for `window`.
ScreenNeeds HandleEvents(SDL_Window* window);

}  // namespace host
