// Power-on, the host's hooks and the list of monitors.
#include "machine/board.h"

#include <algorithm>

#include "machine/devices.h"

namespace machine {
namespace detail {

Board& board() {
  static Board instance;
  return instance;
}

}  // namespace detail

using detail::board;

void Boot(const Config& config) {
  auto& b = board();
  b.vga = detail::Vga{};
  b.pic.mask = 0xB8;
  b.clock.kind = config.clock;
  b.clock.running = false;
  b.clock.now = 0;
  b.clock.next_retrace = 0;
  b.clock.halt_code = 0;
  b.clock.host = config.host_clock ? config.host_clock : &detail::SteadyHostClock();
  b.clock.origin = b.clock.host.load()->Now();
  b.runtime.rand_seed = 0;
  b.runtime.config = config;
  b.monitors.clear();
  b.port_observer = nullptr;
}

void ObservePorts(std::function<void(const PortAccess&)> observer) {
  board().port_observer = std::move(observer);
}

void Attach(Monitor* monitor) {
  board().monitors.push_back(monitor);
}

void Detach(Monitor* monitor) {
  std::erase(board().monitors, monitor);
}

void RequestHalt(int exit_code) {
  auto& clock = board().clock;
  int expected = 0;
  clock.halt_code.compare_exchange_strong(expected, exit_code);
  clock.host.load()->Wake();
}

bool PressKey(uint8_t /*scan_code*/) {
  // Nothing in the show reads the keyboard: a key that gets past the mask
  // lands in the BIOS buffer and stays there.
  return (board().pic.mask.load() & kKeyboardIrqBit) == 0;
}

uint64_t RetraceCount() {
  return board().clock.next_retrace;
}

uint8_t VideoMode() {
  return board().vga.mode;
}

void Remark(std::string_view text) {
  Tick t = Now();
  for (Monitor* m : board().monitors) m->Remark(t, text);
}

}  // namespace machine
