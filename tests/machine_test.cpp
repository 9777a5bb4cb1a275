// The simulated PC: DAC ports, mode set, the retrace clock and its latch, the
// generator, the interrupt mask, the heap.
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/board.h"

namespace {

using machine::Tick;

// What Recorder keeps of one retrace; the two bytes show whether video memory and the DAC had
// changed by then.
struct Latched {
  uint64_t k;
  Tick t;
  uint8_t pixel0;
  uint8_t dac_red1;
};

// Records every retrace with the first pixel and entry 1's red.
class Recorder : public machine::Monitor {
 public:
  // The bytes are copied, so a later write to the picture cannot change what was recorded. The DAC
  // array has three bytes per entry, which puts entry 1's red at index 3.
  void Retrace(uint64_t k, Tick t, const machine::Picture& p) override {
    latched.push_back({k, t, p.frame[0], p.dac[3]});
  }
  std::vector<Latched> latched;
};

class MachineTest : public ::testing::Test {
 protected:
  // Some tests call this again in a loop as a reset: MoveTo can only go forward, and the mode set
  // puts the clock back at tick 0. The recorder is emptied too, so latch counts start from
  // nothing.
  void SetUp() override {
    machine::Boot({});
    recorder.latched.clear();
    machine::Attach(&recorder);
    machine::SetVideoMode(machine::kMode13h);
  }
  // Moves the virtual clock to tick t (a multiple of 25 reachable by reads
  // and delays).
  void MoveTo(Tick t) {
    // Whole milliseconds go first, then single status reads of 25 ticks. For t = 329,600 from tick
    // 0 that is 13 delays (327,275 ticks) and 93 reads (2,325 ticks).
    Tick now = machine::Now();
    ASSERT_LE(now, t);
    while (t - now >= machine::kTicksPerMs) {
      machine::Delay(1);
      now += machine::kTicksPerMs;
    }
    // A remainder that is no multiple of 25 would make the read loop overshoot t. A failed ASSERT
    // leaves just this helper; the calling test goes on.
    ASSERT_EQ((t - now) % 25, 0u);
    while (now < t) {
      machine::PortIn(machine::kInputStatus1);
      now += 25;
    }
    ASSERT_EQ(machine::Now(), t);
  }
  Recorder recorder;
};

TEST_F(MachineTest, DacTakesRedGreenBlueAndAdvancesItsIndex) {
  // One index write serves six data writes. 64 + 4 comes back as 68 & 63 = 4 and 255 as 63; the
  // read index has to wrap to 0 as well for the last three to match.
  machine::PortOut(machine::kDacWriteIndex, 255);
  const uint8_t written[] = {1, 2, 3, 64 + 4, 255, 6};  // entry 255, then wraps to entry 0
  for (uint8_t v : written) machine::PortOut(machine::kDacData, v);
  machine::PortOut(machine::kDacReadIndex, 255);
  std::vector<uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(machine::PortIn(machine::kDacData));
  // Components keep their low 6 bits, as a VGA DAC does.
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 4, 63, 6}));
}

TEST_F(MachineTest, ModeSetClearsVideoMemoryAndDacAndRestartsTheClock) {
  uint8_t pixel = 7;
  machine::MoveToVideo(&pixel, 0, 1);
  machine::PortOut(machine::kDacWriteIndex, 1);
  machine::PortOut(machine::kDacData, 9);
  // Takes the clock off 0 and lets retraces latch the old pixel and red, which is why the recorder
  // is emptied after the mode set.
  machine::Delay(100);
  machine::SetVideoMode(machine::kMode13h);
  recorder.latched.clear();
  EXPECT_EQ(machine::Now(), 0u);
  // 15 ms are 377,625 ticks, beyond retrace 0 at 329,600 and short of retrace 1 at 688,800.
  machine::Delay(15);  // crosses retrace 0
  ASSERT_FALSE(recorder.latched.empty());
  EXPECT_EQ(recorder.latched.back().pixel0, 0);
  EXPECT_EQ(recorder.latched.back().dac_red1, 0);
  EXPECT_EQ(recorder.latched.back().k, 0u);
}

TEST_F(MachineTest, StatusBitFollowsTheBeamAndEachReadTakes25Ticks) {
  struct Case {
    Tick t;
    bool retrace;
  };
  // A frame is 359,200 ticks, with the bit set from 329,600 up to, not including, 331,200. The bit
  // belongs to the tick at which the read begins: the read at 329,575 ends at 329,600 and still
  // sees it clear.
  const Case cases[] = {{0, false},     {329575, false}, {329600, true},
                        {331175, true}, {331200, false}, {359200 + 329600, true}};
  for (const Case& c : cases) {
    SetUp();
    MoveTo(c.t);
    EXPECT_EQ((machine::PortIn(machine::kInputStatus1) & machine::kVRetraceBit) != 0, c.retrace)
        << "tick " << c.t;
    EXPECT_EQ(machine::Now(), c.t + 25);
  }
}

// The computed poll must land exactly where reading one at a time would.
TEST_F(MachineTest, PollingLandsWhereReadingOneAtATimeDoes) {
  // Most starts lie at or near the edges of the retrace and of the frame, where a computed result
  // would first be off by a read.
  const Tick starts[] = {0,      25,     329550, 329575, 329600, 330000,
                         331175, 331200, 359175, 359200, 700000};
  for (Tick start : starts) {
    for (uint8_t match : {uint8_t{0}, machine::kVRetraceBit}) {
      SetUp();
      MoveTo(start);
      uint8_t v;
      do v = machine::PortIn(machine::kInputStatus1);
      while ((v & machine::kVRetraceBit) == match);
      Tick looped = machine::Now();
      auto latched_by_loop = recorder.latched.size();

      SetUp();
      MoveTo(start);
      uint8_t polled = machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, match);
      EXPECT_EQ(polled, v);
      EXPECT_EQ(machine::Now(), looped) << "start " << start << " match " << int(match);
      EXPECT_EQ(recorder.latched.size(), latched_by_loop);
    }
  }
}

