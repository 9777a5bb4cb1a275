#include "host/picture/scaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace host {
namespace {

// a toward b by w / 256 (w 0..256), byte by byte: every product and sum fits
// in 16 bits (255 x 256 + 128), so the compiler can do 8 or 16 at a time.
void BlendRun(const uint32_t* a, const uint32_t* b, unsigned w, uint32_t* out, int pixels) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  auto* o = reinterpret_cast<uint8_t*>(out);
  const auto wb = static_cast<uint16_t>(w), wa = static_cast<uint16_t>(256 - w);
  for (int i = 0; i < pixels * 4; ++i) {
    o[i] = static_cast<uint8_t>(static_cast<uint16_t>(x[i] * wa + y[i] * wb + 128) >> 8);
  }
}

// Source pixels x0..x1, each as S output columns.
template <int S>
void Repeat(const uint8_t* src, const ScreenPalette& palette, uint32_t* row, int x0, int x1) {
  for (int x = x0; x <= x1; ++x) {
    const uint32_t colour = palette[src[x]];
    for (int k = 0; k < S; ++k) row[x * S + k] = colour;
  }
}

uint32_t Blend(uint32_t a, uint32_t b, unsigned w) {
  uint32_t out;
  BlendRun(&a, &b, w, &out, 1);
  return out;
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

void SharpScaler::Configure(Rect area, Pixels pixels) {
  area_ = area;
  pixels_ = pixels;
  columns_ = Taps(machine::kScreenWidth, area.w);
  rows_ = Taps(machine::kScreenHeight, area.h);
  edges_.clear();
  for (int x = 0; x < area.w; ++x) {
    if (columns_[x].weight != 0) edges_.push_back(x);
  }
  whole_columns_ = area.w % machine::kScreenWidth == 0 ? area.w / machine::kScreenWidth : 0;
  // Output columns are in source order: those that read source columns
  // a..b run from first_column_[a - 1] (a blend reads its right neighbour)
  // to last_column_[b].
  first_column_.assign(machine::kScreenWidth, area.w);
  last_column_.assign(machine::kScreenWidth, -1);
  for (int c = 0; c < area.w; ++c) {
    int x = columns_[c].index;
    first_column_[x] = std::min(first_column_[x], c);
    last_column_[x] = c;
  }
  for (int x = machine::kScreenWidth - 2; x >= 0; --x) {
    first_column_[x] = std::min(first_column_[x], first_column_[x + 1]);
  }
  for (int x = 1; x < machine::kScreenWidth; ++x)
    last_column_[x] = std::max(last_column_[x], last_column_[x - 1]);
  widened_.assign(static_cast<size_t>(2) * area.w, 0);
  last_.Forget();
}

// Output columns lo..hi of one picture row: each takes its source pixel's
// colour, then the few that straddle a pixel edge are blended.
void SharpScaler::Widen(const uint8_t* src, const ScreenPalette& palette, uint32_t* row, int lo,
                        int hi) const {
  if (whole_columns_ > 0) {  // every source pixel the same number of columns, no edges
    const int s = whole_columns_;
    switch (s) {  // the window's usual widths, as loops the compiler can unroll
      case 2:
        return Repeat<2>(src, palette, row, lo / s, hi / s);
      case 3:
        return Repeat<3>(src, palette, row, lo / s, hi / s);
      case 4:
        return Repeat<4>(src, palette, row, lo / s, hi / s);
      case 5:
        return Repeat<5>(src, palette, row, lo / s, hi / s);
      case 6:
        return Repeat<6>(src, palette, row, lo / s, hi / s);
    }
    for (int x = lo / s; x <= hi / s; ++x) std::fill_n(row + x * s, s, palette[src[x]]);
    return;
  }
  for (int c = lo; c <= hi; ++c) row[c] = palette[src[columns_[c].index]];
  for (auto e = std::lower_bound(edges_.begin(), edges_.end(), lo); e != edges_.end() && *e <= hi;
       ++e) {
    Tap t = columns_[*e];
    row[*e] = Blend(palette[src[t.index]], palette[src[t.index + 1]], t.weight);
  }
}

// The source columns of row y, which differs from the last picture scaled:
// compared 16 bytes at a time (memcmp of a fixed 16 is one vector compare),
// then byte by byte inside the block.
SharpScaler::Span SharpScaler::Changed(const IndexedPicture& picture, int y) const {
  constexpr int kBlock = 16;
  static_assert(machine::kScreenWidth % kBlock == 0);
  const uint8_t* now = picture.frame.data() + y * machine::kScreenWidth;
  const uint8_t* was = last_.picture().frame.data() + y * machine::kScreenWidth;
  auto same = [&](int x) { return std::memcmp(now + x, was + x, kBlock) == 0; };
  int lo = 0;
  while (same(lo)) lo += kBlock;
  int hi = machine::kScreenWidth - kBlock;
  while (same(hi)) hi -= kBlock;
  hi += kBlock - 1;
  while (now[lo] == was[lo]) ++lo;
  while (now[hi] == was[hi]) --hi;
  return {lo, hi};
}

// The output columns that read source columns s.lo..s.hi.
SharpScaler::Span SharpScaler::Columns(Span s) const {
  if (s.lo > s.hi) return s;
  return {first_column_[std::max(s.lo - 1, 0)], last_column_[s.hi]};
}

// Only what the new picture changes: in each row the columns that differ
// from the last picture, and only the output pixels that read them. A moving
// star changes a few pixels of two rows; a new palette changes everything.
// The output is made top to bottom from two widened picture rows kept hot,
// the one an output row reads and the one below it.
const std::vector<Rect>& SharpScaler::Scale(const IndexedPicture& picture, uint32_t* out,
                                            int pitch) {
  return Scale(picture, PictureChanges::All(), out, pitch);
}

const std::vector<Rect>& SharpScaler::Scale(const IndexedPicture& picture,
                                            const PictureChanges& changes, uint32_t* out,
                                            int pitch) {
  // Everything after an Invalidate (then the history says all is new) or
  // with a new palette.
  const PictureChanges found = last_.Compare(picture.view(), changes);
  const bool all = found.dac;
  // A picture that changed nothing writes nothing, and needs no palette.
  if (!all && found.rows.none()) {
    written_.clear();
    return written_;
  }
  const ScreenPalette palette = Palette(picture);
  std::array<Span, machine::kScreenHeight> changed;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    Span source = all             ? Span{0, machine::kScreenWidth - 1}
                  : found.rows[y] ? Changed(picture, y)
                                  : Span{1, 0};
    changed[y] = Columns(source);
  }
  last_.Keep(picture.view(), found);

  // A picture row is read by its own output rows and by the blended rows
  // next to it: it is widened over what any of them write.
  auto needed = [&](int y) {
    Span s = changed[y];
    for (int n : {y - 1, y + 1}) {
      if (n < 0 || n >= machine::kScreenHeight || changed[n].lo > changed[n].hi) continue;
      s = s.lo <= s.hi ? Span{std::min(s.lo, changed[n].lo), std::max(s.hi, changed[n].hi)}
                       : changed[n];
    }
    return s;
  };
  int held[2] = {-1, -1};  // the picture row in each of widened_'s two rows
  auto widened = [&](int y) {
    uint32_t* row = widened_.data() + static_cast<size_t>(y & 1) * area_.w;
    if (held[y & 1] != y) {
      Span s = needed(y);
      Widen(picture.frame.data() + y * machine::kScreenWidth, palette, row, s.lo, s.hi);
      held[y & 1] = y;
    }
    return row;
  };

  written_.clear();
  for (int y = 0; y < area_.h; ++y) {
    Tap t = rows_[y];
    Span s = changed[t.index];
    if (t.weight != 0) {
      Span next = changed[t.index + 1];
      if (next.lo <= next.hi) {
        s = s.lo <= s.hi ? Span{std::min(s.lo, next.lo), std::max(s.hi, next.hi)} : next;
      }
    }
    if (s.lo > s.hi) continue;
    uint32_t* dst = out + static_cast<size_t>(area_.y + y) * pitch + area_.x + s.lo;
    const uint32_t* a = widened(t.index) + s.lo;
    if (t.weight == 0) {
      std::memcpy(dst, a, static_cast<size_t>(s.hi - s.lo + 1) * sizeof(uint32_t));
    } else {
      BlendRun(a, widened(t.index + 1) + s.lo, t.weight, dst, s.hi - s.lo + 1);
    }
    Note(area_.y + y, area_.x + s.lo, area_.x + s.hi);
  }
  return written_;
}

// The DAC as output pixels. A blend keeps an opaque alpha opaque: 255 x (256
// - w) + 255 x w + 128 is 255 once shifted.
ScreenPalette SharpScaler::Palette(const IndexedPicture& picture) const {
  ScreenPalette palette = ToScreenPalette(picture.dac.data());
  if (pixels_ == Pixels::kCanvasRgba) {
    static_assert(std::endian::native == std::endian::little, "canvas bytes on a big-endian host");
    for (uint32_t& p : palette) {
      p = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
  }
  return palette;
}

// What was written, as a few rectangles: rows a few apart join one, as wide
// as both, so that a frame is a handful of rectangles for the window
// system, not hundreds.
void SharpScaler::Note(int y, int x0, int x1) {
  constexpr int kJoin = 8;
  if (!written_.empty() && y - (written_.back().y + written_.back().h) < kJoin) {
    Rect& r = written_.back();
    int left = std::min(r.x, x0), right = std::max(r.x + r.w - 1, x1);
    r = {left, r.y, right - left + 1, y + 1 - r.y};
  } else {
    written_.push_back({x0, y, x1 - x0 + 1, 1});
  }
}

void SharpScaler::Invalidate() {
  last_.Forget();
}

}  // namespace host
