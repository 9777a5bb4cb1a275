// The logo: the capture from the ROM font with doubled scanlines, the single
// outline pass over the bitmap as one run of 1,024 bytes, and the enlargement
// into the title picture.
#include "demo/logo.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "demo/globals.h"
#include "demo/texts.h"
#include "machine/machine.h"

namespace {

using demo::TLogo;
using Pixel = std::pair<int, int>;  // row, column

uint8_t& At(TLogo& logo, int row, int column) {
  return logo[32 * row + column];
}

// Letter pixels at `letters`; after one pass, exactly `outline` is 191.
void ExpectOutline(const std::set<Pixel>& letters, const std::set<Pixel>& outline) {
  TLogo logo{};
  for (auto [r, c] : letters) At(logo, r, c) = 127;
  demo::GrowLogo(logo);
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) {
      const uint8_t expected = letters.count({r, c}) ? 127 : outline.count({r, c}) ? 191 : 0;
      EXPECT_EQ(At(logo, r, c), expected) << "row " << r << " column " << c;
    }
  }
}

TEST(CaptureLogo, TwoWordsOfDoubledScanlines) {
  demo::Logo.fill(0xEE);
  demo::CaptureLogo();
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t* glyph = machine::RomFontGlyph(demo::LogoLetters[4 * w + i]);
      for (int row = 0; row < 16; ++row) {
        for (int k = 0; k < 8; ++k) {
          const bool set = glyph[row / 2] & (0x80 >> k);
          ASSERT_EQ(At(demo::Logo, 16 * w + row, 8 * i + k), set ? 127 : 0)
              << "word " << w << " letter " << i << " row " << row << " column " << k;
        }
      }
    }
  }
}

TEST(GrowLogo, OutlinesALetterPixelOnItsEightSides) {
  ExpectOutline({{10, 10}},
                {{9, 9}, {9, 10}, {9, 11}, {10, 9}, {10, 11}, {11, 9}, {11, 10}, {11, 11}});
}

TEST(GrowLogo, LetterPixelsStayAndTheFarBackgroundStaysClear) {
  // A solid block: nine values of 127 never average above 127.
  std::set<Pixel> block, ring;
  for (int r = 4; r <= 8; ++r) {
    for (int c = 4; c <= 8; ++c) block.insert({r, c});
  }
  for (int r = 3; r <= 9; ++r) {
    for (int c = 3; c <= 9; ++c) {
      if (!block.count({r, c})) ring.insert({r, c});
    }
  }
  ExpectOutline(block, ring);
}

TEST(GrowLogo, NeighboursRunOnAcrossTheRowEnds) {
  // Column 0 of row 5 is the right-hand neighbour of column 31 in rows 3, 4
  // and 5, even where column 30 is background.
  ExpectOutline({{5, 0}}, {{4, 0}, {4, 1}, {5, 1}, {6, 0}, {6, 1}, {3, 31}, {4, 31}, {5, 31}});
  // And column 31 is the left-hand neighbour of column 0 in its own row and
  // the two rows below it.
  ExpectOutline({{5, 31}}, {{4, 30}, {4, 31}, {5, 30}, {6, 30}, {6, 31}, {5, 0}, {6, 0}, {7, 0}});
}

TEST(GrowLogo, NothingOutsideTheBitmapCounts) {
  // Bright bytes on both sides of the bitmap: were they read, rows 0 and 31
  // would gain an outline.
  struct {
    std::array<uint8_t, 64> before;
    TLogo logo;
    std::array<uint8_t, 64> after;
  } memory;
  memory.before.fill(255);
  memory.after.fill(255);
  memory.logo.fill(0);
  demo::GrowLogo(memory.logo);
  EXPECT_TRUE(memory.logo == TLogo{});
  // The corners: their neighbours in the run, no more.
  ExpectOutline({{0, 0}}, {{0, 1}, {1, 0}, {1, 1}, {0, 31}});
  ExpectOutline({{31, 31}}, {{31, 30}, {30, 30}, {30, 31}, {31, 0}});
}

class TitlePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.assign(demo::kScreenBytes, 0xEE);
    demo::VScreen = screen.data();
  }
  void TearDown() override { demo::VScreen = nullptr; }
  // The logo pixel (row, column) shown at (x, y): the logo is filled once with
  // its row numbers and once with its column numbers.
  Pixel Shown(int x, int y) {
    for (int i = 0; i < 1024; ++i) demo::Logo[i] = static_cast<uint8_t>(i / 32);
    demo::DrawTitlePicture();
    const int row = screen[320 * y + x];
    for (int i = 0; i < 1024; ++i) demo::Logo[i] = static_cast<uint8_t>(i % 32);
    demo::DrawTitlePicture();
    return {row, screen[320 * y + x]};
  }
  std::vector<uint8_t> screen;
};

TEST_F(TitlePicture, MapsCornersAndBandEdges) {
  struct Case {
    int x, y;
    Pixel logo;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},    {9, 6, {0, 0}},    {10, 0, {0, 1}},      {0, 7, {1, 0}},
      {0, 24, {3, 0}},   {0, 25, {4, 0}},   {319, 199, {31, 31}}, {0, 100, {16, 0}},
      {0, 106, {16, 0}}, {0, 107, {17, 0}}, {0, 112, {17, 0}},    {0, 113, {18, 0}},
      {0, 115, {18, 0}},  // the title band: the top of the lower word
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.x, c.y), c.logo) << c.x << "," << c.y;
}

TEST_F(TitlePicture, RowsAreSevenSixSixSixHighAndColumnsTenWide) {
  // Logo row r covers picture rows ceil(25 r / 4) to ceil(25 (r + 1) / 4) - 1.
  for (int i = 0; i < 1024; ++i) demo::Logo[i] = static_cast<uint8_t>(i);  // (r, c) mod 256
  demo::DrawTitlePicture();
  for (int r = 0; r < 32; ++r) {
    const int top = (25 * r + 3) / 4, bottom = (25 * (r + 1) + 3) / 4 - 1;
    EXPECT_EQ(bottom - top + 1, r % 4 == 0 ? 7 : 6) << r;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(screen[320 * y + x], static_cast<uint8_t>(32 * r + x / 10)) << x << "," << y;
      }
    }
  }
}

}  // namespace
