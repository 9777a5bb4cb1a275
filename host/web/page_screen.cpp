#include "host/web/page_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "host/web/page_clock.h"

namespace host::web {
namespace {

EM_JS(void, page_mode_set, (int mode, double now_ms), { Module.page.modeSet(mode, now_ms); });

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
  presenter_.Present(newest_, static_cast<double>(latched_ - 1), static_cast<double>(due_));
}

}  // namespace host::web
