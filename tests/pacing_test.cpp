// The two real-time clocks: the VGA's schedule kept against a host clock that
// wakes late and stalls, the ideal tick beside the host's, and retraces taken
// from the host display's refreshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "gfx/gfx.h"
#include "machine/board.h"
#include "machine/machine.h"

namespace {

using machine::ClockKind;
using machine::Tick;
using namespace std::chrono_literals;

struct Latched {
  uint64_t k;
  Tick t;
  Tick due;
  uint8_t red0;
};

class Recorder : public machine::Monitor {
 public:
  void Retrace(uint64_t k, Tick t, const machine::Picture& p) override {
    latched.push_back({k, t, p.due, p.dac[0]});
  }
  std::vector<Latched> latched;
};

void Boot(ClockKind kind) {
  machine::Config config;
  config.clock = kind;
  machine::Boot(config);
}

// Stands in for a display refreshing every `period` on a thread of its own.
class FakeDisplay {
 public:
  explicit FakeDisplay(std::chrono::microseconds period)
      : thread_([this, period] {
          while (!stop_) {
            std::this_thread::sleep_for(period);
            machine::HostRefresh();
            ++refreshes_;
          }
        }) {}
  ~FakeDisplay() { Stop(); }
  // Stops refreshing; returns how many refreshes there were.
  int Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return refreshes_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> refreshes_{0};
  std::thread thread_;
};

// Retrace waits, delays that end inside a frame and across one, single
// status reads and a wait begun inside a retrace.
void Routine() {
  gfx::SetMCGA();
  gfx::WaitRetrace();
  machine::Delay(3);
  machine::PortIn(machine::kInputStatus1);
  gfx::WaitRetrace();
  gfx::WaitRetrace();
  machine::Delay(0);
  machine::Delay(20);
  machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, 0);  // into a retrace
  gfx::WaitRetrace();
}

// A host clock driven by hand: every sleep ends `slack` after its deadline,
// as a busy host's timer wakes late, and Stall moves time on as a host that
// holds the show's thread up would.
class FakeHostClock : public machine::HostClock {
 public:
  explicit FakeHostClock(std::chrono::microseconds slack) : slack_(slack) {}
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint deadline) override {
    ++sleeps;
    if (deadline > now_) now_ = deadline + slack_;
  }
  void Wake() override {}
  void Stall(std::chrono::milliseconds d) { now_ += d; }
  Tick TicksSince(TimePoint origin) const {
    return static_cast<Tick>(std::chrono::nanoseconds(now_ - origin).count()) *
           machine::kTicksPerMs / 1'000'000;
  }
  int sleeps = 0;

 private:
  TimePoint now_ = TimePoint{} + 1h;
  std::chrono::microseconds slack_;
};

// What a retrace showed, and when.
struct Shown {
  uint64_t k;
  Tick t, due;
  uint64_t picture_hash;  // of the frame buffer and the DAC
};

class PictureLog : public machine::Monitor {
 public:
  void Retrace(uint64_t k, Tick t, const machine::Picture& p) override {
    uint64_t h = 14695981039346656037u;  // FNV-1a
    auto mix = [&h](const uint8_t* bytes, size_t n) {
      for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211u;
    };
    mix(p.frame, machine::kVideoMemorySize);
    mix(p.dac, 768);
    shown.push_back({k, t, p.due, h});
    if (on_retrace) on_retrace(k);
  }
  std::vector<Shown> shown;
  std::function<void(uint64_t k)> on_retrace;
};

// Frames as the show makes them: a palette write, a retrace wait, a copy to
// video memory; every 8th frame also a few short delays, as the fades make.
void Frames(int count) {
  std::vector<uint8_t> screen(machine::kVideoMemorySize);
  gfx::SetMCGA();
  for (int f = 0; f < count; ++f) {
    gfx::SetColor(1, static_cast<uint8_t>(f % 64), 0, 0);
    gfx::WaitRetrace();
    screen[static_cast<size_t>(f) * 97 % screen.size()] = static_cast<uint8_t>(f);
    machine::MoveToVideo(screen.data(), 0, screen.size());
    if (f % 8 == 0) {
      for (int d = 0; d < 3; ++d) machine::Delay(4);
    }
  }
  gfx::SetText();
}

struct VirtualRun {
  std::vector<Shown> shown;
  Tick ideal_end;  // the show's tick at its end
};

VirtualRun VirtualFrames(int count) {
  Boot(ClockKind::kVirtual);
  PictureLog log;
  machine::Attach(&log);
  Frames(count);
  return {log.shown, machine::IdealNow()};
}

