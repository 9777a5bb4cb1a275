// The three ramp layouts and the brightening step.
#include "demo/palettes.h"

#include <gtest/gtest.h>

namespace {

using gfx::TColor;
using gfx::TPalette;

TPalette Built(void (*build)(TPalette&)) {
  TPalette p;
  p.fill({99, 99, 99});  // every entry must be written
  build(p);
  return p;
}

TEST(Palettes, ListedEntriesOfEachRamp) {
  struct Case {
    void (*build)(TPalette&);
    TColor e100, e150, e200;
  };
  const Case cases[] = {
      {demo::BuildBaseRamp, {0, 0, 36}, {0, 22, 63}, {8, 63, 63}},
      {demo::BuildScene2Ramp, {36, 0, 0}, {63, 22, 0}, {63, 63, 8}},
      {demo::BuildScene3Ramp, {0, 36, 0}, {22, 63, 0}, {63, 63, 8}},
  };
  for (const Case& c : cases) {
    TPalette p = Built(c.build);
    EXPECT_EQ(p[100], c.e100);
    EXPECT_EQ(p[150], c.e150);
    EXPECT_EQ(p[200], c.e200);
  }
}

TEST(Palettes, EveryRampIsGreyThenOneClimbFromBlackToWhite) {
  for (auto build : {demo::BuildBaseRamp, demo::BuildScene2Ramp, demo::BuildScene3Ramp}) {
    TPalette p = Built(build);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(p[k], (TColor{uint8_t(k), uint8_t(k), uint8_t(k)}));
    EXPECT_EQ(p[64], (TColor{0, 0, 0}));
    EXPECT_EQ(p[255], (TColor{63, 63, 63}));
    EXPECT_EQ(p[127], p[128]);
    EXPECT_EQ(p[191], p[192]);
    // Bands 1 to 3: exactly one channel rises by one per entry, none falls.
    for (int e = 65; e < 256; ++e) {
      if (e % 64 == 0) continue;
      int rise = (p[e].R - p[e - 1].R) + (p[e].G - p[e - 1].G) + (p[e].B - p[e - 1].B);
      EXPECT_EQ(rise, 1) << e;
      EXPECT_GE(p[e].R, p[e - 1].R);
      EXPECT_GE(p[e].G, p[e - 1].G);
      EXPECT_GE(p[e].B, p[e - 1].B);
    }
  }
  // Entry for entry: Scene 2 swaps red and blue of the base ramp; Scene 3
  // holds the base ramp's (green, blue, red).
  TPalette base = Built(demo::BuildBaseRamp), s2 = Built(demo::BuildScene2Ramp),
           s3 = Built(demo::BuildScene3Ramp);
  for (int e = 0; e < 256; ++e) {
    EXPECT_EQ(s2[e], (TColor{base[e].B, base[e].G, base[e].R}));
    EXPECT_EQ(s3[e], (TColor{base[e].G, base[e].B, base[e].R}));
  }
}

TEST(Palettes, BrighteningRaisesEveryComponentBelow63) {
  TPalette p = Built(demo::BuildScene3Ramp);
  demo::BrightenPalette(p);
  EXPECT_EQ(p[0], (TColor{1, 1, 1}));
  EXPECT_EQ(p[64], (TColor{1, 1, 1}));
  EXPECT_EQ(p[160], (TColor{33, 63, 1}));
  EXPECT_EQ(p[255], (TColor{63, 63, 63}));
  // 63 steps from the Scene 3 ramp make everything white; more change nothing.
  for (int i = 1; i < 63; ++i) demo::BrightenPalette(p);
  TPalette white;
  white.fill({63, 63, 63});
  EXPECT_EQ(p, white);
  demo::BrightenPalette(p);
  EXPECT_EQ(p, white);
}

}  // namespace
