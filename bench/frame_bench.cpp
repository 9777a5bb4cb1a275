// What one frame of the show costs against the bare memory traffic it
// implies, and what the whole show costs on the virtual clock.
//
//   build/release/bench/zunk_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "demo/driver.h"
#include "demo/frame.h"
#include "demo/globals.h"
#include "demo/stars.h"
#include "demo/texts.h"
#include "demo/writer.h"
#include "machine/board.h"
#include "machine/machine.h"
#include "sine/sine.h"

namespace {

void FillAndCopy(std::vector<uint8_t>& back, std::vector<uint8_t>& video) {
  std::memset(back.data(), 0, back.size());
  benchmark::ClobberMemory();
  std::memcpy(video.data(), back.data(), back.size());
  benchmark::DoNotOptimize(video.data());
}

// Seconds per fill-and-copy, timed here so that a frame can be reported
// against it on the same machine in the same run.
double BareSeconds() {
  std::vector<uint8_t> back(64000), video(64000);
  constexpr int kRounds = 20000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) FillAndCopy(back, video);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// A 64,000-byte fill plus a 64,000-byte copy: the floor of any frame.
void BM_BareFillAndCopy(benchmark::State& state) {
  std::vector<uint8_t> back(64000), video(64000);
  for (auto _ : state) FillAndCopy(back, video);
}
BENCHMARK(BM_BareFillAndCopy);

// One composed frame of Scene 1 without the retrace wait: line pair, clear,
// strips, wave band, stars, and the copy into video memory.
void BM_Scene1Frame(benchmark::State& state) {
  machine::Config config;
  config.seed = 1;
  machine::Boot(config);
  sine::BuildTables();
  std::vector<uint8_t> screen(64000);
  demo::VScreen = screen.data();
  demo::StarScale = 1;
  demo::InitStars();
  machine::SetVideoMode(machine::kMode13h);
  demo::FrameCount = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    demo::FrameCount = demo::FrameCount % 1824 + 1;
    demo::WriteLinePair(demo::IntroLines, 58, demo::FrameCount);
    demo::ClearFrame();
    if (demo::FrameCount % 500 == 0) demo::StampLogoTiles();
    demo::PlaceTextStrips();
    demo::PlaceWaveStrip(demo::FrameCount);
    demo::DrawStars(demo::TStarMotion::MotionPlain, 8);
    demo::ShowFrame();
  }
  demo::VScreen = nullptr;
  // Frame time as a multiple of the bare fill-and-copy (aim: within 2).
  double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.counters["x_bare"] = per_frame / BareSeconds();
}
BENCHMARK(BM_Scene1Frame);

// The whole show, start-up to exit, on the virtual clock with nothing
// attached: what a test or an export pays for the show itself.
void BM_HeadlessShow(benchmark::State& state) {
  for (auto _ : state) {
    machine::Config config;
    config.seed = 1;
    machine::Boot(config);
    benchmark::DoNotOptimize(demo::RunProgram());
  }
}
BENCHMARK(BM_HeadlessShow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
