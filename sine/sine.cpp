#include "sine/sine.h"

#include <cmath>
#include <numbers>

namespace sine {

std::array<uint8_t, 360> SinTab{};
std::array<int16_t, 360> SinTabW{};

namespace {

// Round half away from zero, as the run-time's Round does.
long RoundHalfAway(long double x) {
  return std::lround(x);
}

}  // namespace

void BuildTables() {
  for (int d = 0; d < 360; ++d) {
    // Multiply by pi first, then divide by 180, as the original did.
    long double x = (static_cast<long double>(d) * std::numbers::pi_v<long double>) / 180.0L;
    long double s = std::sin(x);
    SinTabW[d] = static_cast<int16_t>(RoundHalfAway(s * 32767.0L));
    SinTab[d] = static_cast<uint8_t>(RoundHalfAway(s * 127.5L + 127.5L));
  }
  // Where the exact value is a tie (an odd multiple of 0.5) the computed one
  // lands on either side depending on the floating-point format. These are
  // the values the original's tables held; every other entry is far from a
  // tie and comes out exactly rounded in any format.
  SinTab[0] = SinTab[180] = 128;
  SinTabW[0] = SinTabW[180] = 0;
  SinTabW[30] = 16383;
  SinTabW[150] = 16384;
  SinTabW[210] = -16384;
  SinTabW[330] = -16384;
}

uint8_t SinB(int16_t angle) {
  int r = angle % 360;  // truncating: r has the sign of angle
  if (r < 0) r += 360;
  return SinTab[r];
}

uint8_t CosB(int16_t angle) {
  return SinB(static_cast<int16_t>(90 - angle));
}

int8_t SinS(int16_t angle) {
  return static_cast<int8_t>(SinB(angle) - 128);
}

int8_t CosS(int16_t angle) {
  return static_cast<int8_t>(CosB(angle) - 128);
}

}  // namespace sine
