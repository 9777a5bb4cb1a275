// Whether there is a display to show the window on, and SDL's video started
// on it. On the main thread, before any other thread uses SDL.
#pragma once

#include <optional>
#include <string>

namespace host {

// Starts SDL's video; or, when there is no display a window could be seen on,
// leaves it stopped and returns the cause in words.
std::optional<std::string> OpenDisplay();

// What to tell the user who has no display: the cause and the way out.
std::string NoDisplayMessage(const std::string& cause);

}  // namespace host
