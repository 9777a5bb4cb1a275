// The dot clock. Three sources of time, one latch:
//
//  - virtual: `now` moves only when the show reads 3DAh (25 ticks a read) or
//    delays (25,175 ticks a millisecond);
//  - real: `now` is the host's monotonic clock since the mode set, and waits
//    sleep until the tick they wait for;
//  - host refresh: real time, but retraces begin when the host's display
//    refreshes instead of on the VGA's schedule.
//
// On the VGA's schedule retrace k begins at 329,600 + 359,200 k. The picture
// shown during the frame that ends at retrace k is video memory and the DAC
// as they stand when the clock reaches that tick, so the latch happens inside
// the clock, before control returns to the program.
#include <chrono>

#include "machine/devices.h"

namespace machine {
namespace detail {
namespace {

using std::chrono::steady_clock;

// Conversions split at the millisecond so that no product overflows 64 bits
// however long the program runs.
Tick TicksAt(const Clock& clock, steady_clock::time_point when) {
  if (when <= clock.origin) return 0;
  auto elapsed = when - clock.origin;
  auto ns =
      static_cast<Tick>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  return ns / 1'000'000 * kTicksPerMs + ns % 1'000'000 * kTicksPerMs / 1'000'000;
}

Tick HostTicks(const Clock& clock) {
  return TicksAt(clock, steady_clock::now());
}

steady_clock::time_point HostTime(const Clock& clock, Tick t) {
  Tick ns = t / kTicksPerMs * 1'000'000 + t % kTicksPerMs * 1'000'000 / kTicksPerMs;
  return clock.origin + std::chrono::nanoseconds(static_cast<int64_t>(ns));
}

void CheckHalt(const Clock& clock) {
  if (int code = clock.halt_code.load(); code != 0) throw Halt{code, {}};
}

void Latch(Board& b, uint64_t k, Tick t, Tick due) {
  Picture picture{b.vga.vram.data(), b.vga.dac.data(), due};
  for (Monitor* m : b.monitors) m->Retrace(k, t, picture);
}

// Latch every retrace whose tick is at or before `t`, stamping each with
// `stamp(tick)`.
template <typename Stamp>
void LatchThrough(Board& b, Tick t, Stamp stamp) {
  if (!b.clock.running) return;
  while (RetraceTick(b.clock.next_retrace) <= t) {
    uint64_t k = b.clock.next_retrace++;
    Latch(b, k, stamp(RetraceTick(k)), RetraceTick(k));
  }
}

// Host refresh: one retrace per refresh reported since the last look. As
// with the VGA's schedule, refreshes that passed while the show was busy are
// latched now with the picture as it still stands, stamped with now.
void LatchRefreshes(Board& b) {
  auto& clock = b.clock;
  HostRefreshes taken;
  {
    std::lock_guard lock(clock.wake_mutex);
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

// Whether a sleeping wait must wake. Called with wake_mutex held.
bool WakeUp(const Clock& clock) {
  return clock.halt_code.load() != 0 ||
         (clock.kind == ClockKind::kHostRefresh && clock.refreshes.pending > 0);
}

// Real time: sleep until absolute tick `t`, a halt request or a refresh of
// the host's display.
void SleepUntil(Clock& clock, Tick t) {
  std::unique_lock lock(clock.wake_mutex);
  clock.wake.wait_until(lock, HostTime(clock, t), [&] { return WakeUp(clock); });
}

}  // namespace

void Sync() {
  auto& b = board();
  CheckHalt(b.clock);
  if (b.clock.kind == ClockKind::kVirtual) return;
  b.clock.now = HostTicks(b.clock);
  if (b.clock.kind == ClockKind::kHostRefresh) {
    LatchRefreshes(b);
    return;
  }
  // Retraces that passed while the show was busy: nothing in the machine has
  // changed since, so the picture is right; the stamp says how late it was.
  Tick now = b.clock.now;
  LatchThrough(b, now, [now](Tick) { return now; });
}

void AdvanceTo(Tick t) {
  auto& b = board();
  auto& clock = b.clock;
  CheckHalt(clock);
  if (clock.kind == ClockKind::kVirtual) {
    LatchThrough(b, t, [](Tick ideal) { return ideal; });
    if (t > clock.now) clock.now = t;
    return;
  }
  // Real time: wake at every retrace on the way to latch it, then at t.
  Sync();
  while (clock.now < t) {
    bool scheduled = clock.running && clock.kind == ClockKind::kReal;
    Tick next = scheduled ? RetraceTick(clock.next_retrace) : t;
    SleepUntil(clock, next < t ? next : t);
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
    {
      std::unique_lock lock(clock.wake_mutex);
      clock.wake.wait(lock, [&] { return WakeUp(clock); });
    }
    Sync();
  }
}

void StartClock() {
  auto& clock = board().clock;
  std::lock_guard lock(clock.wake_mutex);
  clock.running = true;
  clock.now = 0;
  clock.ideal = 0;
  clock.next_retrace = 0;
  clock.origin = steady_clock::now();
  // A refresh reported before the mode set belongs to no frame of this mode.
  clock.refreshes = {};
  clock.refresh_tick.reset();
}

void StopClock() {
  board().clock.running = false;
}

void IdealAdvance(Tick ticks) {
  auto& clock = board().clock;
  if (clock.kind != ClockKind::kVirtual) clock.ideal += ticks;
}

// The virtual clock's poll, on the ideal tick: every read takes 25 ticks and
// the loop ends with the first read at or after the change.
void IdealPoll(uint8_t mask, uint8_t match) {
  auto& clock = board().clock;
  if (clock.kind == ClockKind::kVirtual) return;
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
  return clock.kind == ClockKind::kVirtual ? clock.now : clock.ideal;
}

void HostRefresh() {
  auto& clock = detail::board().clock;
  {
    // The clock's kind belongs to the show's thread: the refresh is recorded
    // on any clock and only the host-refresh clock takes it.
    std::lock_guard lock(clock.wake_mutex);
    auto now = std::chrono::steady_clock::now();
    if (clock.refreshes.pending++ == 0) clock.refreshes.first = now;
    clock.refreshes.last = now;
  }
  clock.wake.notify_all();
}

}  // namespace machine
