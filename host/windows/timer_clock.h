// The real clock's waits on Windows. A condition variable's timed wait
// rounds to the system's timer tick (up to 15.6 ms; `sleep_for` under a
// millisecond returns at once), too coarse for 70 retraces a second. This
// one sleeps on a high-resolution waitable timer until shortly before the
// deadline and spins the last fraction; where the system has no such timer
// (before Windows 10 1803) it asks for a 1 ms timer tick for the run instead.
#pragma once

#include "machine/board.h"

namespace host {

class TimerClock : public machine::HostClock {
 public:
  TimerClock();
  ~TimerClock() override;
  TimerClock(const TimerClock&) = delete;
  TimerClock& operator=(const TimerClock&) = delete;

  TimePoint Now() override;
  void SleepUntil(TimePoint deadline) override;
  void Wake() override;

 private:
  void* timer_;
  void* wake_;
  bool high_resolution_;
};

}  // namespace host
