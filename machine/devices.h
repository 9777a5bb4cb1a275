// Private to the machine: the devices' state and the calls they make on each
// other. One struct per device, every member initialised.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "machine/board.h"

namespace machine::detail {

// VGA: video memory, the DAC and its index registers.
struct Vga {
  uint8_t mode = kModeText;
  std::array<uint8_t, kVideoMemorySize> vram{};
  std::array<uint8_t, 768> dac{};
  uint8_t write_index = 0;
  uint8_t read_index = 0;
  uint8_t write_component = 0;  // 0 red, 1 green, 2 blue
  uint8_t read_component = 0;
};

// 8259 interrupt controller: only the mask register is modelled.
struct Pic {
  std::atomic<uint8_t> mask{0xB8};  // timer, keyboard, cascade and IRQ 6 open, as DOS leaves it
};

// The dot clock and the retrace schedule.
struct Clock {
  ClockKind kind = ClockKind::kVirtual;
  bool running = false;       // true in mode 13h
  Tick now = 0;               // ticks since the mode set
  uint64_t next_retrace = 0;  // number of the next retrace to latch
  std::chrono::steady_clock::time_point origin{};
  std::atomic<int> halt_code{0};  // non-zero: stop at the next access
  std::mutex wake_mutex;
  std::condition_variable wake;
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

// Clock: bring time up to date (real time) and latch every retrace passed.
void Sync();
// Virtual: move the clock on by `ticks`, latching the retraces crossed.
// Real: sleep until `ticks` from now, latching on the way.
void Advance(Tick ticks);
// Sleep (real) or jump (virtual) to absolute tick `t`, latching on the way.
void AdvanceTo(Tick t);

// VGA port handlers.
void DacWriteIndex(uint8_t value);
void DacReadIndex(uint8_t value);
void DacDataWrite(uint8_t value);
uint8_t DacDataRead();
uint8_t InputStatus1(Tick t);

}  // namespace machine::detail
