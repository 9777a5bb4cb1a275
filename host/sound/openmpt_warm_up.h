// libopenmpt's first load in a process costs 20 to 25 ms more than any later
// one: the library sets itself up (its tables, the first touch of its code).
// In the window the music starts right after the switch to mode 13h, so that
// cost would make the first retraces latch late. The real-time path has it
// paid beforehand, on a thread of its own, by loading a tiny module while
// SDL's video starts. The virtual clock has no deadline to miss: it goes
// without.
//
// libopenmpt is not thread-safe: every OpenmptModule waits for the warm-up
// before it loads, so the library is never used by two threads at once.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// Starts the warm-up; later calls do nothing. Returns at once.
void WarmUpOpenmpt();
// Returns once no warm-up is running.
void AwaitOpenmptWarmUp();

// What the warm-up loads: a four-channel MOD of one position playing one
// empty pattern, without samples.
std::vector<uint8_t> WarmUpImage();

}  // namespace host