void ExpectSamePictures(const std::vector<Shown>& real, const std::vector<Shown>& ideal) {
  ASSERT_EQ(real.size(), ideal.size());
  for (size_t i = 0; i < real.size(); ++i) {
    EXPECT_EQ(real[i].k, ideal[i].k);
    EXPECT_EQ(real[i].due, ideal[i].t) << "retrace " << i;
    EXPECT_EQ(real[i].picture_hash, ideal[i].picture_hash) << "retrace " << i;
    EXPECT_GE(real[i].t, real[i].due) << "retrace " << i;
  }
}

// The machine on the real clock, its host time `host`'s.
void BootOnTheRealClock(FakeHostClock& host) {
  machine::Config config;
  config.clock = ClockKind::kReal;
  config.host_clock = &host;
  machine::Boot(config);
}

TEST(RealClockSchedule, LateWakeUpsDoNotAccumulate) {
  constexpr int kFrames = 300;
  const VirtualRun ideal = VirtualFrames(kFrames);

  FakeHostClock host(2000us);
  BootOnTheRealClock(host);
  PictureLog log;
  machine::Attach(&log);
  const auto start = host.Now();  // the mode set's moment: no time passes but in sleeps
  Frames(kFrames);

  ExpectSamePictures(log.shown, ideal.shown);
  EXPECT_EQ(machine::IdealNow(), ideal.ideal_end);
  const Tick slack = 2 * machine::kTicksPerMs;
  for (const Shown& s : log.shown) {
    EXPECT_LE(s.t - s.due, slack + 1) << "retrace " << s.k << ": lateness has added up";
  }
  // Hundreds of waits, each woken 2 ms late, and the show ends one slack
  // behind its schedule, not hundreds.
  EXPECT_GT(host.sleeps, kFrames);
  EXPECT_GE(host.TicksSince(start), ideal.ideal_end);
  EXPECT_LE(host.TicksSince(start), ideal.ideal_end + slack + 1);
}

TEST(RealClockSchedule, AStallIsCaughtUpWithoutSkippingAndWithoutSleeping) {
  constexpr int kFrames = 60;
  const VirtualRun ideal = VirtualFrames(kFrames);

  FakeHostClock host(100us);
  BootOnTheRealClock(host);
  PictureLog log;
  machine::Attach(&log);
  std::vector<int> sleeps;  // the host's sleeps before each latch
  log.on_retrace = [&](uint64_t k) {
    if (k == 10) host.Stall(100ms);  // seven frames
    sleeps.push_back(host.sleeps);
  };
  Frames(kFrames);

  // Every retrace is latched, in order, with the picture of its own tick.
  ExpectSamePictures(log.shown, ideal.shown);
  EXPECT_EQ(machine::IdealNow(), ideal.ideal_end);
  const Tick stall_end = log.shown[10].t + 100 * machine::kTicksPerMs;
  const Tick slack = machine::kTicksPerMs / 10;
  for (const Shown& s : log.shown) {
    if (s.k <= 10) {
      EXPECT_LE(s.t - s.due, slack + 1) << "retrace " << s.k;
    } else if (s.due < stall_end) {
      // Passed during the stall: latched as soon as the show gets there,
      // without a sleep.
      EXPECT_GE(s.t, stall_end) << "retrace " << s.k;
      EXPECT_LE(s.t, stall_end + slack) << "retrace " << s.k;
    } else {
      EXPECT_LE(s.t - s.due, slack + 1) << "retrace " << s.k << ": not back on schedule";
    }
  }
  // The catch-up sleeps not once until the show is back on schedule.
  auto back = std::find_if(log.shown.begin(), log.shown.end(),
                           [&](const Shown& s) { return s.due >= stall_end; });
  ASSERT_NE(back, log.shown.end());
  const size_t first_back = static_cast<size_t>(back - log.shown.begin());
  ASSERT_GE(first_back, 16u);
  EXPECT_EQ(sleeps[first_back - 1], sleeps[10]);
  EXPECT_GT(sleeps[first_back], sleeps[10]);
}

TEST(IdealTick, RealClocksKeepTheTickTheVirtualClockWouldShow) {
  Boot(ClockKind::kVirtual);
  Routine();
  const Tick expected = machine::Now();
  EXPECT_EQ(machine::IdealNow(), expected);

  Boot(ClockKind::kReal);
  Routine();
  EXPECT_EQ(machine::IdealNow(), expected) << "VGA schedule";

  // Following a display at 100 Hz the show's frames are shorter, but the
  // ideal is still the VGA's.
  Boot(ClockKind::kHostRefresh);
  {
    FakeDisplay display(10ms);
    Routine();
  }
  EXPECT_EQ(machine::IdealNow(), expected) << "host refresh";
}

