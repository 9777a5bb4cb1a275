// The logo, captured from the ROM font, and the enlarged title picture.
#pragma once

#include "demo/globals.h"

namespace demo {

void CaptureLogo();          // LogoLetters from RomFont into Logo
void GrowLogo(TLogo& logo);  // one-pixel outline of value 191, one pass
void DrawTitlePicture();     // Logo enlarged over all of VScreen

}  // namespace demo
