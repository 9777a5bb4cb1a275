// On a machine without sound hardware ALSA would print a screenful while
// SDL probes it.
#include <alsa/asoundlib.h>

#include "host/desktop/audio/quiet_sound_system.h"

namespace host {
namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundSystem() {
  snd_lib_error_set_handler(QuietAlsa);
}

}  // namespace host
