// The starfield: the random draws, the projection with its truncating
// division, the rebirths at the screen's edges, the brightness added modulo
// 256, and the three motions with their 16-bit wrap-arounds.
#include "demo/stars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "demo/globals.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "sine/sine.h"

namespace {

using demo::Stars;
using demo::TStar;
using demo::TStarMotion;

// The run-time's generator, written out apart from the machine's: a draw
// below n steps the seed to seed * 134775813 + 1 and scales it down.
struct Draws {
  uint32_t seed;
  uint16_t Below(uint16_t n) {
    seed = seed * 134775813u + 1u;
    return static_cast<uint16_t>((static_cast<uint64_t>(seed) * n) >> 32);
  }
  // X := d2 - d1, then Y := d4 - d3.
  TStar Position() {
    TStar s;
    int d1 = Below(32768), d2 = Below(32768);
    int d3 = Below(32768), d4 = Below(32768);
    s.X = static_cast<int16_t>(d2 - d1);
    s.Y = static_cast<int16_t>(d4 - d3);
    return s;
  }
};

constexpr uint32_t kSeed = 0x2468ACE1;

// A quiet field: every star on the line of sight, so far out that it is drawn
// at brightness 0 (Z 252 to 255), and only the star under test marks the
// screen. Z 252 for a step of 0; Quiet(8) for the moving stages.
class StarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sine::BuildTables();
    machine::Boot({});
    machine::SetRandSeed(kSeed);
    screen.assign(demo::kScreenBytes, 0);
    demo::VScreen = screen.data();
    demo::StarScale = 1;
    demo::FrameCount = 0;
    Stars.fill(TStar{0, 0, 252});
  }
  void TearDown() override { demo::VScreen = nullptr; }
  void Quiet(int16_t step) { Stars.fill(TStar{0, 0, int16_t(252 + step)}); }

  uint8_t At(int x, int y) const { return screen[320 * y + x]; }
  int Marked() const {
    return static_cast<int>(
        std::count_if(screen.begin(), screen.end(), [](uint8_t b) { return b; }));
  }
  std::vector<uint8_t> screen;
};

TEST_F(StarTest, InitStarsDrawsPositionThenDepthForEachStarInOrder) {
  Draws draws{kSeed};
  demo::InitStars();
  for (int i = 0; i < demo::kStarCount; ++i) {
    TStar expected = draws.Position();
    expected.Z = static_cast<int16_t>(draws.Below(256));
    ASSERT_EQ(Stars[i].X, expected.X) << i;
    ASSERT_EQ(Stars[i].Y, expected.Y) << i;
    ASSERT_EQ(Stars[i].Z, expected.Z) << i;
  }
  EXPECT_EQ(machine::RandSeed(), draws.seed);
}

TEST_F(StarTest, RespawnMakesFourDrawsAndPutsTheStarOnTheFarPlane) {
  Draws draws{kSeed};
  demo::RespawnStar(7);
  const TStar expected = draws.Position();
  EXPECT_EQ(Stars[7].X, expected.X);
  EXPECT_EQ(Stars[7].Y, expected.Y);
  EXPECT_EQ(Stars[7].Z, 256);
  EXPECT_EQ(machine::RandSeed(), draws.seed) << "no draw for Z";
}

TEST_F(StarTest, ProjectionTruncatesTowardZeroAndReachesTheLastColumnAndRow) {
  struct Case {
    int16_t x, y, z;
    int column, row;
  };
  const Case cases[] = {
      {-1, 0, 2, 159, 99},  // -1 div 2 = 0: just left of the axis is still column 159
      {1, 0, 2, 159, 99},      {-3, -3, 2, 158, 98},     {-7, 7, 4, 158, 100},
      {160, 100, 1, 319, 199},  // the last column and row are drawn
      {-159, -99, 1, 0, 0},    {32767, 0, 256, 286, 99}, {-32768, 0, 256, 31, 99},
  };
  for (const Case& c : cases) {
    SetUp();
    Stars[0] = {c.x, c.y, c.z};
    demo::DrawStars(TStarMotion::MotionPlain, 0);
    // 63 - Z div 4, taken modulo 256: Z = 256 gives -1, a cleared pixel 255.
    const auto brightness = static_cast<uint8_t>(63 - c.z / 4);
    EXPECT_EQ(At(c.column, c.row), brightness) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(Marked(), 1);
    EXPECT_EQ(Stars[0].Z, c.z) << "drawn, not reborn";
  }
}

TEST_F(StarTest, StarOffTheScreenIsRebornUndrawn) {
  const TStar cases[] = {{161, 0, 1}, {-160, 0, 1}, {0, 101, 1}, {0, -100, 1}, {-32768, 0, 8}};
  for (const TStar& c : cases) {
    SetUp();
    Stars[3] = c;
    Draws draws{kSeed};
    demo::DrawStars(TStarMotion::MotionPlain, 0);
    const TStar reborn = draws.Position();
    EXPECT_EQ(Stars[3].X, reborn.X);
    EXPECT_EQ(Stars[3].Y, reborn.Y);
    EXPECT_EQ(Stars[3].Z, 256);
    EXPECT_EQ(Marked(), 0) << c.X << "," << c.Y;
  }
}

TEST_F(StarTest, BrightnessIsAddedModulo256WithoutClamping) {
  // Z 212 gives 63 - 53 = 10: 250 + 10 wraps to 4. Two stars on one pixel
  // add up.
  screen[320 * 99 + 159] = 250;
  Stars[0] = {0, 0, 212};
  Stars[1] = {10, 0, 4};
  Stars[2] = {10, 0, 4};
  demo::DrawStars(TStarMotion::MotionPlain, 0);
  EXPECT_EQ(At(159, 99), 4);
  EXPECT_EQ(At(161, 99), 62 + 62);
}

