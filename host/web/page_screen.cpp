#include "host/web/page_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include "host/web/page_clock.h"

namespace host::web {
namespace {

EM_JS(void, page_mode_set, (int mode, double now_ms), { Module.page.modeSet(mode, now_ms); });

// Compared a word at a time without an early exit, so that it vectorises:
// memcmp is a byte loop in wasm's C library.
bool Same(const uint8_t* a, const uint8_t* b, size_t bytes) {
  uint64_t any = 0;
  for (size_t i = 0; i < bytes; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    any |= x ^ y;
  }
  return any == 0;
}

}  // namespace

void PageScreen::ModeSet(uint8_t mode, machine::Tick /*t*/) {
  // The mode set starts the schedule: tick 0 of the real clock is now.
  page_mode_set(mode, PageClock::NowMilliseconds());
}

void PageScreen::Retrace(uint64_t k, machine::Tick /*t*/, const machine::Picture& picture) {
  static_assert(kPictureWidth % 8 == 0 && sizeof(newest_.dac) % 8 == 0);
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint8_t* row = picture.frame + y * kPictureWidth;
    uint8_t* kept = newest_.frame.data() + y * kPictureWidth;
    if (Same(row, kept, kPictureWidth)) continue;
    std::memcpy(kept, row, kPictureWidth);
    changed_.rows.set(y);
  }
  if (!Same(picture.dac, newest_.dac.data(), newest_.dac.size())) {
    std::memcpy(newest_.dac.data(), picture.dac, newest_.dac.size());
    changed_.dac = true;
  }
  latched_ = k + 1;
  due_ = picture.due;
  drawn_ = false;
}

void PageScreen::Draw() {
  if (drawn_) return;
  drawn_ = true;
  presenter_.Present(newest_, changed_, static_cast<double>(latched_ - 1),
                     static_cast<double>(due_));
  changed_ = {};
}

}  // namespace host::web
