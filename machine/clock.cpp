// The dot clock. Three sources of time, one latch:
//
//  - virtual: `now` moves only when the show reads 3DAh (25 ticks a read) or
//    delays (25,175 ticks a millisecond);
//  - real: `now` moves exactly as on the virtual clock, and each wait also
//    sleeps until the host's clock reaches the host time of the tick it ends
//    at. The schedule is the virtual clock's, so the show reads the same
//    status bits, latches the same retraces with the same pictures, and a
//    late wake-up or the host's work between two waits is absorbed by the
//    next wait instead of adding up. Where the host has fallen behind, the
//    waits find their tick already passed and return at once until it has
//    caught up; a retrace is then latched late, never skipped.
//  - host refresh: `now` is the host's clock since the mode set, and a
//    retrace begins whenever the host's display refreshes instead of on the
//    VGA's schedule.
//
// On the VGA's schedule retrace k begins at 329,600 + 359,200 k. The picture
// shown during the frame that ends at retrace k is video memory and the DAC
// as they stand when the clock reaches that tick, so the latch happens inside
// the clock, before control returns to the program.
#include <condition_variable>
#include <mutex>

#include "machine/devices.h"

namespace machine {
namespace detail {
namespace {

using TimePoint = HostClock::TimePoint;

class SteadyClock : public HostClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint deadline) override {
    std::unique_lock lock(mutex_);
    auto woken = [this] { return woken_; };
    if (deadline == TimePoint::max()) {
      wake_.wait(lock, woken);
    } else {
      wake_.wait_until(lock, deadline, woken);
    }
    woken_ = false;
  }
  void Wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
};

// Conversions split at the millisecond so that no product overflows 64 bits
// however long the program runs.
Tick TicksAt(const Clock& clock, TimePoint when) {
  if (when <= clock.origin) return 0;
  auto elapsed = when - clock.origin;
  auto ns =
      static_cast<Tick>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  return ns / 1'000'000 * kTicksPerMs + ns % 1'000'000 * kTicksPerMs / 1'000'000;
}

Tick HostTicks(Clock& clock) {
  return TicksAt(clock, clock.host.load()->Now());
}

// The host time of tick t, rounded up so that a wait never ends before its
// tick.
TimePoint HostTime(const Clock& clock, Tick t) {
  Tick ns =
      t / kTicksPerMs * 1'000'000 + (t % kTicksPerMs * 1'000'000 + kTicksPerMs - 1) / kTicksPerMs;
  return clock.origin + std::chrono::nanoseconds(static_cast<int64_t>(ns));
}

void CheckHalt(const Clock& clock) {
  if (int code = clock.halt_code.load(); code != 0) throw Halt{code, {}};
}

void Latch(Board& b, uint64_t k, Tick t, Tick due) {
  Picture picture{b.vga.vram.data(), b.vga.dac.data(), due};
  for (Monitor* m : b.monitors) m->Retrace(k, t, picture);
}

// Whether a sleeping wait must end early. A refresh counts only when it is
// the host's refresh that the clock follows.
bool Woken(Clock& clock) {
  if (clock.halt_code.load() != 0) return true;
  if (clock.kind != ClockKind::kHostRefresh) return false;
  std::lock_guard lock(clock.refresh_mutex);
  return clock.refreshes.pending > 0;
}

// Sleeps until the host's clock reaches `deadline`, or something wakes the
// wait: a halt request, or a refresh of the display the clock follows.
// Returns at once when the deadline has passed.
void SleepUntil(Clock& clock, TimePoint deadline) {
  HostClock& host = *clock.host.load();
  while (!Woken(clock) && host.Now() < deadline) host.SleepUntil(deadline);
}

// Real time: sleeps until the host's clock reaches tick t of the schedule,
// however late the wait began; a halt request ends it.
void SleepToTick(Clock& clock, Tick t) {
  SleepUntil(clock, HostTime(clock, t));
  CheckHalt(clock);
}

// On the VGA's schedule: latch every retrace whose tick is at or before `t`,
// as the clock reaches it. The virtual clock stamps each with its own tick,
// the real clock with the host's time once it is there.
void LatchThrough(Board& b, Tick t) {
  auto& clock = b.clock;
  if (!clock.running) return;
  while (RetraceTick(clock.next_retrace) <= t) {
    uint64_t k = clock.next_retrace++;
    Tick due = RetraceTick(k);
    Tick stamp = due;
    if (clock.kind == ClockKind::kReal) {
      SleepToTick(clock, due);
      stamp = std::max(due, HostTicks(clock));
    }
    clock.now = due;
    Latch(b, k, stamp, due);
  }
}

// Host refresh: one retrace per refresh reported since the last look.
// Refreshes that passed while the show was busy are latched now with the
// picture as it still stands, stamped with now.
void LatchRefreshes(Board& b) {
  auto& clock = b.clock;
  HostRefreshes taken;
  {
    std::lock_guard lock(clock.refresh_mutex);
    taken = clock.refreshes;
    clock.refreshes.pending = 0;
  }
  if (!clock.running || taken.pending == 0) return;
  Tick first = TicksAt(clock, taken.first);
  Tick last = TicksAt(clock, taken.last);
  // Only the first and the latest of several missed refreshes are known; the
  // ones between are counted as due with the latest.
  for (uint64_t i = 0; i < taken.pending; ++i) {
    Latch(b, clock.next_retrace++, clock.now, i == 0 ? first : last);
  }
  clock.refresh_tick = last;
}

}  // namespace

