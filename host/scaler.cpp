#include "host/scaler.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// a toward b by w / 256, on the three 8-bit channels of XRGB at once (red
// and blue share one multiply, green has its own; no product overflows).
uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t v = 256 - w;
  uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8;
  uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

void BlendRun(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = Blend(a[i], b[i], w);
}

}  // namespace

Rect PictureRect(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  Rect r;
  if (static_cast<int64_t>(w) * 3 > static_cast<int64_t>(h) * 4) {
    r.h = h;
    r.w = std::max(1, static_cast<int>((static_cast<int64_t>(h) * 4 + 1) / 3));
  } else {
    r.w = w;
    r.h = std::max(1, static_cast<int>((static_cast<int64_t>(w) * 3 + 2) / 4));
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

Size DefaultWindowSize(int usable_w, int usable_h) {
  int k = std::min(usable_w * 4 / 5 / 320, usable_h * 4 / 5 / 240);
  k = std::max(k, 1);
  return {320 * k, 240 * k};
}

int Prescale(int source, int span) {
  return std::max(1, (span + source - 1) / source);
}

// Output pixel i samples the prescaled row at its centre,
// p = (i + 1/2) * s * n / m - 1/2, between prescaled pixels j and j + 1. They
// are the same colour unless j is the last of its source pixel. Kept in whole
// units of 1 / 2m so that no rounding drifts along the span.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int n, int m) {
  const int64_t s = Prescale(n, m);
  std::vector<Tap> taps(m);
  for (int i = 0; i < m; ++i) {
    int64_t p = std::max<int64_t>(0, (2 * i + 1) * s * n - m);
    int64_t j = p / (2 * m);
    int64_t frac = p % (2 * m);
    auto index = static_cast<uint16_t>(std::min<int64_t>(j / s, n - 1));
    bool edge = (j + 1) % s == 0 && j + 1 < s * n;
    uint16_t weight = edge ? static_cast<uint16_t>((frac * 256 + m) / (2 * m)) : 0;
    taps[i] = {index, weight};
  }
  return taps;
}

void SharpScaler::Configure(Rect area) {
  area_ = area;
  columns_ = Taps(kPictureWidth, area.w);
  rows_ = Taps(kPictureHeight, area.h);
  widened_.assign(static_cast<size_t>(kPictureHeight) * area.w, 0);
}

void SharpScaler::Scale(const RgbPicture& picture, uint32_t* out, int pitch) {
  const int w = area_.w;
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint32_t* src = picture.data() + y * kPictureWidth;
    uint32_t* row = widened_.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      Tap t = columns_[x];
      row[x] = t.weight == 0 ? src[t.index] : Blend(src[t.index], src[t.index + 1], t.weight);
    }
  }
  for (int y = 0; y < area_.h; ++y) {
    Tap t = rows_[y];
    uint32_t* dst = out + static_cast<size_t>(area_.y + y) * pitch + area_.x;
    const uint32_t* a = widened_.data() + static_cast<size_t>(t.index) * w;
    if (t.weight == 0) {
      std::memcpy(dst, a, static_cast<size_t>(w) * sizeof(uint32_t));
    } else {
      BlendRun(a, a + w, t.weight, dst, w);
    }
  }
}

}  // namespace host
