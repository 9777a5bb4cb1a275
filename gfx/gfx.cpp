#include "gfx/gfx.h"

#include "machine/machine.h"

namespace gfx {

uint16_t FadeDelay = 0;

void SetMCGA() {
  FadeDelay = 0;
  machine::SetVideoMode(machine::kMode13h);
}

void SetText() {
  machine::SetVideoMode(machine::kModeText);
}

// Every entry is addressed with its own index write: the toolkit does not
// rely on the DAC's auto-increment.
void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  machine::PortOut(machine::kDacWriteIndex, index);
  machine::PortOut(machine::kDacData, r);
  machine::PortOut(machine::kDacData, g);
  machine::PortOut(machine::kDacData, b);
}

void GetColor(uint8_t index, TColor& color) {
  machine::PortOut(machine::kDacReadIndex, index);
  color.R = machine::PortIn(machine::kDacData);
  color.G = machine::PortIn(machine::kDacData);
  color.B = machine::PortIn(machine::kDacData);
}

void SetPalette(TPalette p) {
  for (int i = 0; i < 256; ++i) SetColor(static_cast<uint8_t>(i), p[i].R, p[i].G, p[i].B);
}

void GetPalette(TPalette& p) {
  WaitRetrace();
  for (int i = 0; i < 256; ++i) GetColor(static_cast<uint8_t>(i), p[i]);
}

void WaitRetrace() {
  using machine::kInputStatus1, machine::kVRetraceBit;
  // Let a retrace already under way pass, then wait for the next to begin.
  machine::PortInWhile(kInputStatus1, kVRetraceBit, kVRetraceBit);
  machine::PortInWhile(kInputStatus1, kVRetraceBit, 0);
}

namespace {

uint8_t StepToward(uint8_t current, uint8_t target) {
  if (current < target) return static_cast<uint8_t>(current + 1);
  if (current > target) return static_cast<uint8_t>(current - 1);
  return current;
}

}  // namespace

void FadePalette(TPalette from, TPalette to) {
  TPalette& current = from;
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    SetPalette(current);
    for (TColor& c : current) {
      const TColor& t = to[&c - current.data()];
      c.R = StepToward(c.R, t.R);
      c.G = StepToward(c.G, t.G);
      c.B = StepToward(c.B, t.B);
    }
    machine::Delay(FadeDelay);  // read anew at every step
  }
  // Equal to the last step for 6-bit palettes; closes larger gaps in one jump.
  SetPalette(to);
}

void FadeToPalette(const TPalette& target) {
  TPalette current;
  GetPalette(current);
  FadePalette(current, target);
}

void FadeTo(uint8_t r, uint8_t g, uint8_t b) {
  TPalette flat;
  flat.fill(TColor{r, g, b});
  FadeToPalette(flat);
}

}  // namespace gfx
