// Composition of a frame in VScreen and its presentation at the retrace.
#pragma once

#include <cstdint>

namespace demo {

inline constexpr int kTextStripsOffset = 0;         // Strip1 rows 0-15, Strip2 rows 16-31
inline constexpr int kTitleBandOffset = 100 * 320;  // rows 100-115, the finale's title band
inline constexpr int kWaveBandOffset = 184 * 320;   // rows 184-199, the wave strip

void ClearFrame();                         // all of VScreen := 0
void StampLogoTiles();                     // 10 x 6 copies of Logo over rows 0-191
void PlaceTextStrips();                    // Strip1, then Strip2, to rows 0-31
uint8_t WaveOffset(int32_t frame_count);   // 0..31, the wave strip's sway
void PlaceWaveStrip(int32_t frame_count);  // WaveStrip from row 184, shifted right
void ClearWaveRow();                       // row 184 := 0
void PresentFrame();                       // WaitRetrace, then ShowFrame
void ShowFrame();                          // VScreen to video memory, now
void CopyTitleBandToStrip();               // TitleBand into Strip1
void CopyStripToTitleBand();               // Strip1 back over TitleBand

}  // namespace demo
