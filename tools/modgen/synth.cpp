#include "tools/modgen/synth.h"

#include <algorithm>

namespace modgen::synth {

namespace {

// Fixed-point conventions: Q16 means 65536 is 1.0; signals run in -32767..32767 (Q15).
constexpr int32_t kOne = 65536;

int32_t Clip(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -32767, 32767));
}

// Exponential fall from 1.0 with a time constant of about `tau` samples.
class Decay {
 public:
  explicit Decay(int tau) : factor_(uint64_t(kOne - kOne / tau)) {}
  int64_t level() const { return int64_t(level_); }
  void Step() { level_ = (level_ * factor_) >> 16; }

 private:
  uint64_t factor_;
  uint64_t level_ = kOne;
};

// y moves toward x by k (Q16) of the distance each sample.
class OnePole {
 public:
  int32_t Run(int32_t x, int32_t k) {
    y_ += int32_t((int64_t(x - y_) * k) >> 16);
    return y_;
  }

 private:
  int32_t y_ = 0;
};

// A coefficient that glides from `from` to `to`, the way a filter envelope closes.
class Glide {
 public:
  Glide(int32_t from, int32_t to, int tau) : to_(to), offset_(from - to), decay_(tau) {}
  int32_t Next() {
    const int32_t value = to_ + int32_t((offset_ * decay_.level()) >> 16);
    decay_.Step();
    return value;
  }

 private:
  int32_t to_;
  int64_t offset_;
  Decay decay_;
};

// Phase, 65536 to the cycle, of sample i in a cycle of n samples.
int32_t CyclePhase(int i, int n) {
  return int32_t(int64_t(i % n) * 65536 / n);
}

// A saw of n samples per cycle, symmetric around zero.
int32_t Saw(int i, int n) {
  return (32768 - 32768 / n) - CyclePhase(i, n);
}

// A pulse whose high part lasts `high` of the n samples, with no DC offset.
int32_t Pulse(int i, int n, int high) {
  return i % n < high ? 32767 * (n - high) / n : -32767 * high / n;
}

// Scales to a peak of `peak` (at most 127) and rounds to signed bytes.
std::vector<int8_t> ToBytes(const std::vector<int32_t>& v, int peak) {
  int64_t max = 1;
  for (int32_t x : v) max = std::max<int64_t>(max, x < 0 ? -int64_t(x) : x);
  std::vector<int8_t> out;
  out.reserve(v.size());
  for (int32_t x : v) {
    const int64_t scaled = int64_t(x) * peak * 2;
    const int64_t rounded = scaled >= 0 ? (scaled + max) / (2 * max) : (scaled - max) / (2 * max);
    out.push_back(int8_t(std::clamp<int64_t>(rounded, -127, 127)));
  }
  return out;
}

// Ramps the last `length` samples to silence so a one-shot sample does not end on a click.
void FadeTail(std::vector<int32_t>& v, int length) {
  const int n = int(v.size());
  for (int i = std::max(0, n - length); i < n; ++i) {
    v[size_t(i)] = int32_t(int64_t(v[size_t(i)]) * (n - 1 - i) / length);
  }
}

Sample OneShot(const char* name, std::vector<int8_t> data) {
  Sample s;
  s.name = name;
  s.data = std::move(data);
  return s;
}

Sample Looped(const char* name, std::vector<int8_t> data, size_t loop_start) {
  Sample s = OneShot(name, std::move(data));
  s.loop_start = loop_start;
  s.loop_length = s.data.size() - loop_start;
  return s;
}

}  // namespace

int32_t Sine(uint32_t phase) {
  phase &= 0xFFFF;
  // Fold onto the first quarter, x in Q15 from 0 to 1 there.
  const bool negative = phase >= 0x8000;
  uint32_t p = phase & 0x7FFF;
  if (p > 0x4000) p = 0x8000 - p;
  const int64_t x = int64_t(p) * 2;
  const int64_t x2 = (x * x) >> 15;
  // sin(pi/2 x) ~ x (a - x^2 (b - c x^2)), a = pi/2, b = pi - 5/2, c = pi/2 - 3/2: exact at
  // 0 and 1 with matching slopes, within 0.1 % elsewhere, far below one step of 8 bits.
  constexpr int64_t a = 51472, b = 21024, c = 2320;
  const int64_t y = (x * (a - ((x2 * (b - ((c * x2) >> 15))) >> 15))) >> 15;
  const int32_t magnitude = int32_t(std::min<int64_t>(y, 32767));
  return negative ? -magnitude : magnitude;
}

int32_t Noise::Next() {
  state_ = state_ * 1103515245u + 12345u;
  return int32_t((state_ >> 16) & 0xFFFF) - 32768;
}

Sample Kick() {
  constexpr int kLength = 3600;
  // The pitch falls from about 170 Hz to 48 Hz in the first few hundredths of a second.
  const int64_t top = (int64_t(170) << 32) / kRateC3;
  const int64_t floor = (int64_t(48) << 32) / kRateC3;
  int64_t step = top;
  uint64_t phase = 0;
  Decay pitch(380), amp(1400);
  Noise click(0x6b1c);
  std::vector<int32_t> v;
  for (int i = 0; i < kLength; ++i) {
    int64_t x = (int64_t(Sine(uint32_t(phase >> 16))) * amp.level()) >> 16;
    if (i < 48) x += click.Next() * (48 - i) / 96;
    v.push_back(Clip(x * 3 / 2));  // driven into clipping for a harder attack
    phase += uint64_t(step);
    step = floor + (((step - floor) * pitch.level()) >> 16);
    pitch.Step();
    amp.Step();
  }
  FadeTail(v, 300);
  return OneShot("kick", ToBytes(v, 127));
}

