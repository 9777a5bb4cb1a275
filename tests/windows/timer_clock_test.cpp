// The real clock's waits on Windows: never before their deadline (the
// machine relies on it: a wait that ends early only comes back), and a Wake
// ends the sleep under way, or the next one if none is.
#include "host/windows/timer_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TimerClock, NeverWakesBeforeItsDeadline) {
  host::TimerClock clock;
  for (auto wait : {0us, 50us, 700us, 1500us, 4000us, 16000us}) {
    auto deadline = clock.Now() + wait;
    clock.SleepUntil(deadline);
    EXPECT_GE(clock.Now(), deadline) << wait.count() << " us";
  }
}

TEST(TimerClock, WakeEndsTheSleepUnderWayOrTheNext) {
  host::TimerClock clock;
  std::thread waker([&] {
    std::this_thread::sleep_for(20ms);
    clock.Wake();
  });
  clock.SleepUntil(host::TimerClock::TimePoint::max());  // returns only by the Wake
  waker.join();

  clock.Wake();
  auto far = clock.Now() + 10s;
  clock.SleepUntil(far);
  EXPECT_LT(clock.Now(), far);
}

}  // namespace
