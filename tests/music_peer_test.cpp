// Our music path against a player that shares no code with it: the module
// mixed by the program's headless renderer and by Debian's xmp (libxmp) at
// the same rate must swell and fall together. Their loudness envelopes, the
// RMS of 100 ms windows over the first 30 seconds, are compared by their
// correlation: tempo, pattern order, loops, volume commands and samples all
// show in it, while the two mixers' filters and levels do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "host/sound/music_host.h"
#include "host/sound/virtual_audio.h"
#include "machine/board.h"
#include "mod_builder.h"
#include "music/player.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRate = 11025;
constexpr uint32_t kSeconds = 30;

class Capture : public host::AudioSink {
 public:
  std::vector<int16_t> samples;
  void Begin(uint32_t, uint64_t) override {}
  void Write(const int16_t* stereo, size_t frames) override {
    samples.insert(samples.end(), stereo, stereo + 2 * frames);
  }
  void End() override {}
};

std::vector<int16_t> OurMix(const fs::path& module) {
  machine::Boot({});
  machine::SetVideoMode(machine::kMode13h);
  Capture sink;
  host::MusicHost backend(nullptr, std::make_unique<host::VirtualAudio>(&sink), std::nullopt);
  music::UseBackend(&backend);
  music::PlayerSetup();
  music::MixRate = kRate;
  music::PlayModule(module.string());
  EXPECT_EQ(music::PlayStatus, 0);
  machine::Delay(kSeconds * 1000);
  music::StopModule();
  music::UseBackend(nullptr);
  return sink.samples;
}

// The samples of a 16-bit PCM WAV file.
std::vector<int16_t> WavSamples(const fs::path& path) {
  auto bytes = testing_support::ReadFile(path.string());
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  ADD_FAILURE() << "no data chunk in " << path;
  return {};
}

std::vector<double> Envelope(const std::vector<int16_t>& stereo) {
  std::vector<double> rms;
  for (uint32_t w = 0; w < kSeconds * 10; ++w) {
    size_t begin = size_t{w} * kRate / 10, end = size_t{w + 1} * kRate / 10;
    double sum = 0;
    for (size_t f = begin; f < end && 2 * f + 1 < stereo.size(); ++f) {
      double mono = (stereo[2 * f] + stereo[2 * f + 1]) / 2.0;
      sum += mono * mono;
    }
    rms.push_back(std::sqrt(sum / double(end - begin)));
  }
  return rms;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
  double mb = std::accumulate(b.begin(), b.end(), 0.0) / double(b.size());
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

// The xmp command as the shell finds it.
fs::path Xmp() {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (size_t at = 0, end; at <= path.size(); at = end + 1) {
    end = std::min(path.find(':', at), path.size());
    fs::path candidate = fs::path(path.substr(at, end - at)) / "xmp";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  ADD_FAILURE() << "xmp (Debian package xmp) is not installed";
  return "xmp";
}

// Both mixes of `module` at the same rate, compared by their envelopes.
double CorrelationWithLibxmp(const fs::path& module) {
  testing_support::TempDir dir;
  fs::path wav = dir.path() / "xmp.wav";
  auto xmp = testing_support::RunProgram({Xmp().string(), "--norc", "--nocmd", "-q", "-l", "-f",
                                          std::to_string(kRate), "-t", std::to_string(kSeconds + 1),
                                          "-o", wav.string(), module.string()});
  EXPECT_EQ(xmp.exit_code, 0) << xmp.err;
  auto theirs = WavSamples(wav);
  auto ours = OurMix(module);
  EXPECT_GE(theirs.size(), 2u * kRate * kSeconds);
  EXPECT_EQ(ours.size(), 2u * kRate * kSeconds);
  double r = Correlation(Envelope(ours), Envelope(theirs));
  testing::Test::RecordProperty("correlation_" + module.stem().string(), std::to_string(r));
  return r;
}

TEST(PeerPlayer, LoudnessFollowsLibxmpOverTheFirst30Seconds) {
  for (const char* file : {"/assets/zunk.mod", "/tests/data/mods/cv_boss.mod"}) {
    SCOPED_TRACE(file);
    EXPECT_GT(CorrelationWithLibxmp(ZUNK_SOURCE_DIR + std::string(file)), 0.9);
  }
}

}  // namespace
