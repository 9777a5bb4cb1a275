// The VGA's output as the host's screen shows it: each pixel's palette entry
// looked up in the DAC, its 6-bit components widened to 8 bits.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "machine/board.h"

namespace host {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;
inline constexpr int kPicturePixels = kPictureWidth * kPictureHeight;

// A latched picture kept beyond its retrace: the frame buffer and the DAC as
// they stood.
struct IndexedPicture {
  std::array<uint8_t, kPicturePixels> frame{};
  std::array<uint8_t, 768> dac{};
  machine::Picture view() const { return {frame.data(), dac.data()}; }
};

// What differs between one picture and another: the rows of the frame
// buffer, and whether the DAC does.
struct PictureChanges {
  std::bitset<kPictureHeight> rows;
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
using RgbPicture = std::array<uint32_t, kPicturePixels>;
// The 256 DAC entries as XRGB8888.
using ScreenPalette = std::array<uint32_t, 256>;

// The DAC entry as one XRGB8888 pixel.
uint32_t DacToRgb(const uint8_t* entry);
ScreenPalette ToScreenPalette(const uint8_t* dac);

// Converts a latched picture (frame buffer through the DAC) into `out`.
void ConvertPicture(const machine::Picture& picture, RgbPicture& out);

}  // namespace host
