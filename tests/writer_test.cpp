// The line writer: which strip row a phase rewrites and with which glyph
// scanline, the shaded pixel values, centring by the full length, and which
// line pair and phase a scene writes on a given frame.
#include "demo/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/globals.h"
#include "machine/machine.h"

namespace {

using demo::TStrip;

constexpr uint8_t kStale = 0x5A;  // what the strip held before the call

// One row as the writer must draw it: cell c shows character c - left, a set bit
// b as 127 + (128 shr b).
std::vector<uint8_t> ExpectedRow(std::string_view line, int scanline) {
  std::vector<uint8_t> row(320, 0);
  const int left = (40 - static_cast<int>(line.size())) / 2;
  for (size_t k = 0; k < line.size(); ++k) {
    const uint8_t bits = machine::RomFontGlyph(static_cast<uint8_t>(line[k]))[scanline];
    for (int b = 0; b < 8; ++b) {
      if (bits & (0x80 >> b)) row[8 * (left + k) + b] = static_cast<uint8_t>(127 + (0x80 >> b));
    }
  }
  return row;
}

std::vector<uint8_t> Row(const TStrip& strip, int r) {
  return {strip.begin() + 320 * r, strip.begin() + 320 * (r + 1)};
}

bool CellEmpty(const std::vector<uint8_t>& row, int c) {
  for (int b = 0; b < 8; ++b) {
    if (row[8 * c + b] != 0) return false;
  }
  return true;
}

TEST(WriterStep, EachPhaseRewritesOneRowWithItsScanline) {
  const int rows[16] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
  // Letters whose scanlines all differ, at an odd length, so swapped rows,
  // scanlines or cells show.
  const std::string_view line = "GfMhzUnK$@&";
  for (uint8_t phase = 0; phase < 16; ++phase) {
    TStrip strip;
    strip.fill(kStale);
    demo::WriterStep(line, strip, phase);
    for (int r = 0; r < 16; ++r) {
      if (r == rows[phase]) {
        EXPECT_EQ(Row(strip, r), ExpectedRow(line, phase % 8)) << "phase " << int(phase);
      } else {
        EXPECT_EQ(Row(strip, r), std::vector<uint8_t>(320, kStale)) << "phase " << int(phase);
      }
    }
  }
}

TEST(WriterStep, ShadesAGlyphFromLeftToRightEdge) {
  // '_' has every bit of scanline 7 set; phase 15 draws it on row 15.
  TStrip strip{};
  demo::WriterStep(std::string(40, '_'), strip, 15);
  const uint8_t shades[8] = {255, 191, 159, 143, 135, 131, 129, 128};
  ASSERT_EQ(machine::RomFontGlyph('_')[7], 0xFF);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(strip[320 * 15 + x], shades[x % 8]) << x;
}

TEST(WriterStep, ClearsTheWholeRowFirst) {
  for (std::string_view line : {"", " ", "H"}) {
    TStrip strip;
    strip.fill(kStale);
    demo::WriterStep(line, strip, 3);
    const auto row = Row(strip, 6);
    for (int c = 0; c < 40; ++c) {
      EXPECT_EQ(CellEmpty(row, c), !(line == "H" && c == 19)) << "'" << line << "' " << c;
    }
    EXPECT_EQ(Row(strip, 5), std::vector<uint8_t>(320, kStale));
  }
}

TEST(WriterStep, CentresByTheFullLength) {
  struct Case {
    int length, first, last;
  };
  const Case cases[] = {{40, 0, 39}, {39, 0, 38}, {38, 1, 38},
                        {37, 1, 37}, {36, 2, 37}, {1, 19, 19}};
  for (const Case& c : cases) {
    TStrip strip{};
    demo::WriterStep(std::string(c.length, 'H'), strip, 3);  // scanline 3: H's bar
    const auto row = Row(strip, 6);
    for (int cell = 0; cell < 40; ++cell) {
      EXPECT_EQ(CellEmpty(row, cell), cell < c.first || cell > c.last)
          << "length " << c.length << " cell " << cell;
    }
  }
}

TEST(WriterStep, KeepsOutOfRangeCallsInsideTheStrip) {
  // Never passed by the show: a phase above 15 or a line longer than the strip.
  struct {
    TStrip before, strip, after;
  } guarded;
  TStrip stale;
  stale.fill(kStale);
  guarded.before = guarded.after = stale;
  demo::WriterStep(std::string(45, 'H'), guarded.strip, 200);
  EXPECT_TRUE(guarded.before == stale);
  EXPECT_TRUE(guarded.after == stale);
}

class WriteLinePairTest : public ::testing::Test {
 protected:
  // Every line different, so the pair written shows.
  void SetUp() override {
    for (int i = 0; i < 58; ++i) texts.push_back("line " + std::to_string(i));
    for (const auto& t : texts) table.push_back(t);
  }
  std::vector<std::string> texts;
  std::vector<std::string_view> table;
};

TEST_F(WriteLinePairTest, WritesPairAndPhaseOfTheFrame) {
  struct Case {
    int32_t n, frame_count;
    int first_line, row;
  };
  const Case cases[] = {
      {58, 1, 0, 2},      // the first frame of a scene: phase 1
      {58, 16, 0, 0},     // the first pair's row 0
      {58, 63, 0, 15},    // phase 15
      {58, 64, 2, 0},     // the next pair begins at phase 0
      {58, 1825, 56, 2},  // the last frame of Scene 1
      {54, 1697, 52, 2},  // the last frame of Scene 2
      {26, 801, 24, 2},   // the last frame of Scene 3
      {26, 255, 6, 15},   // Scene 4's last frame, were the step made
      {26, 832, 0, 0},    // a table played through starts again
  };
  const int rows[16] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
  for (const Case& c : cases) {
    demo::Strip1.fill(kStale);
    demo::Strip2.fill(kStale);
    demo::WriteLinePair(std::span(table).first(c.n), c.n, c.frame_count);
    const int phase = c.frame_count % 16;
    ASSERT_EQ(rows[phase], c.row);
    EXPECT_EQ(Row(demo::Strip1, c.row), ExpectedRow(table[c.first_line], phase % 8))
        << c.frame_count;
    EXPECT_EQ(Row(demo::Strip2, c.row), ExpectedRow(table[c.first_line + 1], phase % 8))
        << c.frame_count;
    int touched = 0;
    for (int r = 0; r < 16; ++r)
      touched += Row(demo::Strip1, r) != std::vector<uint8_t>(320, kStale);
    EXPECT_EQ(touched, 1) << c.frame_count;
  }
}

}  // namespace
