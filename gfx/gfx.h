// The graphics toolkit: video mode switches, the DAC palette, the retrace
// wait and 64-step palette fades. It draws nothing; the demo composes its
// pictures itself.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace gfx {

// One DAC entry, 6-bit components 0..63.
struct TColor {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};
// The DAC's entries in order, its bytes as the ports take them.
using TPalette = std::array<TColor, machine::kDacEntries>;
static_assert(sizeof(TPalette) == machine::kDacSize);

// Milliseconds every fade step waits. 0 at start; SetMCGA resets it to 0.
extern uint16_t FadeDelay;

void SetMCGA();  // FadeDelay := 0, then BIOS mode 13h
void SetText();  // BIOS mode 3; FadeDelay unchanged

void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
void GetColor(uint8_t index, TColor& color);
void SetPalette(TPalette p);   // by value: the caller's palette is never changed
void GetPalette(TPalette& p);  // waits for one retrace first

void WaitRetrace();  // returns at the start of the next vertical retrace

void FadeTo(uint8_t r, uint8_t g, uint8_t b);
void FadeToPalette(const TPalette& target);  // from what the DAC holds now
void FadePalette(TPalette from, TPalette to);

}  // namespace gfx
