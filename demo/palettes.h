// The three ramp layouts of the 256 colours and Scene 4's brightening step.
//
// Four bands of 64 entries, position k = e mod 64 in band e div 64. Band 0 is
// a grey ramp; bands 1 to 3 form one ramp from black to white that turns on
// one channel after another.
#pragma once

#include "gfx/gfx.h"

namespace demo {

void BuildBaseRamp(gfx::TPalette& pal);    // blue, then green, then red
void BuildScene2Ramp(gfx::TPalette& pal);  // red, then green, then blue
void BuildScene3Ramp(gfx::TPalette& pal);  // green, then red, then blue
void BrightenPalette(gfx::TPalette& pal);  // every component below 63 plus 1

}  // namespace demo
