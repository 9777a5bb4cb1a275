// The whole show, headless: the seed alone decides the pictures, stars fly in
// every scene, and the finale types the title over the middle band of the
// enlarged logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/driver.h"
#include "demo/globals.h"
#include "demo/texts.h"
#include "gfx/gfx.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "program_runner.h"

namespace {

using testing_support::TempDir;
using Picture = std::vector<uint8_t>;

// The "k fb dac" columns of a trace, one entry per retrace.
std::vector<std::string> TraceOfSeed(const std::string& seed) {
  TempDir dir;
  auto run = testing_support::RunProgram(
      {ZUNK_PROGRAM, "--headless", "--seed", seed, "--trace", (dir.path() / "t").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::ifstream trace(dir.path() / "t");
  std::vector<std::string> frames;
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    std::string k, t, fb, dac;
    fields >> k >> t >> fb >> dac;
    frames.push_back(k + " " + fb + " " + dac);
  }
  return frames;
}

std::string Dac(const std::string& frame) {
  return frame.substr(frame.rfind(' ') + 1);
}

TEST(WholeShow, TheSeedAloneDecidesThePictures) {
  const auto first = TraceOfSeed("11"), again = TraceOfSeed("11"), other = TraceOfSeed("12");
  ASSERT_GT(first.size(), 5000u);
  EXPECT_EQ(first, again);
  ASSERT_EQ(other.size(), first.size());
  EXPECT_NE(other, first);
  // Only the stars draw random numbers: the palettes run alike.
  for (size_t k = 0; k < first.size(); ++k) ASSERT_EQ(Dac(other[k]), Dac(first[k])) << k;
}

int LitPixels(const uint8_t* p, int first_row, int last_row) {
  return static_cast<int>(
      std::count_if(p + 320 * first_row, p + 320 * (last_row + 1), [](uint8_t b) { return b; }));
}

// What the show writes to video memory, as it stands in VScreen: the lit
// pixels of every scene frame, the whole of every finale picture.
class Presents : public machine::Monitor {
 public:
  void Retrace(uint64_t, machine::Tick, const machine::Picture&) override {}
  void VideoWrite(machine::Tick, size_t, size_t) override {
    const uint8_t* screen = demo::VScreen;
    if (gfx::FadeDelay == 10) {
      finale.emplace_back(screen, screen + demo::kScreenBytes);
      return;
    }
    frame_counts.push_back(demo::FrameCount);
    lit_between_strips.push_back(LitPixels(screen, 32, 183));
    lit_above_band.push_back(LitPixels(screen, 0, 183));
  }
  std::vector<int32_t> frame_counts;
  std::vector<int> lit_between_strips, lit_above_band;
  std::vector<Picture> finale;
};

class ShowContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    machine::Config config;
    config.seed = 20240607;
    machine::Boot(config);
    show = new Presents;
    machine::Attach(show);
    ASSERT_EQ(demo::RunProgram(), 0);
    machine::Detach(show);
  }
  static void TearDownTestSuite() { delete show; }
  static Presents* show;
};
Presents* ShowContent::show = nullptr;

bool SameRows(const Picture& a, const Picture& b, int first, int last) {
  return std::equal(a.begin() + 320 * first, a.begin() + 320 * (last + 1), b.begin() + 320 * first);
}

TEST_F(ShowContent, StarsFlyInEveryScene) {
  // Scenes 1 to 3 and the star brake: the rows between the strips hold only
  // stars, at most one pixel each, except in the frames with logo tiles.
  const size_t scene4 = 1825 + 9 + 1697 + 801;
  for (size_t i = 0; i < scene4; ++i) {
    if (show->frame_counts[i] % 500 == 0) continue;
    const int lit = show->lit_between_strips[i];
    ASSERT_GE(lit, 1) << "present " << i;
    ASSERT_LE(lit, demo::kStarCount) << "present " << i;
  }
  // Scene 4 is never cleared: the trails pile up.
  ASSERT_EQ(show->frame_counts.size(), scene4 + 256);
  const int start = show->lit_above_band[scene4];
  const int end = show->lit_above_band[scene4 + 255];
  EXPECT_LE(start, demo::kStarCount);
  EXPECT_GT(end, 20 * start);
}

TEST_F(ShowContent, FinaleTypesTheTitleOverTheMiddleBandOfTheLogo) {
  const auto& finale = show->finale;
  ASSERT_EQ(finale.size(), 1u + 127u);
  const Picture& picture = finale.front();
  const Picture& last = finale.back();

  // The title picture: the outlined logo's three values only.
  EXPECT_TRUE(std::all_of(picture.begin(), picture.end(),
                          [](uint8_t b) { return b == 0 || b == 127 || b == 191; }));
  // The first title frame (phase 14) rewrites band row 13, picture row 113.
  EXPECT_TRUE(SameRows(finale[1], picture, 0, 112));
  EXPECT_FALSE(SameRows(finale[1], picture, 113, 113));
  EXPECT_TRUE(SameRows(finale[1], picture, 114, 199));

  // At the end, rows 100 to 115 show the 40-character title, scanline y div 2
  // on band row y, shaded 255 to 128 across each glyph; the rest is the
  // picture.
  EXPECT_TRUE(SameRows(last, picture, 0, 99));
  EXPECT_TRUE(SameRows(last, picture, 116, 199));
  for (int r = 0; r < 16; ++r) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t bits = machine::RomFontGlyph(demo::TitleLine[x / 8])[r / 2];
      const int b = x % 8;
      const uint8_t expected = (bits & (0x80 >> b)) ? 127 + (0x80 >> b) : 0;
      ASSERT_EQ(last[320 * (100 + r) + x], expected) << "band row " << r << " x " << x;
    }
  }
}

}  // namespace
