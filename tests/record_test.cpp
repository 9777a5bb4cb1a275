// The parts of --record that need no encoder run: the command line's file
// and size, the picture conversion, the progress bar and the sound's place
// on the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <vector>

#include "host/picture/picture_converter.h"
#include "host/recorder/record_media.h"
#include "host/recorder/record_progress.h"
#include "host/recorder/record_request.h"
#include "host/recorder/record_scaler.h"
#include "host/recorder/record_sound.h"
#include "program_runner.h"

namespace {

using host::ParseRecordRequest;
using host::RecordKind;
using host::RecordRequest;

// --- the request -------------------------------------------------------------

TEST(RecordRequest, EndingChoosesTheKindAndSize) {
  struct Case {
    const char* path;
    std::optional<std::string> size;
    RecordKind kind;
    int width, height;
  };
  const Case cases[] = {
      {"show.mkv", std::nullopt, RecordKind::kMaster, 320, 200},
      {"dir/Show.MKV", std::nullopt, RecordKind::kMaster, 320, 200},
      {"show.mp4", std::nullopt, RecordKind::kSharing, 1600, 1200},
      {"show.mp4", "1280x960", RecordKind::kSharing, 1280, 960},
      {"show.mp4", "320X240", RecordKind::kSharing, 320, 240},
      {"show.mp4", "6400x4800", RecordKind::kSharing, 6400, 4800},
      {"music.wav", std::nullopt, RecordKind::kMusic, 320, 200},
  };
  for (const auto& c : cases) {
    auto parsed = ParseRecordRequest(c.path, c.size);
    ASSERT_TRUE(std::holds_alternative<RecordRequest>(parsed)) << c.path;
    const auto& r = std::get<RecordRequest>(parsed);
    EXPECT_EQ(r.kind, c.kind) << c.path;
    EXPECT_EQ(r.width, c.width) << c.path;
    EXPECT_EQ(r.height, c.height) << c.path;
    EXPECT_EQ(r.path, c.path);
  }
}

TEST(RecordRequest, RefusalsNameTheirCause) {
  struct Case {
    const char* path;
    std::optional<std::string> size;
    const char* says;
  };
  const Case cases[] = {
      {"show.avi", std::nullopt, ".mkv"},
      {"show", std::nullopt, ".mp4"},
      {"", std::nullopt, "empty"},
      {"show.mp4", "1600x1000", "4:3"},
      {"show.mp4", "256x192", "smallest"},
      {"show.mp4", "8000x6000", "larger"},
      {"show.mp4", "324x243", "odd"},
      {"show.mp4", "1600", "WxH"},
      {"show.mp4", "-1600x-1200", "WxH"},
      {"show.mp4", "1600x1200x", "WxH"},
      {"show.mp4", "99999999999x3", "larger"},
      {"show.mkv", "1600x1200", ".mp4 only"},
      {"show.wav", "1600x1200", ".mp4 only"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseRecordRequest(c.path, c.size);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed))
        << c.path << " " << c.size.value_or("");
    const auto& message = std::get<std::string>(parsed);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

// --- the picture ---------------------------------------------------------------

struct Ycc {
  double y, cb, cr;
};

// BT.709, limited range, from the 6-bit DAC through the 6-to-8-bit rule.
Ycc Bt709(const uint8_t* dac_entry) {
  auto level = [](uint8_t v) { return ((v << 2) | (v >> 4)) / 255.0; };
  double r = level(dac_entry[0]), g = level(dac_entry[1]), b = level(dac_entry[2]);
  double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return {16 + 219 * luma, 128 + 224 * (b - luma) / 1.8556, 128 + 224 * (r - luma) / 1.5748};
}

// A picture whose every pixel differs from its neighbours, in colours whose
// channels all differ, so that a swapped axis, channel or plane shows.
struct Fixture {
  Fixture() : frame(64000), dac(768) {
    for (int i = 0; i < 256; ++i) {
      dac[i * 3] = static_cast<uint8_t>(i % 64);
      dac[i * 3 + 1] = static_cast<uint8_t>((i * 7 + 20) % 64);
      dac[i * 3 + 2] = static_cast<uint8_t>((i * 13 + 41) % 64);
    }
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) frame[y * 320 + x] = static_cast<uint8_t>((x * 3 + y * 17) ^ y);
  }
  machine::Picture picture() const { return {frame.data(), dac.data()}; }
  const uint8_t* entry(int x, int y) const { return dac.data() + frame[y * 320 + x] * 3; }
  std::vector<uint8_t> frame, dac;
};

struct Yuv420 {
  Yuv420(int w, int h)
      : w(w), h(h), y(static_cast<size_t>(w) * h), u(y.size() / 4), v(y.size() / 4) {}
  std::array<host::Plane, 3> planes() {
    return {{{y.data(), w}, {u.data(), w / 2}, {v.data(), w / 2}}};
  }
  int w, h;
  std::vector<uint8_t> y, u, v;
};

TEST(YuvScaler, At1600x1200EveryPixelIsAnExactBlockInBt709) {
  Fixture fixture;
  Yuv420 out(1600, 1200);
  host::YuvScaler(1600, 1200).Convert(fixture.picture(), out.planes());
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      double want = Bt709(fixture.entry(x / 5, y / 6)).y;
      ASSERT_NEAR(out.y[y * 1600 + x], want, 0.51) << x << "," << y;
    }
  }
  // A chroma sample covers 2x2 luma samples: inside one VGA pixel it is that
  // pixel's; where a 5-wide block ends inside it, the mean of the two.
  for (int cy = 0; cy < 600; ++cy) {
    for (int cx = 0; cx < 800; ++cx) {
      int sy = cy / 3, left = (2 * cx) / 5, right = (2 * cx + 1) / 5;
      Ycc a = Bt709(fixture.entry(left, sy)), b = Bt709(fixture.entry(right, sy));
      ASSERT_NEAR(out.u[cy * 800 + cx], (a.cb + b.cb) / 2, 0.51) << cx << "," << cy;
      ASSERT_NEAR(out.v[cy * 800 + cx], (a.cr + b.cr) / 2, 0.51) << cx << "," << cy;
    }
  }
}

