// The I/O port space: one handler per port the show uses.
//
//   21h   8259 interrupt mask register. Bit 1 masks IRQ 1, the keyboard:
//         while it is set no key reaches the program.
//   3C7h, 3C8h, 3C9h, 3DAh: the VGA (vga.cpp).
#include <stdexcept>

#include "machine/devices.h"

namespace machine {
namespace detail {
uint8_t PollInputStatus1(uint8_t mask, uint8_t match);
}  // namespace detail

using detail::board;

void PortOut(uint16_t port, uint8_t value) {
  detail::Sync();
  if (auto& observe = board().port_observer) observe({true, port, value});
  switch (port) {
    case kPicMask:
      board().pic.mask = value;
      break;
    case kDacReadIndex:
      detail::DacReadIndex(value);
      break;
    case kDacWriteIndex:
      detail::DacWriteIndex(value);
      break;
    case kDacData:
      detail::DacDataWrite(value);
      break;
    default:
      break;
  }
}

namespace {

uint8_t ReadPort(uint16_t port) {
  switch (port) {
    case kPicMask:
      return board().pic.mask;
    case kDacData:
      return detail::DacDataRead();
    case kInputStatus1: {
      uint8_t value = detail::InputStatus1(board().clock.now);
      detail::IdealAdvance(kTicksPerStatusRead);
      detail::Advance(kTicksPerStatusRead);
      return value;
    }
    default:
      return 0xFF;
  }
}

}  // namespace

uint8_t PortIn(uint16_t port) {
  detail::Sync();
  uint8_t value = ReadPort(port);
  if (auto& observe = board().port_observer) observe({false, port, value});
  return value;
}

uint8_t PortInWhile(uint16_t port, uint8_t mask, uint8_t match) {
  if (port == kInputStatus1) return detail::PollInputStatus1(mask, match);
  // Every other port keeps its value while nobody writes it.
  uint8_t value = PortIn(port);
  if ((value & mask) == match) throw std::logic_error("polling a port that never changes");
  return value;
}

}  // namespace machine
