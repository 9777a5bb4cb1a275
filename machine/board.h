// The machine as the host sees it: power-on, the choice of clock, what is
// attached to the VGA output, and the few things the host may do to a running
// show (press a key, pull the plug). The show never includes this header.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace machine {

// What the VGA output carries at one retrace: the frame buffer and the DAC as
// they stood when the retrace began.
struct Picture {
  const uint8_t* frame;  // kVideoMemorySize bytes, one palette index per pixel
  const uint8_t* dac;    // kDacSize bytes, red, green, blue per entry, 6-bit values
  // The tick at which the retrace was due: RetraceTick(k) on the VGA's own
  // schedule, or the host's refresh it followed. The latch stamp minus this
  // is how late the picture was taken (always 0 on the virtual clock).
  Tick due = 0;
};

// Anything attached to the VGA output: a window, a trace file, an encoder.
// All calls come on the show's thread, in time order, and must not call back
// into the machine.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void ModeSet(uint8_t /*mode*/, Tick /*t*/) {}
  // Retrace k began at tick t: on the real clocks the host's clock when the
  // picture was latched, picture.due when it should have been. `picture` is
  // valid only during the call.
  virtual void Retrace(uint64_t k, Tick t, const Picture& picture) = 0;
  // t is the show's tick, as for ModeSet and VideoWrite: on the real clock
  // the one a virtual run gives the same remark.
  virtual void Remark(Tick /*t*/, std::string_view /*text*/) {}
  // The program wrote video memory (a whole picture is offset 0, 64,000).
  virtual void VideoWrite(Tick /*t*/, size_t /*offset*/, size_t /*count*/) {}
};

enum class ClockKind {
  kVirtual,  // advances only as the show reads 3DAh or delays; never sleeps
  // The virtual clock's schedule kept in real time: the show sees the very
  // ticks, status bits and pictures of a virtual run, and every wait also
  // sleeps until the host's clock reaches the tick it ends at (the host time
  // of that tick, never "now plus the wait"), so a late wake-up or the host's
  // own work between waits never adds up. A host that has fallen behind
  // runs on without sleeping until it is back on schedule; the retraces it
  // passed are latched late, each with the picture of its own tick.
  kReal,
  // Real time, but the VGA's refresh is the host display's: a retrace begins
  // whenever the host reports a refresh (HostRefresh), not on the 70 Hz
  // schedule. Delays stay milliseconds from the moment they are called, as
  // the run-time's are the timer's, not the VGA's.
  kHostRefresh,
};

// Where the real clocks take the host's time from, and how the show's thread
// waits for it. The default is the host's monotonic clock and a condition
// variable; a test drives time by hand, and a platform whose show must give
// its thread back to an event loop waits its own way.
class HostClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~HostClock() = default;
  // Monotonic. Called on the show's thread, and by HostRefresh on the
  // host's.
  virtual TimePoint Now() = 0;
  // Returns once Now() has reached `deadline` (TimePoint::max(): never), or
  // earlier after a Wake, or spuriously: the machine checks again. On the
  // show's thread.
  virtual void SleepUntil(TimePoint deadline) = 0;
  // Ends the sleep under way, or the next one, early. Any thread.
  virtual void Wake() = 0;
};

struct Config {
  ClockKind clock = ClockKind::kVirtual;
  // A fixed seed replaces the time of day in Randomize, for repeatable runs.
  std::optional<uint32_t> seed;
  // Where Randomize takes the time of day from when no seed is fixed.
  std::function<uint32_t()> time_of_day;
  // Lets a test refuse the heap: GetMem fails when this returns false.
  std::function<bool(size_t)> allow_allocation;
  // The real clocks' time; null for the host's monotonic clock. Must outlive
  // the run.
  HostClock* host_clock = nullptr;
};

// Power-on: every device to its initial state (video in text mode, DAC and
// video memory 0, interrupt mask as DOS leaves it, no monitor attached).
void Boot(const Config& config);

void Attach(Monitor* monitor);
void Detach(Monitor* monitor);

// The end of the program, thrown through the show: by RunError, and at the
// show's next wait or port access after RequestHalt.
struct Halt {
  int exit_code;
  std::string message;  // the report to print, empty for none
};

// Thread-safe, callable from any thread but not from a signal handler: the
// show stops at its next machine access with Halt{exit_code}; a sleeping
// wait is woken.
void RequestHalt(int exit_code);

// kHostRefresh: the host's display has just begun a refresh, so the
// simulated VGA begins a vertical retrace now (2 lines long, as ever). The
// show latches it at its next machine access; a wait for the retrace is
// woken. Thread-safe; ignored outside mode 13h and on the other clocks.
void HostRefresh();

// Where the virtual clock would stand at this point of the program: Now() on
// the virtual clock and on the real one, which keeps its schedule; following
// the host's refresh, the tick a virtual run would have reached after the
// same delays and port reads. Only reads the clock: callable from a monitor,
// or from any thread once the show has ended.
Tick IdealNow();

// A key from the host keyboard. Returns false when the interrupt controller
// masks IRQ 1 and the key never reaches the program. Thread-safe.
bool PressKey(uint8_t scan_code);

// Every port access of the program, for tests of the port protocol. Called
// on the show's thread; pass nullptr to remove.
struct PortAccess {
  bool out;
  uint16_t port;
  uint8_t value;
};
void ObservePorts(std::function<void(const PortAccess&)> observer);

// Retraces latched since the last mode set to 13h.
uint64_t RetraceCount();
// The current video mode (kModeText at power-on).
uint8_t VideoMode();

}  // namespace machine