// At a size that is no multiple, every VGA row and column still weighs the
// same in the picture: none is doubled or dropped, as nearest-neighbour
// scaling would do. A single white line, moved over every row (column),
// must always add the same amount of light.
TEST(YuvScaler, AtOtherSizesNoRowOrColumnWeighsMore) {
  for (auto [w, h] : {std::pair{480, 360}, std::pair{1024, 768}}) {
    host::YuvScaler scaler(w, h);
    Yuv420 out(w, h);
    std::vector<uint8_t> frame(64000), dac(768, 0);
    dac[3] = dac[4] = dac[5] = 63;  // colour 1 white, colour 0 black
    auto light = [&](std::span<const uint8_t> plane) {
      double sum = 0;
      for (uint8_t v : plane) sum += v - 16;
      return sum;
    };
    for (int row = 0; row < 200; ++row) {
      std::fill(frame.begin(), frame.end(), 0);
      std::fill_n(frame.begin() + row * 320, 320, 1);
      scaler.Convert({frame.data(), dac.data()}, out.planes());
      // Rounding may cost each of the two edge rows up to half a level a sample.
      ASSERT_NEAR(light(out.y), 219.0 * w * h / 200, w) << w << "x" << h << " row " << row;
    }
    for (int col = 0; col < 320; ++col) {
      std::fill(frame.begin(), frame.end(), 0);
      for (int y = 0; y < 200; ++y) frame[y * 320 + col] = 1;
      scaler.Convert({frame.data(), dac.data()}, out.planes());
      ASSERT_NEAR(light(out.y), 219.0 * w * h / 320, h) << w << "x" << h << " col " << col;
    }
    // And a flat colour stays flat: the shares of every sample add up to one.
    std::fill(frame.begin(), frame.end(), 1);
    scaler.Convert({frame.data(), dac.data()}, out.planes());
    for (uint8_t v : out.y) ASSERT_EQ(v, 235);
    for (uint8_t v : out.u) ASSERT_EQ(v, 128);
  }
}