HostClock& SteadyHostClock() {
  static SteadyClock clock;
  return clock;
}

void Sync() {
  auto& b = board();
  auto& clock = b.clock;
  CheckHalt(clock);
  switch (clock.kind) {
    case ClockKind::kVirtual:
      return;
    case ClockKind::kReal:
      // Outside mode 13h there is no schedule to keep: a wait lasts its
      // length from the moment it is made.
      if (!clock.running) clock.now = HostTicks(clock);
      return;
    case ClockKind::kHostRefresh:
      clock.now = HostTicks(clock);
      LatchRefreshes(b);
      return;
  }
}

void AdvanceTo(Tick t) {
  auto& b = board();
  auto& clock = b.clock;
  CheckHalt(clock);
  if (clock.kind != ClockKind::kHostRefresh) {
    LatchThrough(b, t);
    if (clock.kind == ClockKind::kReal) SleepToTick(clock, t);
    if (t > clock.now) clock.now = t;
    return;
  }
  // Following the host's refresh: wake for every refresh on the way to latch
  // it, then at t.
  Sync();
  while (clock.now < t) {
    SleepUntil(clock, HostTime(clock, t));
    Sync();
  }
}

void Advance(Tick ticks) {
  auto& clock = board().clock;
  Sync();
  AdvanceTo(clock.now + ticks);
}

void AwaitRefresh() {
  auto& b = board();
  auto& clock = b.clock;
  uint64_t latched = clock.next_retrace;
  Sync();
  while (clock.next_retrace == latched) {
    SleepUntil(clock, TimePoint::max());
    Sync();
  }
}

void StartClock() {
  auto& clock = board().clock;
  TimePoint origin = clock.host.load()->Now();
  std::lock_guard lock(clock.refresh_mutex);
  clock.running = true;
  clock.now = 0;
  clock.ideal = 0;
  clock.next_retrace = 0;
  clock.origin = origin;
  // A refresh reported before the mode set belongs to no frame of this mode.
  clock.refreshes = {};
  clock.refresh_tick.reset();
}

void StopClock() {
  board().clock.running = false;
}

void IdealAdvance(Tick ticks) {
  auto& clock = board().clock;
  if (clock.kind == ClockKind::kHostRefresh) clock.ideal += ticks;
}

// The virtual clock's poll, on the ideal tick: every read takes 25 ticks and
// the loop ends with the first read at or after the change.
void IdealPoll(uint8_t mask, uint8_t match) {
  auto& clock = board().clock;
  if (clock.kind != ClockKind::kHostRefresh) return;
  Tick t = clock.ideal;
  uint8_t value = InRetrace(t) ? kVRetraceBit : 0;
  if ((value & mask) == match && (mask & kVRetraceBit) != 0) {
    Tick change = NextStatusChange(t);
    t += (change - t + kTicksPerStatusRead - 1) / kTicksPerStatusRead * kTicksPerStatusRead;
  }
  clock.ideal = t + kTicksPerStatusRead;
}

}  // namespace detail

Tick Now() {
  detail::Sync();
  return detail::board().clock.now;
}

Tick IdealNow() {
  const auto& clock = detail::board().clock;
  return clock.kind == ClockKind::kHostRefresh ? clock.ideal : clock.now;
}

void HostRefresh() {
  auto& clock = detail::board().clock;
  HostClock& host = *clock.host.load();
  {
    // The clock's kind belongs to the show's thread: the refresh is recorded
    // on any clock and only the host-refresh clock takes it.
    std::lock_guard lock(clock.refresh_mutex);
    auto now = host.Now();
    if (clock.refreshes.pending++ == 0) clock.refreshes.first = now;
    clock.refreshes.last = now;
  }
  host.Wake();
}

}  // namespace machine
