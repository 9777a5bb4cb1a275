// The show's global state. All of it is owned by the driver for the whole
// run and is zero when the program starts.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/gfx.h"

namespace demo {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000

// 320 x 16 pixels, row-major: pixel x of row r is element 320 r + x.
inline constexpr int kStripRows = 16;
inline constexpr int kStripBytes = kScreenWidth * kStripRows;  // 5,120
using TStrip = std::array<uint8_t, kStripBytes>;

// A star: 16-bit signed position; Z is depth, smaller is nearer.
struct TStar {
  int16_t X = 0, Y = 0, Z = 0;
};
inline constexpr int kStarCount = 101;

// 32 x 32 bytes, row-major: 0 background, 127 letter, 191 outline.
inline constexpr int kLogoSize = 32;
using TLogo = std::array<uint8_t, kLogoSize * kLogoSize>;

extern uint8_t* VScreen;  // the back buffer, 64,000 bytes, the only heap block
extern gfx::TPalette Pal;
extern TStrip Strip1, Strip2, WaveStrip;
extern std::array<TStar, kStarCount> Stars;
extern uint16_t StarScale;
extern TLogo Logo;
extern int32_t FrameCount;  // frame counter of the running scene, never negative

}  // namespace demo
