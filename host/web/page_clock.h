// The real clock's time and waits in a page. The show runs on the thread of
// the page's worker, whose events (the page's messages, its animation
// frames) it must let through, so a wait cannot block: it hands the thread
// back to the browser until the next animation frame (or, in a hidden tab,
// which gets none, until a timer), and the show then runs on to the latest
// retrace due by that frame. Before handing it back, the pictures due are
// drawn, so each frame shows the newest picture due.
//
// The show's clock leads the page's by a little more than the audio
// output's latency: the show runs that far ahead of the canvas (whose
// pictures wait in a queue until they are due), so that each of its music
// events reaches the mixer before the sample it belongs to is mixed.
#pragma once

#include <functional>

#include "machine/board.h"

namespace host::web {

class PageClock : public machine::HostClock {
 public:
  // `before_yield` runs each time the show gives the thread back.
  explicit PageClock(std::function<void()> before_yield) : before_yield_(std::move(before_yield)) {}

  // The show's time: the page's, `lead_` ahead.
  TimePoint Now() override;
  void SleepUntil(TimePoint deadline) override;
  // Nothing else runs while the show does: there is no sleeper to wake.
  void Wake() override {}

  void Lead(double ms) { lead_ms_ = ms; }
  // Gives the thread back until the next frame, or until the page's clock
  // reads `ms` in a hidden tab.
  void YieldUntil(double ms);

  // The page's clock (performance.now()) in milliseconds.
  static double Milliseconds(TimePoint when);
  static double NowMilliseconds();

 private:
  std::function<void()> before_yield_;
  double lead_ms_ = 0;
};

}  // namespace host::web
