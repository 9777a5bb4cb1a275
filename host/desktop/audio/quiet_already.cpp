// A system whose sound beneath SDL writes nothing to the console (Windows).
#include "host/desktop/audio/quiet_sound_system.h"

namespace host {

void QuietSoundSystem() {}

}  // namespace host