TEST(PictureConverter, RowsAStrideApartAsTheEncoderTakesThem) {
  Fixture fixture;
  std::vector<uint32_t> rgb(330 * 200);
  host::ConvertPicture(fixture.picture(), rgb.data(), 330);
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 3) {
      const uint8_t* e = fixture.entry(x, y);
      uint32_t want = 0;
      for (int c = 0; c < 3; ++c) want = want << 8 | ((e[c] << 2) | (e[c] >> 4));
      ASSERT_EQ(rgb[y * 330 + x], want) << x << "," << y;
    }
  }
}

// --- the progress bar ----------------------------------------------------------

struct Captured {
  Captured() : file(tmpfile()) {}
  ~Captured() { std::fclose(file); }
  std::string text() {
    std::fflush(file);
    std::rewind(file);
    std::string s;
    for (int c; (c = std::fgetc(file)) != EOF;) s += static_cast<char>(c);
    return s;
  }
  FILE* file;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ProgressBar, RedrawsAFewTimesASecondWithinTheWidthAndWipesItself) {
  Captured out;
  double now = 100.0;
  {
    host::ProgressBar bar(out.file, true, 60, "zunk: recording show.mp4", 1000,
                          [&] { return now; });
    for (uint64_t done = 1; done <= 1000; ++done) {
      now += 0.002;  // 2 s in all
      bar.Update(done);
    }
    std::string drawn = out.text();
    EXPECT_GE(Count(drawn, "\r\033[K"), 7u);
    EXPECT_LE(Count(drawn, "\r\033[K"), 9u);
    std::string last = drawn.substr(drawn.rfind("\r\033[K") + 4);
    EXPECT_LE(last.size(), 59u) << last;
    EXPECT_NE(last.find("/1000 frames"), std::string::npos) << last;
    EXPECT_NE(last.find("elapsed"), std::string::npos) << last;
    EXPECT_NE(last.find("left"), std::string::npos) << last;
    EXPECT_EQ(last.find('\n'), std::string::npos);
  }
  std::string all = out.text();
  EXPECT_TRUE(all.ends_with("\r\033[K")) << "wiped at the end";
}

TEST(ProgressBar, EstimatesTheTimeLeftFromThePaceSoFar) {
  Captured out;
  double now = 0.0;
  host::ProgressBar bar(out.file, true, 200, "rec", 400, [&] { return now; });
  now = 90.0;
  bar.Update(100);  // a quarter in 1:30: 4:30 to go
  std::string line = out.text();
  EXPECT_NE(line.find("[##########..............................]"), std::string::npos) << line;
  EXPECT_NE(line.find("100/400 frames  1:30 elapsed  4:30 left"), std::string::npos) << line;
}

// --- the sound on the clock ----------------------------------------------------

constexpr uint64_t kTicksPerSecond = 25'175'000;

// The samples of a 16-bit stereo WAV file, left channel.
std::vector<int16_t> WavLeft(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string all(bytes.begin(), bytes.end());
  size_t data = all.find("data");
  EXPECT_NE(data, std::string::npos);
  std::vector<int16_t> left;
  for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4) {
    left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                        static_cast<uint8_t>(bytes[at + 1]) << 8));
  }
  return left;
}

// The left channel of any sound file, decoded by FFmpeg's own tool.
std::vector<int16_t> DecodedLeft(const std::filesystem::path& path) {
  auto r = testing_support::RunProgram(
      {"/usr/bin/env", "ffmpeg", "-v", "error", "-i", path.string(), "-f", "s16le", "-"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<int16_t> left(r.out.size() / 4);
  for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], r.out.data() + 4 * i, 2);
  return left;
}

// A run whose music, if any, starts at grid frame `first_frame` (of
// 11,025 Hz) and is a half-scale tone of 100 ms from `delay` frames later;
// the show reaches its retraces every 1/70 s from the mode set to tick
// `end`, and the music may begin only after it has reached `begin_after`.
struct ToneRun {
  RecordKind kind = RecordKind::kMusic;
  bool music = true;
  uint64_t first_frame = 11025;
  size_t delay = 2205;
  uint64_t begin_after = 0;
  uint64_t end = 3 * kTicksPerSecond;

