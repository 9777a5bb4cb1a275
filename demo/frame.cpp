#include "demo/frame.h"

#include <algorithm>
#include <cstring>

#include "demo/globals.h"
#include "gfx/gfx.h"
#include "machine/machine.h"
#include "sine/sine.h"

namespace demo {

void ClearFrame() {
  std::memset(VScreen, 0, kScreenBytes);
}

void StampLogoTiles() {
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 6; ++j) {
      for (int r = 0; r < kLogoSize; ++r) {
        std::memcpy(VScreen + (32 * j + r) * kScreenWidth + 32 * i, &Logo[r * kLogoSize],
                    kLogoSize);
      }
    }
  }
}

void PlaceTextStrips() {
  std::memcpy(VScreen + kTextStripsOffset, Strip1.data(), kStripBytes);
  std::memcpy(VScreen + kTextStripsOffset + kStripBytes, Strip2.data(), kStripBytes);
}

uint8_t WaveOffset(int32_t frame_count) {
  int32_t angle = (20 * frame_count) % 360;
  return static_cast<uint8_t>(sine::SinTab[angle] >> 3);
}

void PlaceWaveStrip(int32_t frame_count) {
  // One run of 5,120 bytes, not 16 rows: the tail of each strip row wraps to
  // the left edge of the row below. The pattern lines end in four blanks, so
  // what wraps is background. The last o bytes of the run would fall past the
  // end of the buffer; they are blank and never shown, so the run is cut there.
  int start = kWaveBandOffset + WaveOffset(frame_count);
  int count = std::min(kStripBytes, kScreenBytes - start);
  std::memcpy(VScreen + start, WaveStrip.data(), count);
}

void ClearWaveRow() {
  std::memset(VScreen + kWaveBandOffset, 0, kScreenWidth);
}

void PresentFrame() {
  gfx::WaitRetrace();
  ShowFrame();
}

void ShowFrame() {
  machine::MoveToVideo(VScreen, 0, kScreenBytes);
}

void CopyTitleBandToStrip() {
  std::memcpy(Strip1.data(), VScreen + kTitleBandOffset, kStripBytes);
}

void CopyStripToTitleBand() {
  std::memcpy(VScreen + kTitleBandOffset, Strip1.data(), kStripBytes);
}

}  // namespace demo
