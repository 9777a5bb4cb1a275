// The whole show, headless on the virtual clock: frames per scene, the
// frames with logo tiles, the number of retraces the timeline implies, the
// keyboard mask, repeatability, and the fatal allocation path.
#include <gtest/gtest.h>

#include <vector>

#include "demo/driver.h"
#include "demo/globals.h"
#include "gfx/gfx.h"
#include "host/program/trace_writer.h"
#include "machine/board.h"
#include "machine/machine.h"

namespace {

using machine::Tick;

struct Present {
  Tick t;
  int32_t frame_count;
  uint16_t fade_delay;
};

class ShowRecorder : public machine::Monitor {
 public:
  void ModeSet(uint8_t mode, Tick) override { modes.push_back(mode); }
  void Retrace(uint64_t k, Tick t, const machine::Picture& p) override {
    EXPECT_EQ(k, retraces.size());
    retraces.push_back({host::FrameCrc(p), host::DacCrc(p)});
    last_tick = t;
    keys_reach_program.push_back(machine::PressKey(0x39));
  }
  void VideoWrite(Tick t, size_t offset, size_t count) override {
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(count, 64000u);
    presents.push_back({t, demo::FrameCount, gfx::FadeDelay});
  }
  std::vector<uint8_t> modes;
  std::vector<std::pair<uint32_t, uint32_t>> retraces;
  std::vector<bool> keys_reach_program;
  std::vector<Present> presents;
  Tick last_tick = 0;
};

ShowRecorder RunShow(uint32_t seed) {
  machine::Config config;
  config.seed = seed;
  machine::Boot(config);
  ShowRecorder recorder;
  machine::Attach(&recorder);
  EXPECT_EQ(demo::RunProgram(), 0);
  machine::Detach(&recorder);
  return recorder;
}

// The design's timing, modelled on its own terms: 3DAh reads of 25 ticks,
// the two-loop retrace wait, millisecond delays.
class TimelineModel {
 public:
  void WaitRetrace() {
    bool v;
    do v = Read();
    while (v);
    do v = Read();
    while (!v);
  }
  void Delay(int ms) { t_ += Tick(ms) * 25175; }
  void Fade(int delay_ms) {  // FadeTo or FadeToPalette: the read-back, then 64 steps
    WaitRetrace();
    for (int s = 0; s < 64; ++s) {
      WaitRetrace();
      Delay(delay_ms);
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) WaitRetrace();
  }
  // Retraces begun by now: 329,600 + 359,200 k <= t.
  uint64_t RetracesSoFar() const { return t_ < 329600 ? 0 : (t_ - 329600) / 359200 + 1; }
  Tick now() const { return t_; }

 private:
  bool Read() {
    Tick f = t_ % 359200;
    t_ += 25;
    return f >= 329600 && f < 331200;
  }
  Tick t_ = 0;
};

class Timeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { show = new ShowRecorder(RunShow(20261222)); }
  static void TearDownTestSuite() { delete show; }
  static ShowRecorder* show;
};
ShowRecorder* Timeline::show = nullptr;

TEST_F(Timeline, SwitchesToMode13hOnceAndBackToTextAtTheEnd) {
  EXPECT_EQ(show->modes, (std::vector<uint8_t>{0x13, 0x03}));
}

TEST_F(Timeline, FramesOfEveryScene) {
  // The FrameCount of every presented picture, as the timeline gives it.
  std::vector<int32_t> expected;
  for (int f = 1; f <= 1825; ++f) expected.push_back(f);  // Scene 1
  for (int s = 8; s >= 0; --s) expected.push_back(1825);  // star brake
  for (int f = 1; f <= 1697; ++f) expected.push_back(f);  // Scene 2
  for (int f = 1; f <= 801; ++f) expected.push_back(f);   // Scene 3
  for (int f = 0; f <= 255; ++f) expected.push_back(f);   // Scene 4
  size_t scenes = expected.size();
  for (int i = 0; i < 1 + 127; ++i) expected.push_back(255);  // finale picture, title frames
  ASSERT_EQ(show->presents.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(show->presents[i].frame_count, expected[i]) << "present " << i;
  }
  // Scene frames present right after the retrace begins; the finale picture
  // (FadeDelay 10 from then on) is shown once without waiting.
  auto at_retrace_start = [](Tick t) { return t % 359200 == 329600 + 25; };
  for (size_t i = 0; i < scenes; ++i) {
    ASSERT_TRUE(at_retrace_start(show->presents[i].t)) << i;
    ASSERT_EQ(show->presents[i].fade_delay, 0) << i;
  }
  for (size_t i = scenes; i < expected.size(); ++i) EXPECT_EQ(show->presents[i].fade_delay, 10);
  for (size_t i = scenes + 1; i < expected.size(); ++i)
    EXPECT_TRUE(at_retrace_start(show->presents[i].t));
}

TEST_F(Timeline, RetraceCountIsWhatTheTimelineImplies) {
  TimelineModel m;
  m.Frames(1825 + 9);
  m.Fade(0);  // to white
  m.Fade(0);  // to Scene 2
  m.Frames(1697);
  m.Fade(0);
  m.Fade(0);  // to Scene 3
  m.Frames(801 + 256);
  m.Fade(0);   // finale: to white
  m.Fade(10);  // the title picture emerges
  for (int k = 255; k >= 0; --k) {
    if (k < 127) m.WaitRetrace();
    m.Delay(10);
  }
  m.Fade(50);  // to black
  EXPECT_EQ(show->retraces.size(), m.RetracesSoFar());
  EXPECT_EQ(show->retraces.size(), demo::kShowRetraces);
  EXPECT_EQ(show->last_tick, 329600 + 359200 * (m.RetracesSoFar() - 1));
}

TEST_F(Timeline, NoKeyReachesTheProgramWhileTheShowRuns) {
  // Keys are shut out from just after the music starts (before retrace 0)
  // until the final fade to black, whose 64 x 50 ms span over 200 retraces.
  const auto& keys = show->keys_reach_program;
  size_t last_masked = 0;
  while (last_masked + 1 < keys.size() && !keys[last_masked + 1]) ++last_masked;
  EXPECT_FALSE(keys[0]);
  EXPECT_GT(last_masked, 5000u);
  EXPECT_GT(keys.size() - last_masked, 200u);
  for (size_t i = last_masked + 1; i < keys.size(); ++i) EXPECT_TRUE(keys[i]);
}

TEST_F(Timeline, SameSeedGivesTheSamePictures) {
  ShowRecorder again = RunShow(20261222);
  EXPECT_EQ(again.retraces, show->retraces);
}

TEST(Startup, RefusedBackBufferEndsWithError203BeforeTheModeChanges) {
  machine::Config config;
  config.allow_allocation = [](size_t) { return false; };
  machine::Boot(config);
  ShowRecorder recorder;
  machine::Attach(&recorder);
  try {
    demo::RunProgram();
    FAIL() << "the program ran on";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, 203);
    EXPECT_FALSE(halt.message.empty());
  }
  EXPECT_TRUE(recorder.modes.empty());
  EXPECT_EQ(machine::VideoMode(), machine::kModeText);
}

}  // namespace
