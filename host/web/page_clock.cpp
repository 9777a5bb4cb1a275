/*
 * Converts between the show's time, which runs `lead_ms_` ahead, and the page's, in which waits
 * are given.
 */
#include "host/web/page_clock.h"

#include <emscripten/emscripten.h>

#include <chrono>

#include "host/web/page_bridge.h"

namespace host::web {
machine::HostClock::TimePoint PageClock::Now() {
  auto ns = static_cast<int64_t>((emscripten_get_now() + lead_ms_) * 1e6);
  return TimePoint(std::chrono::nanoseconds(ns));
}

double PageClock::NowMilliseconds() {
  return emscripten_get_now();
}

double PageClock::Milliseconds(TimePoint when) {
  return std::chrono::duration<double, std::milli>(when.time_since_epoch()).count();
}

void PageClock::YieldUntil(double ms) {
  before_yield_();
  page::WaitFrame(ms);
}

void PageClock::SleepUntil(TimePoint deadline) {
  if (Now() >= deadline) return;
  // With a lead of 150, a deadline of 1150 ms waits for page time 1000. Now() is not read again
  // after this one yield.
  YieldUntil(deadline == TimePoint::max() ? -1.0 : Milliseconds(deadline) - lead_ms_);
}

}  // namespace host::web
