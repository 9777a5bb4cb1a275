#include "host/web/page_screen.h"

#include <cmath>

#include "host/web/page_bridge.h"
#include "machine/machine.h"

namespace host::web {
namespace {

constexpr double kTicksPerMs = static_cast<double>(machine::kTicksPerMs);

// Room for the retraces latched ahead of the canvas, and two more.
size_t QueueFor(double lead_ms) {
  return static_cast<size_t>(std::ceil(lead_ms * kTicksPerMs / machine::kTicksPerFrame)) + 2;
}

}  // namespace

// The show's clock leads the page's from the first: the mode set starts the
// schedule at the show's time, so tick 0 is shown and heard `lead_ms` after
// the mode set ran. The show's own schedule is the same; only its origin on
// the page's clock moves, far enough that the music's start, stamped with
// the ticks just after the mode set, reaches the mixer before its sample.
PageScreen::PageScreen(double lead_ms) : lead_ms_(lead_ms), queue_(QueueFor(lead_ms)) {
  clock_.Lead(lead_ms_);
}

void PageScreen::ModeSet(uint8_t mode, machine::Tick /*t*/) {
  double origin = PageClock::NowMilliseconds() + lead_ms_;
  page::ModeSet(mode, origin);
  if (mode != machine::kMode13h) return;  // the pictures queued keep their times
  origin_ms_ = origin;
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
