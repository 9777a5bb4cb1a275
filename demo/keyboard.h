// Shutting the keyboard out at the interrupt controller while the show runs.
#pragma once

namespace demo {

void KeyboardOff();  // port 21h: set bit 1 (mask IRQ 1), other bits kept
void KeyboardOn();   // port 21h: clear bit 1, other bits kept

}  // namespace demo
