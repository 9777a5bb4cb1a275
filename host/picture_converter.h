// The VGA's output as the host's screen shows it: each pixel's palette entry
// looked up in the DAC, its 6-bit components widened to 8 bits.
#pragma once

#include <array>
#include <cstdint>

#include "machine/board.h"

namespace host {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;
inline constexpr int kPicturePixels = kPictureWidth * kPictureHeight;

// 0x00RRGGBB per pixel, row-major: SDL's XRGB8888.
using RgbPicture = std::array<uint32_t, kPicturePixels>;

// The DAC entry as one XRGB8888 pixel.
uint32_t DacToRgb(const uint8_t* entry);

// Converts a latched picture (frame buffer through the DAC) into `out`.
void ConvertPicture(const machine::Picture& picture, RgbPicture& out);

}  // namespace host
