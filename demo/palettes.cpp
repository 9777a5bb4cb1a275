#include "demo/palettes.h"

#include <cstdint>

namespace demo {
namespace {

// Channel values of entry e for a layout whose channels switch on in the order
// first, second, third. Returned as {first, second, third}.
struct Levels {
  uint8_t first, second, third;
};

Levels RampLevels(int e) {
  auto k = static_cast<uint8_t>(e % 64);
  switch (e / 64) {
    case 0:
      return {k, k, k};
    case 1:
      return {k, 0, 0};
    case 2:
      return {63, k, 0};
    default:
      return {63, 63, k};
  }
}

}  // namespace

void BuildBaseRamp(gfx::TPalette& pal) {
  for (int e = 0; e < 256; ++e) {
    Levels l = RampLevels(e);
    pal[e] = {.R = l.third, .G = l.second, .B = l.first};
  }
}

void BuildScene2Ramp(gfx::TPalette& pal) {
  for (int e = 0; e < 256; ++e) {
    Levels l = RampLevels(e);
    pal[e] = {.R = l.first, .G = l.second, .B = l.third};
  }
}

void BuildScene3Ramp(gfx::TPalette& pal) {
  for (int e = 0; e < 256; ++e) {
    Levels l = RampLevels(e);
    pal[e] = {.R = l.second, .G = l.first, .B = l.third};
  }
}

void BrightenPalette(gfx::TPalette& pal) {
  for (gfx::TColor& c : pal) {
    if (c.R < 63) ++c.R;
    if (c.G < 63) ++c.G;
    if (c.B < 63) ++c.B;
  }
}

}  // namespace demo
