/*
 * Holds the state the scenes share; RunProgram resets it before each show.
 */
#include "demo/globals.h"

namespace demo {

uint8_t* VScreen = nullptr;
gfx::TPalette Pal{};
TStrip Strip1{}, Strip2{}, WaveStrip{};
std::array<TStar, kStarCount> Stars{};
uint16_t StarScale = 0;
TLogo Logo{};
int32_t FrameCount = 0;

}  // namespace demo
