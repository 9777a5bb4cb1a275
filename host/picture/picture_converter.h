// The VGA's output as the host's screen shows it: each pixel's palette entry
// looked up in the DAC, its 6-bit components widened to 8 bits.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "machine/board.h"

namespace host {

// A latched picture kept beyond its retrace: the frame buffer and the DAC as
// they stood.
struct IndexedPicture {
  std::array<uint8_t, machine::kVideoMemorySize> frame{};
  std::array<uint8_t, machine::kDacSize> dac{};
  machine::Picture view() const { return {frame.data(), dac.data()}; }
};

// What differs between one picture and another: the rows of the frame
// buffer, and whether the DAC does.
struct PictureChanges {
  std::bitset<machine::kScreenHeight> rows;
  bool dac = false;

  static PictureChanges All() {
    PictureChanges c;
    c.rows.set();
    c.dac = true;
    return c;
  }
  bool Any() const { return dac || rows.any(); }
  PictureChanges& operator|=(const PictureChanges& o) {
    rows |= o.rows;
    dac = dac || o.dac;
    return *this;
  }
};

// The 6-bit DAC value v as an 8-bit screen level.
constexpr uint8_t DacTo8(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// 0x00RRGGBB per pixel, row-major: SDL's XRGB8888.
using RgbPicture = std::array<uint32_t, machine::kVideoMemorySize>;
// The DAC's entries as XRGB8888.
using ScreenPalette = std::array<uint32_t, machine::kDacEntries>;

// The DAC entry as one XRGB8888 pixel.
constexpr uint32_t DacToRgb(const uint8_t* entry) {
  return static_cast<uint32_t>(DacTo8(entry[0])) << 16 |
         static_cast<uint32_t>(DacTo8(entry[1])) << 8 | DacTo8(entry[2]);
}

inline ScreenPalette ToScreenPalette(const uint8_t* dac) {
  ScreenPalette palette;
  for (int i = 0; i < machine::kDacEntries; ++i) palette[i] = DacToRgb(dac + 3 * i);
  return palette;
}

// A latched picture (frame buffer through the DAC) as XRGB8888 rows `stride`
// words apart: the window's texture, and AV_PIX_FMT_0RGB32 for a recording.
// The entries first, then one table read per pixel: 768 conversions instead
// of 192,000. Inline, so that each caller's loop gets its own optimisation.
inline void ConvertPicture(const machine::Picture& picture, uint32_t* out, ptrdiff_t stride) {
  const ScreenPalette palette = ToScreenPalette(picture.dac);
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const uint8_t* row = picture.frame + y * machine::kScreenWidth;
    uint32_t* to = out + y * stride;
    for (int x = 0; x < machine::kScreenWidth; ++x) to[x] = palette[row[x]];
  }
}

// The same into a whole picture of its own.
void ConvertPicture(const machine::Picture& picture, RgbPicture& out);

}  // namespace host