  std::vector<int16_t> Left() const {
    testing_support::TempDir dir;
    bool wav = kind == RecordKind::kMusic;
    auto path = dir.path() / (wav ? "tone.wav" : "tone.mkv");
    {
      host::MediaFile file(path.string(), wav ? "wav" : "matroska", "tone");
      host::SoundTrack sound(file, kind);
      file.Begin("");
      uint64_t t = 329'600;
      for (; t <= begin_after; t += 359'200) sound.Reach(t);
      if (music) {
        sound.MusicBegin(11025, first_frame);
        std::vector<int16_t> block(2 * (delay + 1102), 0);
        for (size_t i = delay; i < delay + 1102; ++i) {
          block[2 * i] = block[2 * i + 1] = ((i / 25) % 2) ? 16000 : -16000;
        }
        sound.MusicWrite(block.data(), block.size() / 2);
        sound.MusicEnd();
      }
      for (; t <= end; t += 359'200) sound.Reach(t);
      sound.Finish(end);
      file.End();
    }
    return wav ? WavLeft(path) : DecodedLeft(path);
  }
};

bool Loud(int16_t s) {
  return std::abs(s) > 1000;
}

// The tone sounds from `at` to `at` + 0.1 s (within 1 ms), and nothing else
// does but the resampler's ringing near its edges.
void ExpectToneAt(const std::vector<int16_t>& left, double at) {
  auto first = std::find_if(left.begin(), left.end(), Loud) - left.begin();
  auto last = left.rend() - std::find_if(left.rbegin(), left.rend(), Loud);
  EXPECT_NEAR(first, at * 48000, 48);
  EXPECT_NEAR(last, (at + 0.1) * 48000, 48);
  for (size_t i = last + 96; i < left.size(); ++i) ASSERT_LE(std::abs(left[i]), 8) << i;
  for (int64_t i = 0; i < first - 96; ++i) ASSERT_LE(std::abs(left[i]), 8) << i;
}

TEST(SoundTrack, MusicAloneBeginsWithTheMusicAndLastsToTheEnd) {
  // The music starts at 1 s, its tone at 1.2 s. Ends a quarter of the
  // encoder's 4,096-sample frame apart fall differently on its frames.
  for (uint64_t extra : {0, 1024, 2048, 3072}) {
    ToneRun run;
    run.end = 3 * kTicksPerSecond + extra * kTicksPerSecond / 48000;
    std::vector<int16_t> left = run.Left();
    EXPECT_NEAR(static_cast<double>(left.size()),
                48000.0 * static_cast<double>(run.end - kTicksPerSecond) / kTicksPerSecond, 0.5)
        << extra;
    ExpectToneAt(left, 0.2);
  }
}

TEST(SoundTrack, InTheVideoFilesTimeStartsAtTheModeSet) {
  ToneRun run;
  run.kind = RecordKind::kMaster;
  std::vector<int16_t> left = run.Left();
  EXPECT_EQ(left.size(), 3u * 48000);
  ExpectToneAt(left, 1.2);
  // Music that begins only after silence has gone out with the first half
  // second of pictures still sounds at its own tick.
  run.begin_after = kTicksPerSecond / 2;
  left = run.Left();
  EXPECT_EQ(left.size(), 3u * 48000);
  ExpectToneAt(left, 1.2);
}

TEST(SoundTrack, WithoutMusicSilenceAsLongAsTheShow) {
  for (RecordKind kind : {RecordKind::kMusic, RecordKind::kMaster}) {
    ToneRun run;
    run.kind = kind;
    run.music = false;
    run.end = 2 * kTicksPerSecond;
    std::vector<int16_t> left = run.Left();
    EXPECT_EQ(left.size(), 96000u);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int16_t s) { return s == 0; }));
  }
}

}  // namespace
