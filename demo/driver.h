// The main program: start-up, the six scenes, teardown.
#pragma once

#include <cstdint>

namespace demo {

// The show's length in retraces, from the first picture to the fade to
// black. The timeline is counted in frames and fixed delays, never in the
// seed, the music or the host, so every run has this length: a recording's
// progress is measured against it.
inline constexpr uint64_t kShowRetraces = 5453;

// The program as loaded: its static data zeroed, the units initialised, then
// the main routine. Returns the exit code (0); a fatal error leaves through
// machine::Halt.
int RunProgram();

}  // namespace demo
