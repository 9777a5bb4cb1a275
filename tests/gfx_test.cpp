// The graphics toolkit against the simulated VGA: port protocol, retrace
// wait, and the fade rules.
#include "gfx/gfx.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/board.h"
#include "machine/machine.h"

namespace {

using gfx::TColor;
using gfx::TPalette;
using machine::Tick;

// Every palette the DAC showed at a retrace, in order.
class DacRecorder : public machine::Monitor {
 public:
  void Retrace(uint64_t, Tick t, const machine::Picture& p) override {
    TPalette pal;
    for (int i = 0; i < 256; ++i) pal[i] = {p.dac[3 * i], p.dac[3 * i + 1], p.dac[3 * i + 2]};
    shown.push_back(pal);
    ticks.push_back(t);
  }
  std::vector<TPalette> shown;
  std::vector<Tick> ticks;
};

// Colours that differ per channel and per entry, so swaps show.
TPalette Distinct(int salt) {
  TPalette p;
  for (int i = 0; i < 256; ++i) {
    p[i] = {uint8_t((i + salt) % 64), uint8_t((i * 3 + 1 + salt) % 64),
            uint8_t((i * 7 + 2 + salt) % 64)};
  }
  return p;
}

TPalette Flat(uint8_t r, uint8_t g, uint8_t b) {
  TPalette p;
  p.fill({r, g, b});
  return p;
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Boot({});
    machine::Attach(&recorder);
    gfx::SetMCGA();
  }
  TPalette Dac() {
    TPalette p;
    for (int i = 0; i < 256; ++i) gfx::GetColor(uint8_t(i), p[i]);
    return p;
  }
  DacRecorder recorder;
};

TEST_F(GfxTest, SetPaletteAddressesEveryEntryWithItsOwnIndexWrite) {
  std::vector<machine::PortAccess> log;
  machine::ObservePorts([&](const machine::PortAccess& a) { log.push_back(a); });
  TPalette p = Distinct(5);
  gfx::SetPalette(p);
  machine::ObservePorts(nullptr);
  ASSERT_EQ(log.size(), 256u * 4);
  for (int i = 0; i < 256; ++i) {
    const auto* a = &log[4 * i];
    EXPECT_TRUE(a[0].out && a[0].port == 0x3C8 && a[0].value == i);
    EXPECT_TRUE(a[1].out && a[1].port == 0x3C9 && a[1].value == p[i].R);
    EXPECT_TRUE(a[2].out && a[2].port == 0x3C9 && a[2].value == p[i].G);
    EXPECT_TRUE(a[3].out && a[3].port == 0x3C9 && a[3].value == p[i].B);
  }
  EXPECT_EQ(Dac(), p);
}

TEST_F(GfxTest, GetPaletteWaitsOneRetraceThenReadsEveryEntry) {
  TPalette p = Distinct(9);
  gfx::SetPalette(p);
  std::vector<machine::PortAccess> log;
  machine::ObservePorts([&](const machine::PortAccess& a) { log.push_back(a); });
  TPalette read;
  gfx::GetPalette(read);
  machine::ObservePorts(nullptr);
  EXPECT_EQ(read, p);
  EXPECT_EQ(recorder.shown.size(), 1u);
  ASSERT_EQ(log.size(), 256u * 4);
  for (int i = 0; i < 256; ++i) {
    EXPECT_TRUE(log[4 * i].out && log[4 * i].port == 0x3C7 && log[4 * i].value == i);
    EXPECT_FALSE(log[4 * i + 1].out);
  }
  // Reading back and writing at once leaves the DAC as it was.
  gfx::SetPalette(read);
  EXPECT_EQ(Dac(), p);
}

TEST_F(GfxTest, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
  gfx::WaitRetrace();
  EXPECT_EQ(machine::Now(), machine::RetraceTick(0) + 25);
  // Called during a retrace, it lets that one pass.
  gfx::WaitRetrace();
  EXPECT_EQ(machine::Now(), machine::RetraceTick(1) + 25);
}

TEST_F(GfxTest, FadeBetweenEqualPalettesStillTakes64RetracesAnd65Writes) {
  TPalette p = Distinct(1);
  int index_writes = 0;
  machine::ObservePorts(
      [&](const machine::PortAccess& a) { index_writes += a.out && a.port == 0x3C8; });
  gfx::FadePalette(p, p);
  machine::ObservePorts(nullptr);
  EXPECT_EQ(index_writes, 65 * 256);
  EXPECT_EQ(recorder.shown.size(), 64u);
  gfx::WaitRetrace();
  for (size_t i = 1; i < recorder.shown.size(); ++i) EXPECT_EQ(recorder.shown[i], p);
}

TEST_F(GfxTest, ComponentArrivesAtStepDAndLargerGapsCloseAtTheFinalWrite) {
  TPalette from = Flat(0, 0, 0), to = Flat(0, 0, 0);
  from[1] = {10, 63, 0};
  to[1] = {20, 0, 63};
  from[2] = {200, 0, 0};  // above 63: only a caller's bytes can be
  to[2] = {0, 0, 0};
  gfx::FadePalette(from, to);
  gfx::WaitRetrace();
  // Retrace s + 1 shows the palette written at step s (step 0 shows From).
  auto& shown = recorder.shown;
  ASSERT_EQ(shown.size(), 65u);
  for (int s = 0; s < 63; ++s) {
    const TColor& c = shown[s + 1][1];
    EXPECT_EQ(c.R, std::min(10 + s, 20));
    EXPECT_EQ(c.G, std::max(63 - s, 0));
    EXPECT_EQ(c.B, s);
    EXPECT_EQ(shown[s + 1][2].R, (200 - s) & 63);  // the DAC keeps 6 bits
  }
  // Step 63 is followed at once by the final write of To.
  EXPECT_EQ(shown[64], to);
  EXPECT_EQ(Dac(), to);
}

TEST_F(GfxTest, FadeToStartsFromWhatTheDacHolds) {
  gfx::SetPalette(Flat(63, 63, 63));
  Tick before = machine::Now();
  gfx::FadeTo(63, 63, 63);  // already white: nothing changes, 65 retraces
  EXPECT_EQ(recorder.shown.size(), 65u);
  EXPECT_LT(machine::Now() - before, 65 * machine::kTicksPerFrame);
  for (const auto& p : recorder.shown) EXPECT_EQ(p, Flat(63, 63, 63));
}

TEST_F(GfxTest, FadeDelayIsWaitedAfterEveryStep) {
  gfx::FadeDelay = 50;
  Tick before = machine::Now();
  gfx::FadeTo(0, 0, 0);
  EXPECT_GE(machine::Now() - before, 64 * 50 * machine::kTicksPerMs);
  EXPECT_EQ(recorder.shown.size(), 65u * 4 - 3) << "each 50 ms step spans four retraces";
}

TEST_F(GfxTest, ModeSwitchesAndFadeDelay) {
  gfx::FadeDelay = 10;
  gfx::SetText();
  EXPECT_EQ(gfx::FadeDelay, 10);
  EXPECT_EQ(machine::VideoMode(), machine::kModeText);
  gfx::SetMCGA();
  EXPECT_EQ(gfx::FadeDelay, 0);
  EXPECT_EQ(machine::VideoMode(), machine::kMode13h);
}

}  // namespace
