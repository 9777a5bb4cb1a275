// The dot clock. Two sources of time, one schedule:
//
//  - virtual: `now` moves only when the show reads 3DAh (25 ticks a read) or
//    delays (25,175 ticks a millisecond);
//  - real: `now` is the host's monotonic clock since the mode set, and waits
//    sleep until the tick they wait for.
//
// Retrace k begins at 329,600 + 359,200 k. The picture shown during the frame
// that ends at retrace k is video memory and the DAC as they stand when the
// clock reaches that tick, so the latch happens inside the clock, before
// control returns to the program.
#include <chrono>

#include "machine/devices.h"

namespace machine {
namespace detail {
namespace {

using std::chrono::steady_clock;

// Conversions split at the millisecond so that no product overflows 64 bits
// however long the program runs.
Tick HostTicks(const Clock& clock) {
  auto elapsed = steady_clock::now() - clock.origin;
  auto ns = static_cast<Tick>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  return ns / 1'000'000 * kTicksPerMs + ns % 1'000'000 * kTicksPerMs / 1'000'000;
}

steady_clock::time_point HostTime(const Clock& clock, Tick t) {
  Tick ns = t / kTicksPerMs * 1'000'000 + t % kTicksPerMs * 1'000'000 / kTicksPerMs;
  return clock.origin + std::chrono::nanoseconds(static_cast<int64_t>(ns));
}

void CheckHalt(const Clock& clock) {
  if (int code = clock.halt_code.load(); code != 0) throw Halt{code, {}};
}

void Latch(Board& b, uint64_t k, Tick t) {
  Picture picture{b.vga.vram.data(), b.vga.dac.data()};
  for (Monitor* m : b.monitors) m->Retrace(k, t, picture);
}

// Latch every retrace whose tick is at or before `t`, stamping each with
// `stamp(tick)`.
template <typename Stamp>
void LatchThrough(Board& b, Tick t, Stamp stamp) {
  if (!b.clock.running) return;
  while (RetraceTick(b.clock.next_retrace) <= t) {
    uint64_t k = b.clock.next_retrace++;
    Latch(b, k, stamp(RetraceTick(k)));
  }
}

// Real time: sleep until absolute tick `t` or a halt request.
void SleepUntil(Clock& clock, Tick t) {
  std::unique_lock lock(clock.wake_mutex);
  clock.wake.wait_until(lock, HostTime(clock, t), [&] { return clock.halt_code.load() != 0; });
}

}  // namespace

void Sync() {
  auto& b = board();
  CheckHalt(b.clock);
  if (b.clock.kind != ClockKind::kReal) return;
  b.clock.now = HostTicks(b.clock);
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
    Tick next = clock.running ? RetraceTick(clock.next_retrace) : t;
    SleepUntil(clock, next < t ? next : t);
    CheckHalt(clock);
    clock.now = HostTicks(clock);
    Tick woke = clock.now;
    LatchThrough(b, woke, [woke](Tick) { return woke; });
  }
}

void Advance(Tick ticks) {
  auto& clock = board().clock;
  Sync();
  AdvanceTo(clock.now + ticks);
}

}  // namespace detail

Tick Now() {
  detail::Sync();
  return detail::board().clock.now;
}

}  // namespace machine
