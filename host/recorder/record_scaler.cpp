#include "host/recorder/record_scaler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "host/picture/picture_converter.h"

namespace host {
namespace {

// BT.709 luma weights; limited range puts Y in 16..235 and Cb, Cr in 16..240.
constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1.0 - kKr - kKb;

uint16_t Fixed88(double v) {
  return static_cast<uint16_t>(std::lround(v * 256.0));
}

struct YuvLuts {
  std::array<uint16_t, 256> y, cb, cr;
};

YuvLuts BuildLuts(const uint8_t* dac) {
  YuvLuts luts;
  for (int i = 0; i < 256; ++i) {
    double r = DacTo8(dac[i * 3]) / 255.0;
    double g = DacTo8(dac[i * 3 + 1]) / 255.0;
    double b = DacTo8(dac[i * 3 + 2]) / 255.0;
    double luma = kKr * r + kKg * g + kKb * b;
    luts.y[i] = Fixed88(16.0 + 219.0 * luma);
    luts.cb[i] = Fixed88(128.0 + 224.0 * (b - luma) / (2.0 * (1.0 - kKb)));
    luts.cr[i] = Fixed88(128.0 + 224.0 * (r - luma) / (2.0 * (1.0 - kKr)));
  }
  return luts;
}

}  // namespace

// Output cell i covers [i n / m, (i + 1) n / m) of the source; counted in
// m-ths of a source cell, that is [i n, i n + n), and source cell j is
// [j m, j m + m).
std::vector<YuvScaler::Tap> YuvScaler::AreaTaps(int source, int output) {
  const int64_t n = source, m = output;
  std::vector<Tap> taps(output);
  for (int64_t i = 0; i < m; ++i) {
    int64_t a = i * n, b = a + n;
    Tap& tap = taps[i];
    tap.first = static_cast<uint16_t>(a / m);
    tap.count = static_cast<uint8_t>((b - 1) / m - a / m + 1);
    assert(tap.count <= 3);
    tap.w = {};
    uint32_t sum = 0;
    size_t largest = 0;
    for (size_t j = 0; j < tap.count; ++j) {
      int64_t cell = tap.first + static_cast<int64_t>(j);
      int64_t overlap = std::min(b, (cell + 1) * m) - std::max(a, cell * m);
      tap.w[j] = static_cast<uint16_t>((overlap * kOne + n / 2) / n);
      sum += tap.w[j];
      if (tap.w[j] > tap.w[largest]) largest = j;
    }
    // The shares must add up to exactly one, or flat colours would shift.
    tap.w[largest] = static_cast<uint16_t>(tap.w[largest] + kOne - sum);
  }
  return taps;
}

YuvScaler::Grid::Grid(int w, int h)
    : down(AreaTaps(machine::kScreenHeight, h)),
      width(static_cast<size_t>(w)),
      block(w % machine::kScreenWidth == 0 ? w / machine::kScreenWidth : 0) {
  for (const Tap& t : AreaTaps(machine::kScreenWidth, w)) {
    first.push_back(t.first);
    for (size_t j = 0; j < 3; ++j) share[j].push_back(t.w[j]);
  }
}

YuvScaler::YuvScaler(int width, int height) : luma_(width, height), chroma_(width / 2, height / 2) {
  assert(width >= machine::kScreenWidth && height >= machine::kScreenHeight && width % 2 == 0 &&
         height % 2 == 0);
  for (size_t p = 0; p < 2; ++p) {
    rows88_[p].resize(static_cast<size_t>(machine::kScreenHeight) * width);
    have88_[p].resize(machine::kScreenHeight);
    line_[p].resize(static_cast<size_t>(width) + 8);
  }
}

namespace {

// `length` copies of byte v from `cell` on, in stores of eight: up to seven
// bytes spill past the end, to be overwritten by what follows.
inline void Fill(uint8_t* cell, uint8_t v, size_t length) {
  uint64_t bytes = v * 0x0101010101010101ull;
  for (size_t done = 0; done < length; done += 8) std::memcpy(cell + done, &bytes, 8);
}

}  // namespace

const uint16_t* YuvScaler::Levels(const uint8_t* src, const Lut& lut, size_t plane) {
  uint16_t* level = level_[plane].data();
  for (int x = 0; x < machine::kScreenWidth; ++x) level[x] = lut[src[x]];
  level[machine::kScreenWidth] = level[machine::kScreenWidth + 1] =
      0;  // the shares past the last pixel are 0
  return level;
}

// Source row y scaled across in 8.8 fixed point, made once per picture.
const uint16_t* YuvScaler::Row88(const uint8_t* frame, const Lut& lut, const Grid& grid,
                                 size_t plane, int y) {
  uint16_t* const row = rows88_[plane].data() + static_cast<size_t>(y) * grid.width;
  if (have88_[plane][y]) return row;
  const uint16_t* const level = Levels(frame + y * machine::kScreenWidth, lut, plane);
  have88_[plane][y] = true;
  const uint16_t* const first = grid.first.data();
  const uint16_t *const w0 = grid.share[0].data(), *const w1 = grid.share[1].data(),
                        *const w2 = grid.share[2].data();
  const size_t width = grid.width;
  for (size_t c = 0; c < width; ++c) {
    const uint32_t a = first[c];
    if (w0[c] == kOne) {
      row[c] = level[a];
      continue;
    }
    row[c] = static_cast<uint16_t>(
        (w0[c] * level[a] + w1[c] * level[a + 1] + w2[c] * level[a + 2] + kOne / 2) >> kShift);
  }
  return row;
}

// An output row inside source row y alone.
template <size_t N>
void YuvScaler::PureRow(Job<N>& job, const Grid& grid, int y, const std::array<uint8_t*, N>& to) {
  const uint8_t* src = job.frame + y * machine::kScreenWidth;
  if (grid.block > 0) {
    // An exact multiple: every pixel a block of the same width, made in the
    // scratch line and copied out.
    const size_t block = static_cast<size_t>(grid.block);
    for (size_t p = 0; p < N; ++p) {
      uint8_t* const line = line_[p].data();
      const uint8_t* const lut8 = job.lut8[p].data();
      for (int x = 0; x < machine::kScreenWidth; ++x) Fill(line + x * block, lut8[src[x]], block);
      std::memcpy(to[p], line, grid.width);
    }
    return;
  }
  // Byte stores may alias anything: with every pointer in a local the
  // compiler need not reload them after each one.
  const uint16_t* const first = grid.first.data();
  const uint16_t *const w0 = grid.share[0].data(), *const w1 = grid.share[1].data(),
                        *const w2 = grid.share[2].data();
  for (size_t p = 0; p < N; ++p) {
    const uint16_t* const level = Levels(src, *job.lut[p], p);
    std::array<uint8_t, machine::kScreenWidth> pure;
    const uint8_t* const lut8 = job.lut8[p].data();
    for (int x = 0; x < machine::kScreenWidth; ++x) pure[x] = lut8[src[x]];
    uint8_t* const out = to[p];
    const size_t width = grid.width;
    for (size_t c = 0; c < width; ++c) {
      const uint32_t a = first[c];
      if (w0[c] == kOne) {  // most cells: inside one pixel
        out[c] = pure[a];
        continue;
      }
      uint32_t v88 =
          (w0[c] * level[a] + w1[c] * level[a + 1] + w2[c] * level[a + 2] + kOne / 2) >> kShift;
      out[c] = static_cast<uint8_t>((v88 + 128) >> 8);
    }
  }
}

// An output row on a block edge: the source rows it straddles, blended.
template <size_t N>
void YuvScaler::BlendRow(Job<N>& job, const Grid& grid, const Tap& t,
                         const std::array<uint8_t*, N>& to) {
  constexpr uint32_t kHalf = kOne << 7;
  constexpr uint32_t kDown = kShift + 8;
  const uint32_t w0 = t.w[0], w1 = t.w[1], w2 = t.w[2];
  const size_t width = grid.width;  // a local: byte stores might alias the member
  for (size_t p = 0; p < N; ++p) {
    const uint16_t* r0 = Row88(job.frame, *job.lut[p], grid, p, t.first);
    const uint16_t* r1 = Row88(job.frame, *job.lut[p], grid, p, t.first + 1);
    uint8_t* out = to[p];
    // Two rows is the common case at any upscale; spelt out so that it vectorises.
    if (t.count == 2) {
      for (size_t x = 0; x < width; ++x) {
        out[x] = static_cast<uint8_t>((w0 * r0[x] + w1 * r1[x] + kHalf) >> kDown);
      }
      continue;
    }
    const uint16_t* r2 = Row88(job.frame, *job.lut[p], grid, p, t.first + 2);
    for (size_t x = 0; x < width; ++x) {
      out[x] = static_cast<uint8_t>((w0 * r0[x] + w1 * r1[x] + w2 * r2[x] + kHalf) >> kDown);
    }
  }
}

template <size_t N>
void YuvScaler::Scale(Job<N>& job, const Grid& grid) {
  for (size_t p = 0; p < N; ++p) {
    std::fill(have88_[p].begin(), have88_[p].end(), false);
    for (int i = 0; i < 256; ++i) {
      job.lut8[p][i] = static_cast<uint8_t>(((*job.lut[p])[i] + 128) >> 8);
    }
  }
  std::array<std::vector<const uint8_t*>, N> made;
  for (auto& m : made) m.assign(machine::kScreenHeight, nullptr);
  for (size_t y = 0; y < grid.down.size(); ++y) {
    std::array<uint8_t*, N> to;
    for (size_t p = 0; p < N; ++p) {
      to[p] = job.out[p].data + static_cast<ptrdiff_t>(y) * job.out[p].linesize;
    }
    const Tap& t = grid.down[y];
    if (t.count != 1) {
      BlendRow(job, grid, t, to);
    } else if (made[0][t.first] != nullptr) {
      // The rest of a block's rows (five of every six at 1600x1200).
      for (size_t p = 0; p < N; ++p) std::memcpy(to[p], made[p][t.first], grid.width);
    } else {
      PureRow(job, grid, t.first, to);
      for (size_t p = 0; p < N; ++p) made[p][t.first] = to[p];
    }
  }
}

void YuvScaler::Convert(const machine::Picture& picture, const std::array<Plane, 3>& planes) {
  YuvLuts luts = BuildLuts(picture.dac);
  Job<1> luma{picture.frame, {&luts.y}, {}, {planes[0]}};
  Scale(luma, luma_);
  // Both chroma planes in one pass: they share every tap.
  Job<2> chroma{picture.frame, {&luts.cb, &luts.cr}, {}, {planes[1], planes[2]}};
  Scale(chroma, chroma_);
}

}  // namespace host