TEST(RealClock, EachLatchKnowsWhenItsRetraceWasDue) {
  Boot(ClockKind::kReal);
  Recorder recorder;
  machine::Attach(&recorder);
  gfx::SetMCGA();
  for (int i = 0; i < 3; ++i) gfx::WaitRetrace();
  ASSERT_EQ(recorder.latched.size(), 3u);
  for (const auto& l : recorder.latched) {
    EXPECT_EQ(l.due, machine::RetraceTick(l.k));
    EXPECT_GE(l.t, l.due);
  }
}

class HostRefreshClock : public ::testing::Test {
 protected:
  void SetUp() override {
    Boot(ClockKind::kHostRefresh);
    machine::Attach(&recorder);
  }
  Recorder recorder;
};

TEST_F(HostRefreshClock, RetraceWaitEndsAtTheHostsRefreshNotTheVgasSchedule) {
  machine::HostRefresh();  // before the mode set: belongs to no frame
  gfx::SetMCGA();
  auto asked = std::chrono::steady_clock::now();
  std::thread display([] {
    std::this_thread::sleep_for(40ms);  // well past the VGA's retrace 0 at 13.1 ms
    machine::HostRefresh();
  });
  uint8_t status = machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, 0);
  auto waited = std::chrono::steady_clock::now() - asked;
  display.join();
  EXPECT_GE(waited, 40ms);
  EXPECT_EQ(status & machine::kVRetraceBit, machine::kVRetraceBit);
  ASSERT_EQ(recorder.latched.size(), 1u);
  const Latched& l = recorder.latched[0];
  EXPECT_EQ(l.k, 0u);
  EXPECT_GE(l.due, 40 * machine::kTicksPerMs);
  EXPECT_GE(l.t, l.due);
  EXPECT_EQ(machine::RetraceCount(), 1u);
}

TEST_F(HostRefreshClock, DelaysStayMillisecondsAndLatchTheRefreshesOnTheWay) {
  gfx::SetMCGA();
  gfx::SetColor(0, 40, 0, 0);
  auto start = std::chrono::steady_clock::now();
  FakeDisplay display(5ms);
  machine::Delay(60);
  auto took = std::chrono::steady_clock::now() - start;
  const int refreshes = display.Stop();
  EXPECT_GE(took, 60ms);
  EXPECT_LT(took, 1s);
  // One retrace for each refresh during the delay, each with the picture as
  // it stood; the ones after it wait for the show's next access.
  EXPECT_GE(recorder.latched.size(), 1u);
  EXPECT_LE(recorder.latched.size(), static_cast<size_t>(refreshes));
  for (size_t i = 0; i < recorder.latched.size(); ++i) {
    EXPECT_EQ(recorder.latched[i].k, i);
    EXPECT_EQ(recorder.latched[i].red0, 40);
  }
}

TEST_F(HostRefreshClock, RefreshesMissedWhileBusyAreEachLatched) {
  gfx::SetMCGA();
  machine::HostRefresh();
  machine::HostRefresh();
  machine::HostRefresh();
  machine::Delay(0);  // the show's next machine access
  ASSERT_EQ(recorder.latched.size(), 3u);
  EXPECT_LE(recorder.latched[0].due, recorder.latched[2].due);
  for (const auto& l : recorder.latched) EXPECT_GE(l.t, l.due);
}

TEST_F(HostRefreshClock, HaltWakesAWaitForARefreshThatNeverComes) {
  gfx::SetMCGA();
  std::thread closer([] {
    std::this_thread::sleep_for(20ms);
    machine::RequestHalt(130);
  });
  try {
    gfx::WaitRetrace();
    ADD_FAILURE() << "WaitRetrace returned";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, 130);
  }
  closer.join();
}

TEST(OtherClocks, IgnoreHostRefreshes) {
  for (ClockKind kind : {ClockKind::kVirtual, ClockKind::kReal}) {
    Boot(kind);
    Recorder recorder;
    machine::Attach(&recorder);
    gfx::SetMCGA();
    for (int i = 0; i < 5; ++i) machine::HostRefresh();
    gfx::WaitRetrace();
    ASSERT_EQ(recorder.latched.size(), 1u);
    EXPECT_EQ(recorder.latched[0].due, machine::RetraceTick(0));
  }
}

}  // namespace
