// The desktop pays libopenmpt's one-time set-up (sound/openmpt_warm_up.h) on
// a thread of its own, started as the window opens.
#pragma once

namespace host {

// Starts the warm-up and has every module load wait for its end; later calls
// do nothing. Returns at once. Without a thread to be had, the show's own
// load pays the set-up.
void WarmUpOpenmpt();

}  // namespace host
