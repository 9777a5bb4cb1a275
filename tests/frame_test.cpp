// Frame composition: byte ranges of every placing step, the wave strip's
// sway, and that nothing is written outside the back buffer.
#include "demo/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "demo/globals.h"
#include "sine/sine.h"

namespace {

// Bytes kept on each side of the back buffer, so a placing step that overruns by up to 64 bytes
// lands in the test's own storage, where TearDown finds it.
constexpr int kGuard = 64;
constexpr uint8_t kCanary = 0xA5;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sine::BuildTables();
    storage.assign(kGuard + demo::kScreenBytes + kGuard, kCanary);
    demo::VScreen = storage.data() + kGuard;
    // Neither the zero of a clear nor the canary, so a pixel still holding 0x11 afterwards counts
    // as untouched.
    std::fill_n(demo::VScreen, demo::kScreenBytes, uint8_t{0x11});
  }
  void TearDown() override {
    for (int i = 0; i < kGuard; ++i) {
      ASSERT_EQ(storage[i], kCanary) << "written before the buffer";
      ASSERT_EQ(storage[kGuard + demo::kScreenBytes + i], kCanary) << "written past the buffer";
    }
    demo::VScreen = nullptr;
  }
  uint8_t At(int x, int y) { return demo::VScreen[320 * y + x]; }
  std::vector<uint8_t> storage;
};

// Every strip byte distinct per position (mod 251), so misplaced runs show.
void FillPattern(demo::TStrip& strip, int salt) {
  // Values run from 1 to 251, never 0, so strip bytes can't pass for cleared ones. One row down is
  // 320 bytes on, which shifts the value by 69, so a slip by a whole row shows too.
  for (int i = 0; i < demo::kStripBytes; ++i) strip[i] = uint8_t(1 + (i + salt) % 251);
}

TEST_F(FrameTest, WaveOffsetCycle) {
  const int expected[18] = {16, 21, 26, 29, 31, 31, 29, 26, 21, 16, 10, 5, 2, 0, 0, 2, 5, 10};
  for (int32_t f = 0; f < 18 * 4; ++f) EXPECT_EQ(demo::WaveOffset(f), expected[f % 18]) << f;
  // A frame far into the run: 1825 = 18 * 101 + 7, and entry 7 is 26.
  EXPECT_EQ(demo::WaveOffset(1825), 26);
}

TEST_F(FrameTest, ClearFrameAndTextStrips) {
  demo::ClearFrame();
  EXPECT_TRUE(std::all_of(demo::VScreen, demo::VScreen + demo::kScreenBytes,
                          [](uint8_t b) { return b == 0; }));
  FillPattern(demo::Strip1, 0);
  FillPattern(demo::Strip2, 7);
  demo::Strip1[5] = 0;  // zero bytes replace what was there too
  // The clear left zeros behind; refilling lets the last check see that row 32 (byte 10240), just
  // below both strips, is not written.
  std::fill_n(demo::VScreen, demo::kScreenBytes, uint8_t{0x11});
  demo::PlaceTextStrips();
  EXPECT_TRUE(std::equal(demo::Strip1.begin(), demo::Strip1.end(), demo::VScreen));
  EXPECT_TRUE(std::equal(demo::Strip2.begin(), demo::Strip2.end(), demo::VScreen + 5120));
  EXPECT_EQ(demo::VScreen[10240], 0x11);
}

TEST_F(FrameTest, WaveStripIsOneShiftedRunCutAtTheBufferEnd) {
  FillPattern(demo::WaveStrip, 3);
  for (int32_t f : {13, 4, 0}) {  // offsets 0, 31, 16
    int o = demo::WaveOffset(f);
    std::fill_n(demo::VScreen, demo::kScreenBytes, uint8_t{0x11});
    demo::PlaceWaveStrip(f);
    for (int x = 0; x < o; ++x) EXPECT_EQ(At(x, 184), 0x11) << "left of the strip keeps the frame";
    EXPECT_EQ(At(319, 183), 0x11);
    for (int k = 0; k < 16; ++k) {
      for (int c = 0; c < 320; ++c) {
        // 58880 is row 184, column 0. The strip is laid down linearly, so with offset 31 column
        // 289 of a strip row lands at x = 0 of the next screen row.
        int pos = 58880 + o + 320 * k + c;
        // 16 rows from row 184 end exactly at byte 64000, so an offset of o pushes the last o
        // strip bytes out. They must be dropped; TearDown's guard check catches them if they are
        // written.
        if (pos >= 64000) continue;
        ASSERT_EQ(demo::VScreen[pos], demo::WaveStrip[320 * k + c])
            << "f " << f << " k " << k << " c " << c;
      }
    }
  }
}

TEST_F(FrameTest, ClearWaveRowTouchesRow184Only) {
  demo::ClearWaveRow();
  for (int x = 0; x < 320; ++x) EXPECT_EQ(At(x, 184), 0);
  EXPECT_EQ(At(319, 183), 0x11);
  EXPECT_EQ(At(0, 185), 0x11);
}

TEST_F(FrameTest, LogoTilesCoverRows0To191AtTheLogosOwnSize) {
  for (int i = 0; i < 1024; ++i) demo::Logo[i] = uint8_t(i % 251 + 1);
  demo::StampLogoTiles();
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(At(x, y), demo::Logo[32 * (y % 32) + x % 32]) << x << "," << y;
  }
  // Six rows of 32-pixel tiles end at row 191.
  for (int x = 0; x < 320; ++x) EXPECT_EQ(At(x, 192), 0x11);
}

TEST_F(FrameTest, TitleBandRoundTrip) {
  for (int i = 0; i < demo::kScreenBytes; ++i) demo::VScreen[i] = uint8_t(i % 253);
  demo::CopyTitleBandToStrip();
  EXPECT_TRUE(std::equal(demo::Strip1.begin(), demo::Strip1.end(), demo::VScreen + 32000));
  // New contents, because the band already equals the strip after the first copy and a copy back
  // that did nothing would pass.
  FillPattern(demo::Strip1, 11);
  demo::CopyStripToTitleBand();
  EXPECT_TRUE(std::equal(demo::Strip1.begin(), demo::Strip1.end(), demo::VScreen + 32000));
  // The band is bytes 32000 to 37119, rows 100 to 115; its two neighbours must keep the
  // background.
  EXPECT_EQ(demo::VScreen[31999], 31999 % 253);
  EXPECT_EQ(demo::VScreen[37120], 37120 % 253);
}

}  // namespace