TEST_F(StarTest, PlainMotionRebirthsByDepthAndDrawsTheRebornAtMinusOne) {
  // Z <= Step (Z = 0 from InitStars included) is reborn by the update, never
  // divided by; the reborn star is drawn at Z 256 where it lands on screen.
  for (int16_t z : {0, 1, 8}) {
    SetUp();
    Stars[0] = {5, 5, z};
    Draws draws{kSeed};
    demo::DrawStars(TStarMotion::MotionPlain, 8);
    TStar reborn = draws.Position();
    const int column = reborn.X / 256 + 159, row = reborn.Y / 256 + 99;
    ASSERT_TRUE(row >= 0 && row < 200) << "pick a seed whose rebirth lands on screen";
    EXPECT_EQ(Stars[0].Z, 256);
    EXPECT_EQ(At(column, row), 255);
  }
  Stars[0] = {5, 5, 9};
  demo::DrawStars(TStarMotion::MotionPlain, 8);
  EXPECT_EQ(Stars[0].Z, 1);
  EXPECT_EQ(At(164, 104), 63);
}

TEST_F(StarTest, BrakeFrameWithStepZeroMovesNothingButStillRebirthsTheOffscreen) {
  // Each star on a pixel of its own: column 159 + 3 (i - 50) of row 99.
  for (int i = 0; i < demo::kStarCount; ++i) Stars[i] = {int16_t((i - 50) * 600), 0, 200};
  Stars[40] = {0, -32000, 256};  // reborn undrawn in the frame before
  const auto before = Stars;
  Draws rebirth{kSeed};
  demo::DrawStars(TStarMotion::MotionPlain, 0);
  for (int i = 0; i < demo::kStarCount; ++i) {
    if (i == 40) continue;
    EXPECT_EQ(Stars[i].X, before[i].X) << i;
    EXPECT_EQ(Stars[i].Y, before[i].Y) << i;
    EXPECT_EQ(Stars[i].Z, 200) << i;
    EXPECT_EQ(At(159 + 3 * (i - 50), 99), 63 - 200 / 4) << i;
  }
  const TStar reborn = rebirth.Position();
  EXPECT_EQ(Stars[40].X, reborn.X);
  EXPECT_EQ(Stars[40].Y, reborn.Y);
  EXPECT_EQ(Stars[40].Z, 256);
  EXPECT_EQ(Marked(), demo::kStarCount - 1);
}

TEST_F(StarTest, DriftFallsAndSwaysWrappingXIn16Bits) {
  // FrameCount 22: SinTab[22] for the fall, SinTab[88] = 255 for the sway,
  // 255 * 16 - 2048 = +2032.
  demo::FrameCount = 22;
  ASSERT_EQ(sine::SinTab[88], 255);
  Quiet(8);
  Stars[0] = {32000, 0, 255};
  demo::DrawStars(TStarMotion::MotionDrift, 8);
  EXPECT_EQ(Stars[0].X, -31504);
  EXPECT_EQ(Stars[0].Y, -(sine::SinTab[22] + 545));
  EXPECT_EQ(Stars[0].Z, 247);
  EXPECT_EQ(At(-31504 / 247 + 159, Stars[0].Y / 247 + 99), 63 - 247 / 4);
}

TEST_F(StarTest, DriftRebirthsAtTheUpperBoundBeforeMoving) {
  // Y = -31968 is reborn by the update and drawn at Z 256; Y = -31967 still
  // moves (to no less than -32767), lands off the screen and is reborn undrawn.
  demo::FrameCount = 22;
  Quiet(8);
  Stars[0] = {0, -31968, 255};
  Draws draws{kSeed};
  demo::DrawStars(TStarMotion::MotionDrift, 8);
  const TStar reborn = draws.Position();
  ASSERT_TRUE(reborn.Y / 256 + 99 >= 0 && reborn.Y / 256 + 99 < 200);
  EXPECT_EQ(Stars[0].Z, 256);
  EXPECT_EQ(At(reborn.X / 256 + 159, reborn.Y / 256 + 99), 255);

  SetUp();
  demo::FrameCount = 22;
  Quiet(8);
  Stars[0] = {0, -31967, 255};
  demo::DrawStars(TStarMotion::MotionDrift, 8);
  EXPECT_EQ(Stars[0].Z, 256);
  EXPECT_EQ(Stars[0].X, reborn.X) << "one rebirth, at the draw";
  EXPECT_EQ(Marked(), 0);
}

TEST_F(StarTest, CircleMovesXByCosineAndYBySineOfFourTimesTheFrame) {
  for (int32_t f : {0, 10, 22, 45, 89, 801}) {
    SetUp();
    demo::FrameCount = f;
    Quiet(8);
    Stars[0] = {32700, 50, 255};
    demo::DrawStars(TStarMotion::MotionCircle, 8);
    const auto angle = static_cast<int16_t>((4 * f) % 360);
    // Stored back modulo 2^16: where the cosine is positive X wraps around.
    EXPECT_EQ(Stars[0].X, static_cast<int16_t>(32700 + 4 * sine::CosS(angle))) << f;
    EXPECT_EQ(Stars[0].Y, 50 + 4 * sine::SinS(angle)) << f;
    EXPECT_EQ(Stars[0].Z, 247) << f;
  }
  Stars[0] = {0, 0, 8};
  demo::DrawStars(TStarMotion::MotionCircle, 8);
  EXPECT_EQ(Stars[0].Z, 256);
}

}  // namespace
