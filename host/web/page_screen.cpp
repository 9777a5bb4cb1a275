#include "host/web/page_screen.h"

#include <emscripten/emscripten.h>

#include <cmath>

#include "machine/machine.h"

namespace host::web {
namespace {

EM_JS(void, page_mode_set, (int mode, double now_ms), { Module.page.modeSet(mode, now_ms); });

constexpr double kTicksPerMs = static_cast<double>(machine::kTicksPerMs);

// Room for the retraces latched ahead of the canvas, and two more.
size_t QueueFor(double lead_ms) {
  return static_cast<size_t>(std::ceil(lead_ms * kTicksPerMs / machine::kTicksPerFrame)) + 2;
}

}  // namespace

PageScreen::PageScreen(double lead_ms) : lead_ms_(lead_ms), queue_(QueueFor(lead_ms)) {}

void PageScreen::ModeSet(uint8_t mode, machine::Tick /*t*/) {
  double now = PageClock::NowMilliseconds();
  page_mode_set(mode, now);
  if (mode != machine::kMode13h) return;  // the pictures queued keep their times
  // The mode set starts the schedule: tick 0 of the real clock is now. From
  // here the show runs ahead of the canvas, to the end (a clock that went
  // back would lengthen the waits after it).
  origin_ms_ = now;
  clock_.Lead(lead_ms_);
}

void PageScreen::Retrace(uint64_t k, machine::Tick /*t*/, const machine::Picture& picture) {
  queue_.Push(k, picture);
}

double PageScreen::DueMilliseconds(machine::Tick due) const {
  return origin_ms_ + static_cast<double>(due) / kTicksPerMs;
}

void PageScreen::Draw() {
  double now = PageClock::NowMilliseconds() - origin_ms_;
  if (now < 0) return;
  const auto* taken = queue_.TakeDue(static_cast<machine::Tick>(now * kTicksPerMs));
  if (taken == nullptr) return;
  presenter_.Present(taken->picture, taken->changes, static_cast<double>(taken->k),
                     static_cast<double>(taken->due));
}

void PageScreen::DrawTheRest() {
  while (!queue_.empty()) clock_.YieldUntil(DueMilliseconds(queue_.last_due()));
}

}  // namespace host::web
