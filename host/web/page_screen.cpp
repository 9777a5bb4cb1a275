#include "host/web/page_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "host/web/page_clock.h"

namespace host::web {
namespace {

EM_JS(void, page_mode_set, (int mode, double now_ms), { Module.page.modeSet(mode, now_ms); });

EM_JS(void, page_draw, (const uint32_t* rgba, double k, double due),
      { Module.page.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), k, due); });

// A canvas pixel is R, G, B, A in memory: on the little-endian wasm that is
// 0xAABBGGRR, where the converter's entry is 0x00RRGGBB.
uint32_t ToRgba(uint32_t xrgb) {
  return 0xFF000000u | (xrgb & 0x0000FF00u) | ((xrgb >> 16) & 0xFFu) | ((xrgb & 0xFFu) << 16);
}

}  // namespace

void PageScreen::ModeSet(uint8_t mode, machine::Tick /*t*/) {
  // The mode set starts the schedule: tick 0 of the real clock is now.
  page_mode_set(mode, PageClock::NowMilliseconds());
}

void PageScreen::Retrace(uint64_t k, machine::Tick /*t*/, const machine::Picture& picture) {
  std::copy_n(picture.frame, newest_.frame.size(), newest_.frame.begin());
  std::copy_n(picture.dac, newest_.dac.size(), newest_.dac.begin());
  latched_ = k + 1;
  due_ = picture.due;
  drawn_ = false;
}

void PageScreen::Draw() {
  if (drawn_) return;
  drawn_ = true;
  auto palette = ToScreenPalette(newest_.dac.data());
  for (auto& entry : palette) entry = ToRgba(entry);
  for (size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = palette[newest_.frame[i]];
  page_draw(rgba_.data(), static_cast<double>(latched_ - 1), static_cast<double>(due_));
}

}  // namespace host::web
