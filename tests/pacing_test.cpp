// The two real-time clocks: the ideal tick they keep beside the host's, and
// retraces taken from the host display's refreshes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
