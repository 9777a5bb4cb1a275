#include "host/picture/picture_converter.h"

namespace host {

uint32_t DacToRgb(const uint8_t* entry) {
  return static_cast<uint32_t>(DacTo8(entry[0])) << 16 |
         static_cast<uint32_t>(DacTo8(entry[1])) << 8 | DacTo8(entry[2]);
}

ScreenPalette ToScreenPalette(const uint8_t* dac) {
  ScreenPalette palette;
  for (int i = 0; i < 256; ++i) palette[i] = DacToRgb(dac + 3 * i);
  return palette;
}

// The 256 entries first, then one table read per pixel: 768 conversions
// instead of 192,000.
void ConvertPicture(const machine::Picture& picture, RgbPicture& out) {
  const ScreenPalette palette = ToScreenPalette(picture.dac);
  for (int i = 0; i < kPicturePixels; ++i) out[i] = palette[picture.frame[i]];
}

}  // namespace host