TEST_F(MachineTest, PictureIsLatchedAsTheClockReachesTheRetrace) {
  // Wait for retrace 0 to begin, then write a pixel: retrace 0 shows the old
  // picture, retrace 1 the new one.
  machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, 0);
  EXPECT_EQ(machine::Now(), machine::RetraceTick(0) + 25);
  uint8_t pixel = 42;
  machine::MoveToVideo(&pixel, 0, 1);
  // Leaves retrace 0 first; without this wait the next one would return at once, still inside
  // retrace 0.
  machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, machine::kVRetraceBit);
  machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, 0);
  ASSERT_EQ(recorder.latched.size(), 2u);
  EXPECT_EQ(recorder.latched[0].pixel0, 0);
  EXPECT_EQ(recorder.latched[1].pixel0, 42);
  EXPECT_EQ(recorder.latched[1].t, machine::RetraceTick(1));
}

TEST_F(MachineTest, DelayAdvancesExactlyAndLatchesEveryRetraceOnTheWay) {
  machine::Delay(0);
  EXPECT_EQ(machine::Now(), 0u);
  machine::Delay(50);  // 1,258,750 ticks: retraces 0, 1 and 2 begin on the way
  EXPECT_EQ(machine::Now(), 50 * 25175u);
  ASSERT_EQ(recorder.latched.size(), 3u);
  for (uint64_t k = 0; k < 3; ++k) {
    EXPECT_EQ(recorder.latched[k].k, k);
    EXPECT_EQ(recorder.latched[k].t, machine::RetraceTick(k));
  }
  // A palette write during a delay shows at the first retrace after it.
  machine::PortOut(machine::kDacWriteIndex, 1);
  machine::PortOut(machine::kDacData, 33);
  // Starts at tick 1,258,750 and passes retrace 3 at 1,407,200, the first after the write. Red
  // alone was written and is expected to show without green and blue.
  machine::Delay(50);
  EXPECT_EQ(recorder.latched[3].dac_red1, 33);
}

TEST(Random, FollowsTheLinearCongruentialRule) {
  machine::Boot({});
  machine::SetRandSeed(0xDEADBEEF);
  uint64_t seed = 0xDEADBEEF;
  for (uint16_t n : {1, 2, 256, 32768, 65535, 7}) {
    // The seed advances before the result is taken. The result is the high half of seed * n, which
    // lies in 0..n - 1, so n = 1 gives 0 for any seed.
    seed = (seed * 134775813u + 1u) % (uint64_t{1} << 32);
    EXPECT_EQ(machine::Random(n), (seed * n) >> 32);
    EXPECT_EQ(machine::RandSeed(), seed);
  }
}

TEST(Random, FixedSeedReplacesTheTimeOfDay) {
  machine::Config config;
  config.seed = 1234;
  config.time_of_day = [] { return 99u; };
  machine::Boot(config);
  machine::Randomize();
  EXPECT_EQ(machine::RandSeed(), 1234u);
  config.seed.reset();
  machine::Boot(config);
  machine::Randomize();
  EXPECT_EQ(machine::RandSeed(), 99u);
}

TEST(InterruptController, MaskedKeyboardDropsKeys) {
  machine::Boot({});
  EXPECT_TRUE(machine::PressKey(0x1C));
  uint8_t mask = machine::PortIn(machine::kPicMask);
  machine::PortOut(machine::kPicMask, mask | machine::kKeyboardIrqBit);
  EXPECT_FALSE(machine::PressKey(0x1C));
  machine::PortOut(machine::kPicMask, mask);
  EXPECT_TRUE(machine::PressKey(0x1C));
}

TEST(Heap, RefusedAllocationIsRuntimeError203) {
  machine::Config config;
  config.allow_allocation = [](size_t) { return false; };
  machine::Boot(config);
  try {
    machine::GetMem(64000);
    FAIL() << "GetMem returned";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, 203);
    EXPECT_EQ(halt.message, "Runtime error 203 at 0000:0000.");
  }
}

TEST(HaltRequest, StopsTheShowAtItsNextWait) {
  machine::Boot({});
  machine::SetVideoMode(machine::kMode13h);
  // Stands outside the try block: the request itself returns, and the exception with its exit code
  // is expected from the Delay.
  machine::RequestHalt(143);
  try {
    machine::Delay(10);
    FAIL() << "Delay returned";
  } catch (const machine::Halt& halt) {
    EXPECT_EQ(halt.exit_code, 143);
  }
}

TEST(RealClock, RetraceWaitSleepsUntilTheRetraceAndStampsTheLatch) {
  machine::Config config;
  config.clock = machine::ClockKind::kReal;
  machine::Boot(config);
  Recorder recorder;
  machine::Attach(&recorder);
  machine::SetVideoMode(machine::kMode13h);
  uint8_t v = machine::PortInWhile(machine::kInputStatus1, machine::kVRetraceBit, 0);
  EXPECT_EQ(v & machine::kVRetraceBit, machine::kVRetraceBit);
  // Lower bounds, because a real sleep may end late; the tests on the virtual clock can compare
  // exact ticks.
  EXPECT_GE(machine::Now(), machine::RetraceTick(0));
  ASSERT_EQ(recorder.latched.size(), 1u);
  EXPECT_GE(recorder.latched[0].t, machine::RetraceTick(0));
}

}  // namespace
