// The sine tables: listed values, the ties, symmetry, and the queries'
// handling of every 16-bit angle.
#include "sine/sine.h"

#include <gtest/gtest.h>

namespace {

using sine::SinTab;
using sine::SinTabW;

class SineTest : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test. The tests only read the tables, so they can run in
  // any order.
  static void SetUpTestSuite() { sine::BuildTables(); }
};

TEST_F(SineTest, ListedEntries) {
  struct Entry {
    int d, byte, word;
  };
  // The word entry is 16383 at 30 but 16384 at 150: half of 32767 is 16383.5, a tie that falls
  // differently on the two sides.
  const Entry entries[] = {
      {0, 128, 0},       {30, 191, 16383},  {150, 191, 16384}, {180, 128, 0},    {210, 64, -16384},
      {330, 64, -16384}, {1, 130, 572},     {2, 132, 1144},    {5, 139, 2856},   {10, 150, 5690},
      {45, 218, 23170},  {60, 238, 28377},  {84, 254, 32587},  {85, 255, 32642}, {90, 255, 32767},
      {95, 255, 32642},  {96, 254, 32587},  {135, 218, 23170}, {179, 130, 572},  {181, 125, -572},
      {225, 37, -23170}, {264, 1, -32587},  {265, 0, -32642},  {270, 0, -32767}, {275, 0, -32642},
      {276, 1, -32587},  {315, 37, -23170}, {358, 123, -1144}, {359, 125, -572},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(SinTab[e.d], e.byte) << "d = " << e.d;
    EXPECT_EQ(SinTabW[e.d], e.word) << "d = " << e.d;
  }
}

TEST_F(SineTest, SymmetriesHoldOverTheWholeTable) {
  for (int d = 1; d < 360; ++d) {
    // 180 is its own mirror, and 128 + 128 is 256, not 255.
    if (d != 180) {
      EXPECT_EQ(SinTab[d] + SinTab[360 - d], 255) << d;
    }
    // 30 and 330 hold 16383 and -16384, which are not each other's negatives. ListedEntries pins
    // these four entries instead.
    bool touches_30 = d == 30 || d == 330 || d == 150 || d == 210;
    if (!touches_30) {
      EXPECT_EQ(SinTabW[d], -SinTabW[360 - d]) << d;
    }
  }
  for (int d = 0; d <= 180; ++d) {
    EXPECT_EQ(SinTab[d], SinTab[180 - d]) << d;
    if (d != 30 && d != 150) {
      EXPECT_EQ(SinTabW[d], SinTabW[180 - d]) << d;
    }
  }
  for (int d = 85; d <= 95; ++d) EXPECT_EQ(SinTab[d], 255);
  for (int d = 265; d <= 275; ++d) EXPECT_EQ(SinTab[d], 0);
}

TEST_F(SineTest, QueriesOnAnySixteenBitAngle) {
  struct Case {
    int16_t angle;
    // The signed results are the byte entries less 128: at -1 the entry is SinTab[359] = 125,
    // giving -3.
    int sin_b, cos_b, sin_s, cos_s;
  };
  const Case cases[] = {
      {0, 128, 255, 0, 127},
      {360, 128, 255, 0, 127},
      {-360, 128, 255, 0, 127},
      {720, 128, 255, 0, 127},
      {90, 255, 128, 127, 0},
      {450, 255, 128, 127, 0},
      {180, 128, 0, 0, -128},
      {270, 0, 128, -128, 0},
      {-1, 125, 255, -3, 127},
      {359, 125, 255, -3, 127},
      {1, 130, 255, 2, 127},
      {32767, 143, SinTab[83], 15, SinTab[83] - 128},
      {-32768, 110, SinTab[82], -18, SinTab[82] - 128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sine::SinB(c.angle), c.sin_b) << c.angle;
    EXPECT_EQ(sine::CosB(c.angle), c.cos_b) << c.angle;
    EXPECT_EQ(sine::SinS(c.angle), c.sin_s) << c.angle;
    EXPECT_EQ(sine::CosS(c.angle), c.cos_s) << c.angle;
  }
  // 90 - angle wraps in 16 bits below -32677.
  EXPECT_EQ(sine::CosB(-32677), 143);
  // 90 + 32678 = 32768 wraps to -32768, which reduces to entry 352, below the middle value.
  // Unwrapped it would be 8 degrees, above it.
  EXPECT_EQ(sine::CosB(-32678), 110);
  for (int a = -32768; a <= 32767; ++a) {
    int r = a % 360;
    // The remainder keeps the dividend's sign, so -1 stays -1 and needs 360 added to reach entry
    // 359.
    if (r < 0) r += 360;
    ASSERT_EQ(sine::SinB(int16_t(a)), SinTab[r]);
  }
}

}  // namespace
