// libopenmpt's first load in a process costs more than any later one: the
// library sets itself up (its tables, the first touch of its code). In a
// real-time run the music starts right after the switch to mode 13h, so
// that cost would make the first retraces latch late. A platform with a
// thread to spare pays it beforehand by loading a tiny module there (the
// desktop does, while SDL's video starts: desktop/audio/). The virtual clock
// has no deadline to miss, and a platform without threads has nowhere else to
// pay: they go without, and their wait below costs nothing.
//
// libopenmpt is not thread-safe: every OpenmptModule waits for a warm-up in
// flight before it loads, so the library is never used by two threads at
// once.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// What the warm-up loads: a four-channel MOD of one position playing one
// empty pattern, without samples.
std::vector<uint8_t> WarmUpImage();

// Loads the warm-up image and lets it go, paying the library's set-up. On
// the thread the platform chooses, while no other uses the library; a
// failure costs only the head start.
void LoadOpenmptWarmUp();

// How to wait for a warm-up the platform has started on a thread of its own;
// set before any module loads. Without one the wait is nothing.
using OpenmptWarmUpWait = void (*)();
void SetOpenmptWarmUpWait(OpenmptWarmUpWait wait);
// Returns once no warm-up is running.
void AwaitOpenmptWarmUp();

}  // namespace host
