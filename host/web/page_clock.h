// The real clock's time and waits in a page. The show runs on the thread of
// the page's worker, whose events (the page's messages, its animation
// frames) it must let through, so a wait cannot block: it hands the thread
// back to the browser until the next animation frame (or, in a hidden tab,
// which gets none, until a timer), and the show then runs on to the latest
// retrace due by that frame. Before handing it back, the newest latched
// picture is drawn, so each frame shows the newest picture due.
#pragma once

#include <functional>

#include "machine/board.h"

namespace host::web {

class PageClock : public machine::HostClock {
 public:
  // `before_yield` runs each time the show gives the thread back.
  explicit PageClock(std::function<void()> before_yield) : before_yield_(std::move(before_yield)) {}

  TimePoint Now() override;
  void SleepUntil(TimePoint deadline) override;
  // Nothing else runs while the show does: there is no sleeper to wake.
  void Wake() override {}

  // The page's clock (performance.now()) in milliseconds.
  static double Milliseconds(TimePoint when);
  static double NowMilliseconds();

 private:
  std::function<void()> before_yield_;
};

}  // namespace host::web
