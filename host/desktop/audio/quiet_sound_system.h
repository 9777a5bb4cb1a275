// Keeps the sound system beneath SDL from writing to the terminal while SDL
// probes it: what matters reaches the user as SDL's one-line error.
#pragma once

namespace host {

void QuietSoundSystem();

}  // namespace host
