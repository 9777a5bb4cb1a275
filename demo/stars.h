// The starfield: 101 stars flying toward the viewer, added into VScreen.
#pragma once

#include <cstdint>

namespace demo {

enum class TStarMotion { MotionPlain, MotionDrift, MotionCircle };

void InitStars();                                  // random start positions, once
void DrawStars(TStarMotion motion, int16_t step);  // the star pass of one frame
void RespawnStar(int i);                           // new random X, Y; Z := 256

}  // namespace demo
