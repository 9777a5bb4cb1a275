// The starfield. Positions are 16-bit and every update stores back modulo
// 2^16: the drifting and circling fields rely on X and Y wrapping around from
// one edge of the number range to the other.
#include "demo/stars.h"

#include "demo/globals.h"
#include "machine/machine.h"
#include "sine/sine.h"

namespace demo {
namespace {

constexpr int32_t kCentreColumn = 159;
constexpr int32_t kCentreRow = 99;
constexpr int16_t kFarPlane = 256;

// Stored back as a two's-complement 16-bit value.
int16_t Wrap16(int32_t value) {
  return static_cast<int16_t>(value);
}

// d2 - d1 of two successive draws, d1 first: triangular, peaked at 0.
int16_t RandomCoordinate() {
  const int32_t d1 = machine::Random(32768);
  const int32_t d2 = machine::Random(32768);
  return Wrap16(d2 - d1);
}

void RandomPosition(TStar& star) {
  star.X = RandomCoordinate();
  star.Y = RandomCoordinate();
}

// An angle in whole degrees as a table index, 0..359.
int16_t Degrees(int32_t angle) {
  return static_cast<int16_t>((angle % 360 + 360) % 360);
}

// 4 F degrees, reduced before the multiplication so that no FrameCount can
// overflow it.
int16_t FourTimes(int32_t frame_count) {
  return Degrees(4 * Degrees(frame_count));
}

void MovePlain(int i, int16_t step) {
  TStar& star = Stars[i];
  if (star.Z > step) {
    star.Z = Wrap16(star.Z - step);
  } else {
    RespawnStar(i);
  }
}

// The bound on Y keeps the subtraction of at most 800 inside 16 bits; X sways
// by -2048..+2032 and is left to wrap.
void MoveDrift(int i, int32_t frame_count) {
  TStar& star = Stars[i];
  if (star.Z <= 8 || star.Y <= -31968) {
    RespawnStar(i);
    return;
  }
  star.Z = Wrap16(star.Z - 8);
  star.Y = Wrap16(star.Y - (sine::SinTab[Degrees(frame_count)] + 545));
  star.X = Wrap16(star.X + sine::SinTab[FourTimes(frame_count)] * 16 - 2048);
}

void MoveCircle(int i, int32_t frame_count) {
  TStar& star = Stars[i];
  if (star.Z <= 8) {
    RespawnStar(i);
    return;
  }
  const int16_t angle = FourTimes(frame_count);
  star.Z = Wrap16(star.Z - 8);
  star.X = Wrap16(star.X + 4 * sine::CosS(angle));
  star.Y = Wrap16(star.Y + 4 * sine::SinS(angle));
}

void Move(int i, TStarMotion motion, int16_t step, int32_t frame_count) {
  switch (motion) {
    case TStarMotion::MotionPlain:
      MovePlain(i, step);
      break;
    case TStarMotion::MotionDrift:
      MoveDrift(i, frame_count);
      break;
    case TStarMotion::MotionCircle:
      MoveCircle(i, frame_count);
      break;
  }
}

// Projects star i and adds its brightness into VScreen; a star off the
// screen is reborn instead. StarScale (at most 65535) times a 16-bit
// coordinate always fits in 32 bits, and / truncates toward zero as div did.
void Plot(int i) {
  TStar& star = Stars[i];
  if (star.Z <= 0) return;
  const int32_t column = static_cast<int32_t>(StarScale) * star.X / star.Z + kCentreColumn;
  const int32_t row = static_cast<int32_t>(StarScale) * star.Y / star.Z + kCentreRow;
  if (column < 0 || column >= kScreenWidth || row < 0 || row >= kScreenHeight) {
    RespawnStar(i);
    return;
  }
  // At the far plane (Z = 256) this is -1: the pixel drops by one.
  const int16_t brightness = static_cast<int16_t>(63 - star.Z / 4);
  uint8_t& pixel = VScreen[row * kScreenWidth + column];
  pixel = static_cast<uint8_t>(pixel + static_cast<uint8_t>(brightness));
}

}  // namespace

void InitStars() {
  for (TStar& star : Stars) {
    RandomPosition(star);
    star.Z = static_cast<int16_t>(machine::Random(256));
  }
}

void RespawnStar(int i) {
  RandomPosition(Stars[i]);
  Stars[i].Z = kFarPlane;
}

void DrawStars(TStarMotion motion, int16_t step) {
  for (int i = 0; i < kStarCount; ++i) {
    Move(i, motion, step, FrameCount);
    Plot(i);
  }
}

}  // namespace demo
