// Private to the machine: the devices' state and the calls they make on each
// other. One struct per device, every member initialised.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "machine/board.h"

namespace machine::detail {

// VGA: video memory, the DAC and its index registers.
struct Vga {
  uint8_t mode = kModeText;
  std::array<uint8_t, kVideoMemorySize> vram{};
  std::array<uint8_t, kDacSize> dac{};
  uint8_t write_index = 0;
  uint8_t read_index = 0;
  uint8_t write_component = 0;  // 0 red, 1 green, 2 blue
  uint8_t read_component = 0;
};

// 8259 interrupt controller: only the mask register is modelled.
struct Pic {
  std::atomic<uint8_t> mask{0xB8};  // timer, keyboard, cascade and IRQ 6 open, as DOS leaves it
};

// Refreshes of the host's display not yet latched (kHostRefresh). Written by
// the host's thread, taken by the show's, under Clock::refresh_mutex.
struct HostRefreshes {
  uint64_t pending = 0;
  HostClock::TimePoint first{};  // of the pending ones
  HostClock::TimePoint last{};
};

// The host's monotonic clock, with a condition variable to sleep on: the
// real clocks' time unless Config gives another.
HostClock& SteadyHostClock();

// The dot clock and the retrace schedule.
struct Clock {
  ClockKind kind = ClockKind::kVirtual;
  bool running = false;  // true in mode 13h
  // Ticks since the mode set: the schedule's on the virtual and real clocks,
  // the host's following its refresh.
  Tick now = 0;
  Tick ideal = 0;             // kHostRefresh: where the virtual clock would be
  uint64_t next_retrace = 0;  // number of the next retrace to latch
  std::atomic<HostClock*> host{&SteadyHostClock()};  // real clocks: the host's time
  HostClock::TimePoint origin{};                     // the host's time at the mode set
  std::atomic<int> halt_code{0};                     // non-zero: stop at the next access
  std::mutex refresh_mutex;
  HostRefreshes refreshes;           // guarded by refresh_mutex
  std::optional<Tick> refresh_tick;  // kHostRefresh: when the latest latched retrace began
};

struct Runtime {
  uint32_t rand_seed = 0;
  Config config;
};

struct Board {
  Vga vga;
  Pic pic;
  Clock clock;
  Runtime runtime;
  std::vector<Monitor*> monitors;
  std::function<void(const PortAccess&)> port_observer;
};

Board& board();

// Clock: a pending halt request ends the program here; following the host's
// refresh, time is brought up to date and the refreshes passed latched.
void Sync();
// Move the clock on by `ticks`, latching the retraces crossed: at once on
// the virtual clock, sleeping to each tick's host time on the real ones.
void Advance(Tick ticks);
// The same, to absolute tick `t`.
void AdvanceTo(Tick t);
// kHostRefresh: sleep until the host's display next refreshes and latch it.
void AwaitRefresh();
// The mode set to 13h restarts the dot clock at 0; other modes stop it.
void StartClock();
void StopClock();
// kHostRefresh: move the ideal tick as the virtual clock would move, by
// `ticks` or over a poll of 3DAh (no-ops on the clocks whose now is ideal).
void IdealAdvance(Tick ticks);
void IdealPoll(uint8_t mask, uint8_t match);

// VGA port handlers.
void DacWriteIndex(uint8_t value);
void DacReadIndex(uint8_t value);
void DacDataWrite(uint8_t value);
uint8_t DacDataRead();
// Bit 3 of 3DAh at tick t: on the VGA's schedule, or for the two lines
// after the latest host refresh.
uint8_t InputStatus1(Tick t);
// The first tick after t at which bit 3 of 3DAh changes on the VGA's schedule.
Tick NextStatusChange(Tick t);

}  // namespace machine::detail
