// What turning one VGA picture into an encoder's frame costs: the palette
// lookup straight into yuv420p planes with the area upscale, against
// libswscale doing the same from RGB, and the RGB words of the master.
//
//   build/release/bench/zunk_convert_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "host/picture/picture_converter.h"
#include "host/recorder/record_scaler.h"

namespace {

// A busy picture: every pixel its own draw, every DAC entry a colour.
struct BusyPicture {
  BusyPicture() : frame(64000), dac(768) {
    std::mt19937 rng(1);
    for (auto& p : frame) p = static_cast<uint8_t>(rng());
    for (auto& c : dac) c = static_cast<uint8_t>(rng() % 64);
  }
  machine::Picture picture() const { return {frame.data(), dac.data()}; }
  std::vector<uint8_t> frame, dac;
};

struct Yuv420 {
  Yuv420(int w, int h)
      : y(static_cast<size_t>(w) * h),
        u(static_cast<size_t>(w / 2) * (h / 2)),
        v(u.size()),
        planes{{{y.data(), w}, {u.data(), w / 2}, {v.data(), w / 2}}} {}
  std::vector<uint8_t> y, u, v;
  std::array<host::Plane, 3> planes;
};

void BM_YuvScaler(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  BusyPicture busy;
  host::YuvScaler scaler(w, h);
  Yuv420 out(w, h);
  for (auto _ : state) {
    scaler.Convert(busy.picture(), out.planes);
    benchmark::DoNotOptimize(out.y.data());
  }
}
BENCHMARK(BM_YuvScaler)->Arg(1600)->Arg(1280)->Arg(640)->Arg(480)->Unit(benchmark::kMicrosecond);

// The same job for libswscale: the picture through the palette into RGB,
// then a nearest-neighbour scale with conversion to yuv420p.
void BM_Swscale(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  BusyPicture busy;
  std::vector<uint32_t> rgb(64000);
  Yuv420 out(w, h);
  SwsContext* sws = sws_getContext(320, 200, AV_PIX_FMT_0RGB32, w, h, AV_PIX_FMT_YUV420P, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  uint8_t* dst[4] = {out.y.data(), out.u.data(), out.v.data(), nullptr};
  int dst_stride[4] = {w, w / 2, w / 2, 0};
  for (auto _ : state) {
    host::ConvertPicture(busy.picture(), rgb.data(), 320);
    const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(rgb.data()), nullptr, nullptr,
                             nullptr};
    int src_stride[4] = {320 * 4, 0, 0, 0};
    sws_scale(sws, src, src_stride, 0, 200, dst, dst_stride);
    benchmark::DoNotOptimize(out.y.data());
  }
  sws_freeContext(sws);
}
BENCHMARK(BM_Swscale)->Arg(1600)->Arg(1280)->Unit(benchmark::kMicrosecond);

void BM_PictureToRgb32(benchmark::State& state) {
  BusyPicture busy;
  std::vector<uint32_t> rgb(64000);
  for (auto _ : state) {
    host::ConvertPicture(busy.picture(), rgb.data(), 320);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_PictureToRgb32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
