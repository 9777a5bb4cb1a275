/*
 * Changes one bit of the interrupt mask by reading it first; StartUp masks, TearDown unmasks.
 */
#include "demo/keyboard.h"

#include "machine/machine.h"

namespace demo {

void KeyboardOff() {
  uint8_t mask = machine::PortIn(machine::kPicMask);
  machine::PortOut(machine::kPicMask, static_cast<uint8_t>(mask | machine::kKeyboardIrqBit));
}

void KeyboardOn() {
  uint8_t mask = machine::PortIn(machine::kPicMask);
  // 0xFD clears bit 1 alone: 0xBA becomes 0xB8.
  machine::PortOut(machine::kPicMask, static_cast<uint8_t>(mask & 0xFD));
}

}  // namespace demo
