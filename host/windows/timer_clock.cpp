#include "host/windows/timer_clock.h"

#include <windows.h>
// After windows.h: timeBeginPeriod.
#include <mmsystem.h>

#include <chrono>

namespace host {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// What a timer's wake-up may be late by: the rest is spun. A high-resolution
// timer wakes within about half a millisecond, a 1 ms tick within two.
constexpr auto kSpinHighResolution = std::chrono::microseconds(600);
constexpr auto kSpinTick = std::chrono::microseconds(2000);

}  // namespace

TimerClock::TimerClock()
    : timer_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS)),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      high_resolution_(timer_ != nullptr) {
  if (timer_ == nullptr) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    timeBeginPeriod(1);
  }
}

TimerClock::~TimerClock() {
  if (!high_resolution_) timeEndPeriod(1);
  if (timer_ != nullptr) CloseHandle(timer_);
  CloseHandle(wake_);
}

TimerClock::TimePoint TimerClock::Now() {
  return std::chrono::steady_clock::now();
}

void TimerClock::SleepUntil(TimePoint deadline) {
  if (deadline == TimePoint::max()) {
    WaitForSingleObject(wake_, INFINITE);
    return;
  }
  auto spin = high_resolution_ ? kSpinHighResolution : kSpinTick;
  auto left = deadline - Now();
  if (left > spin && timer_ != nullptr) {
    // A relative due time, negative, in 100 ns steps.
    auto steps = std::chrono::duration_cast<std::chrono::nanoseconds>(left - spin).count() / 100;
    LARGE_INTEGER due{};
    due.QuadPart = -steps;
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
      HANDLE waits[2] = {timer_, wake_};
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) return;
    }
  }
  while (Now() < deadline) {
    if (WaitForSingleObject(wake_, 0) == WAIT_OBJECT_0) return;
    YieldProcessor();
  }
}

void TimerClock::Wake() {
  SetEvent(wake_);
}

}  // namespace host