Sample Snare() {
  constexpr int kLength = 3000;
  const uint32_t low_step = uint32_t((int64_t(185) << 16) / kRateC3);
  const uint32_t high_step = uint32_t((int64_t(330) << 16) / kRateC3);
  Decay body(320), rattle(900);
  Noise noise(0x5a4e);
  OnePole rumble, top;
  std::vector<int32_t> v;
  for (int i = 0; i < kLength; ++i) {
    const int64_t tone = (Sine(low_step * uint32_t(i)) + Sine(high_step * uint32_t(i)) / 2) / 2;
    const int32_t n = noise.Next();
    const int32_t bright = top.Run(n - rumble.Run(n, 6554), 45875);
    const int64_t x =
        ((tone * body.level()) >> 16) + ((int64_t(bright) * 4 / 5 * rattle.level()) >> 16);
    v.push_back(Clip(x));
    body.Step();
    rattle.Step();
  }
  FadeTail(v, 300);
  return OneShot("snare", ToBytes(v, 127));
}

namespace {

Sample Hat(const char* name, int length, int tau, uint32_t seed) {
  Decay amp(tau);
  Noise noise(seed);
  OnePole lows;
  std::vector<int32_t> v;
  for (int i = 0; i < length; ++i) {
    const int32_t n = noise.Next();
    v.push_back(int32_t(((n - lows.Run(n, 22938)) * amp.level()) >> 16));
    amp.Step();
  }
  FadeTail(v, length / 6);
  return OneShot(name, ToBytes(v, 120));
}

}  // namespace

Sample ClosedHat() {
  return Hat("closed hat", 1200, 200, 0x4a7c);
}
Sample OpenHat() {
  return Hat("open hat", 4200, 1300, 0x0fe2);
}

Sample Bass() {
  constexpr int kCycle = 64, kCycles = 20, kSettled = 14;
  // A saw thickened by a square of the same pitch, through two poles whose cutoff closes
  // quickly after the attack; the last cycle, with the filter settled, is the loop.
  Glide cutoff(55705, 14418, 250);
  OnePole p1, p2;
  std::vector<int32_t> v;
  for (int i = 0; i < kCycle * kCycles; ++i) {
    const int32_t k = i < kCycle * kSettled ? cutoff.Next() : 14418;
    const int32_t x = Saw(i, kCycle) / 2 + Pulse(i, kCycle, kCycle / 2) / 4;
    v.push_back(p2.Run(p1.Run(x, k), k));
  }
  return Looped("bass", ToBytes(v, 118), size_t(kCycle * (kCycles - 1)));
}

Sample Pluck() {
  constexpr int kCycle = 32, kLength = 3072;
  Glide cutoff(62259, 19661, 500);
  Decay amp(1100);
  OnePole lp;
  std::vector<int32_t> v;
  for (int i = 0; i < kLength; ++i) {
    const int32_t x = lp.Run(Pulse(i, kCycle, kCycle / 4), cutoff.Next());
    v.push_back(int32_t((int64_t(x) * amp.level()) >> 16));
    amp.Step();
  }
  FadeTail(v, 400);
  return OneShot("pluck", ToBytes(v, 120));
}

Sample Pad() {
  // 63, 64 and 65 cycles in 2048 samples: three saws around a 32-sample cycle that all
  // close exactly at the loop's end, beating against each other as a chorus would.
  constexpr int kLoop = 2048;
  constexpr std::array<int, 3> kCycles = {63, 64, 65};
  OnePole p1, p2;
  std::vector<int32_t> v;
  // The first pass only brings the filters to their steady state around the loop.
  for (int pass = 0; pass < 2; ++pass) {
    v.clear();
    for (int i = 0; i < kLoop; ++i) {
      int32_t x = 0;
      for (int cycles : kCycles) x += Saw(i * cycles, kLoop) / 3;
      v.push_back(p2.Run(p1.Run(x, 24904), 24904));
    }
  }
  return Looped("pad", ToBytes(v, 110), 0);
}

Sample Lead() {
  constexpr int kCycle = 32, kCycles = 16, kSettled = 12;
  Glide cutoff(65535, 36045, 120);
  OnePole lp;
  std::vector<int32_t> v;
  for (int i = 0; i < kCycle * kCycles; ++i) {
    const int32_t k = i < kCycle * kSettled ? cutoff.Next() : 36045;
    const int32_t x = Pulse(i, kCycle, 12) * 3 / 4 + Saw(i, kCycle) / 4;
    v.push_back(lp.Run(x, k));
  }
  return Looped("lead", ToBytes(v, 118), size_t(kCycle * (kCycles - 1)));
}

Sample TestSquare() {
  constexpr int kCycle = 32, kCycles = 8;
  std::vector<int8_t> data;
  for (int i = 0; i < kCycle * kCycles; ++i) data.push_back(i % kCycle < kCycle / 2 ? 127 : -127);
  return Looped("square", std::move(data), 0);
}

}  // namespace modgen::synth
