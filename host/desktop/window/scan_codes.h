// The host's keys as the PC's keyboard sent them: scan code set 1, the make
// code on press and the make code with bit 7 set on release.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// The make code of `key`, or nullopt for a key the 84-key keyboard lacked.
std::optional<uint8_t> XtScanCode(SDL_Scancode key);

}  // namespace host
