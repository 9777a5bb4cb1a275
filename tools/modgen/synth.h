// The module's instruments, synthesized in integer arithmetic only, so every host writes
// the same bytes: no floating point reaches a sample value.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modgen/mod_writer.h"

namespace modgen::synth {

// Sample rates at which a PAL Amiga plays C-2 and C-3 (periods 428 and 214). Drums are
// rendered for C-3; the pitched instruments are single-cycle loops whose cycle length sets
// their octave (32 samples sound C4 at C-2, 64 samples C3).
inline constexpr int kRateC3 = 16574;

// One cycle is 65536 phase steps; the result is in -32767..32767.
int32_t Sine(uint32_t phase);

// A fixed linear congruential generator: the same noise on every host.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  int32_t Next();  // -32768..32767

 private:
  uint32_t state_;
};

// Drums, for playing at C-3; they play once.
Sample Kick();
Sample Snare();
Sample ClosedHat();
Sample OpenHat();

// Pitched instruments.
Sample Bass();   // looped, 64-sample cycle: A-1 sounds A2
Sample Pluck();  // plays once, 32-sample cycle: a decaying chord voice for arpeggios
Sample Pad();    // looped, 32-sample cycle of three slightly detuned saws
Sample Lead();   // looped, 32-sample cycle pulse

// A looped square at full scale, 32-sample cycle, for modules that must be loud at once.
Sample TestSquare();

}  // namespace modgen::synth
