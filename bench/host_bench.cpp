// What the window costs per picture, against a bare copy of the frame
// buffer: the palette conversion of a latched picture, its upload as a
// texture (the GPU's way; the GPU's own work is not the CPU's), and the
// sharp-bilinear scale into the window (the CPU's way, for hosts without a
// GPU). And the frame trace's CRC of each picture, whole and updated from
// the picture before.
//
//   build/release/bench/zunk_bench
//   --benchmark_filter='Bare|Convert|Upload|HostFrame|SharpScale|CpuFrame|TraceCrc'
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "demo/driver.h"
#include "host/picture/picture_converter.h"
#include "host/picture/scaler.h"
#include "host/program/picture_crc.h"
#include "host/program/trace_writer.h"
#include "machine/board.h"

namespace {

// A frame buffer and DAC of the show's kind: mostly background, a few
// hundred lit pixels and bands, every palette entry different.
struct Latched {
  std::vector<uint8_t> frame = std::vector<uint8_t>(64000, 0);
  std::array<uint8_t, 768> dac{};
  Latched() {
    std::mt19937 random(1);
    for (int i = 0; i < 3000; ++i) frame[random() % 64000] = static_cast<uint8_t>(random());
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(random() % 64);
  }
  machine::Picture picture() const { return {frame.data(), dac.data()}; }
};

void BM_BareCopy64000(benchmark::State& state) {
  std::vector<uint8_t> from(64000, 1), to(64000);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareCopy64000);

void BM_ConvertPicture(benchmark::State& state) {
  Latched latched;
  auto out = std::make_unique<host::RgbPicture>();
  for (auto _ : state) {
    host::ConvertPicture(latched.picture(), *out);
    benchmark::DoNotOptimize(out->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertPicture);

// SDL's software renderer needs no display and stands for the CPU's half of
// an upload: one copy of the picture into memory the renderer owns.
class Uploader {
 public:
  Uploader()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_XRGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        texture_(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   320, 200)) {}
  ~Uploader() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  bool ok() const { return texture_ != nullptr; }
  void Upload(const host::RgbPicture& p) {
    SDL_UpdateTexture(texture_, nullptr, p.data(), 320 * 4);
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
};

void BM_UploadTexture(benchmark::State& state) {
  Uploader uploader;
  if (!uploader.ok()) return state.SkipWithError(SDL_GetError());
  auto picture = std::make_unique<host::RgbPicture>();
  for (auto _ : state) uploader.Upload(*picture);
}
BENCHMARK(BM_UploadTexture);

// The whole per-picture cost on the GPU's way: conversion on the show's
// thread, upload on the main thread.
void BM_HostFrame(benchmark::State& state) {
  Latched latched;
  Uploader uploader;
  if (!uploader.ok()) return state.SkipWithError(SDL_GetError());
  auto picture = std::make_unique<host::RgbPicture>();
  for (auto _ : state) {
    host::ConvertPicture(latched.picture(), *picture);
    uploader.Upload(*picture);
  }
}
BENCHMARK(BM_HostFrame);

// The CPU's way at a window's size: arguments are the output's width and
// height, the picture letterboxed in it. Every row new, as after a palette
// change.
void BM_SharpScaleWhole(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Latched latched;
  auto picture = std::make_unique<host::IndexedPicture>();
  std::copy_n(latched.frame.begin(), 64000, picture->frame.begin());
  picture->dac = latched.dac;
  host::SharpScaler scaler;
  scaler.Configure(host::PictureRect(w, h));
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    scaler.Invalidate();
    scaler.Scale(*picture, out.data(), w);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SharpScaleWhole)->Args({960, 720})->Args({1280, 960})->Args({1920, 1080});

// Runs of consecutive pictures of the show itself (seed 1), from Scene 1,
// Scene 3 and the trails of Scene 4, as the window receives them.
class ShowPictures : public machine::Monitor {
 public:
  static const ShowPictures& Get() {
    static ShowPictures pictures;
    return pictures;
  }
  void Retrace(uint64_t k, machine::Tick, const machine::Picture& p) override {
    for (uint64_t first : {300u, 3100u, 4400u}) {
      if (k >= first && k < first + kRun) {
        host::IndexedPicture& kept = pictures.emplace_back();
        std::copy_n(p.frame, 64000, kept.frame.begin());
        std::copy_n(p.dac, 768, kept.dac.begin());
        changes.push_back(host::PictureChanges::All());
        if (k == first) continue;
        // From the picture before, as the mailbox tells the window.
        const host::IndexedPicture& before = pictures[pictures.size() - 2];
        host::PictureChanges& c = changes.back();
        c.dac = kept.dac != before.dac;
        for (int y = 0; y < 200; ++y) {
          c.rows[y] = !std::equal(kept.frame.begin() + y * 320, kept.frame.begin() + y * 320 + 320,
                                  before.frame.begin() + y * 320);
        }
      }
    }
  }
  static constexpr uint64_t kRun = 60;
  std::vector<host::IndexedPicture> pictures;
  std::vector<host::PictureChanges> changes;  // each from the one before; all for a run's first

 private:
  ShowPictures() {
    machine::Config config;
    config.seed = 1;
    machine::Boot(config);
    machine::Attach(this);
    demo::RunProgram();
    machine::Detach(this);
  }
};

// The CPU's way for the show's own pictures, one after the other: all the
// main thread does for a picture before handing it to the window system;
// `told`: told which rows changed, as the window's pictures come; `cold`:
// with the caches emptied between pictures (not timed), as the window's 14 ms
// of sleep and the X server's own copying leave them: this is the figure the
// window pays.
void ScaleTheShow(benchmark::State& state, bool told, bool cold = false) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const ShowPictures& show = ShowPictures::Get();
  host::SharpScaler scaler;
  scaler.Configure(host::PictureRect(w, h));
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  // Larger than any last-level cache of today's desktops.
  std::vector<uint8_t> evict(cold ? size_t{64} << 20 : 0);
  size_t i = 0;
  for (auto _ : state) {
    if (told) {
      scaler.Scale(show.pictures[i], show.changes[i], out.data(), w);
    } else {
      scaler.Scale(show.pictures[i], out.data(), w);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    i = (i + 1) % show.pictures.size();
    if (cold) {
      state.PauseTiming();
      std::memset(evict.data(), static_cast<int>(i), evict.size());
      benchmark::DoNotOptimize(evict.data());
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
  }
}

void BM_CpuFrame(benchmark::State& state) {
  ScaleTheShow(state, false);
}
BENCHMARK(BM_CpuFrame)->Args({960, 720})->Args({1280, 960})->Args({1920, 1080});

void BM_CpuFrameTold(benchmark::State& state) {
  ScaleTheShow(state, true);
}
BENCHMARK(BM_CpuFrameTold)->Args({960, 720})->Args({1920, 1080});

void BM_CpuFrameCold(benchmark::State& state) {
  ScaleTheShow(state, true, true);
}
BENCHMARK(BM_CpuFrameCold)->Args({960, 720})->Args({640, 480})->Iterations(540);

}  // namespace

// The trace's sum of the show's pictures, one after the other: zlib's crc32
// over all 64,000 bytes, and the same sum updated from the picture before
// over the bytes that changed (a run's first picture changes them all).
void BM_TraceCrcWhole(benchmark::State& state) {
  const ShowPictures& show = ShowPictures::Get();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::FrameCrc(show.pictures[i].view()));
    i = (i + 1) % show.pictures.size();
  }
}
BENCHMARK(BM_TraceCrcWhole);

void BM_TraceCrcUpdated(benchmark::State& state) {
  const ShowPictures& show = ShowPictures::Get();
  host::PictureCrc crc;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc.Of(show.pictures[i].view()));
    i = (i + 1) % show.pictures.size();
  }
}
BENCHMARK(BM_TraceCrcUpdated);
