// VGA in mode 13h, as far as the show uses it.
//
//   3C8h  write: DAC write index; the next three writes to 3C9h are red,
//         green, blue of that entry, then the index moves on by one.
//   3C7h  write: DAC read index; the next three reads of 3C9h return red,
//         green, blue of that entry, then the index moves on by one.
//   3C9h  DAC data. Components are 6 bits: a value above 63 keeps its low 6.
//   3DAh  input status 1; bit 3 is set during vertical retrace, lines 412 and
//         413 of the 449-line frame. Computed from the clock, never stored.
//
// Video memory is 64,000 bytes at A000:0000, pixel (x, y) at 320 y + x.
#include <cstring>
#include <stdexcept>

#include "machine/devices.h"

namespace machine {
namespace detail {

void DacWriteIndex(uint8_t value) {
  auto& vga = board().vga;
  vga.write_index = value;
  vga.write_component = 0;
}

void DacReadIndex(uint8_t value) {
  auto& vga = board().vga;
  vga.read_index = value;
  vga.read_component = 0;
}

void DacDataWrite(uint8_t value) {
  auto& vga = board().vga;
  vga.dac[vga.write_index * 3 + vga.write_component] = value & 0x3F;
  if (++vga.write_component == 3) {
    vga.write_component = 0;
    // Wraps from 255 to 0, as the DAC's 8-bit register does.
    vga.write_index = static_cast<uint8_t>(vga.write_index + 1);
  }
}

uint8_t DacDataRead() {
  auto& vga = board().vga;
  uint8_t value = vga.dac[vga.read_index * 3 + vga.read_component];
  if (++vga.read_component == 3) {
    vga.read_component = 0;
    vga.read_index = static_cast<uint8_t>(vga.read_index + 1);
  }
  return value;
}

uint8_t InputStatus1(Tick t) {
  const auto& clock = board().clock;
  if (clock.kind != ClockKind::kHostRefresh) return InRetrace(t) ? kVRetraceBit : 0;
  // Following the host's display the retrace lasts its two lines from the
  // moment of the refresh.
  constexpr Tick kRetraceLength = kRetraceEnd - kRetraceBegin;
  auto begin = clock.refresh_tick;
  return begin && t >= *begin && t - *begin < kRetraceLength ? kVRetraceBit : 0;
}

Tick NextStatusChange(Tick t) {
  Tick frame_start = t - t % kTicksPerFrame;
  Tick f = t - frame_start;
  if (f < kRetraceBegin) return frame_start + kRetraceBegin;
  if (f < kRetraceEnd) return frame_start + kRetraceEnd;
  return frame_start + kTicksPerFrame + kRetraceBegin;
}

// Polling 3DAh: the reads are made at t, t + 25, t + 50, ...; the first one
// at or after the change returns the new value. The clock lands on exactly
// that read (in real time sleeping until its host time). Following the
// host's display, the change to "in retrace" is the host's next refresh,
// whenever it comes.
uint8_t PollInputStatus1(uint8_t mask, uint8_t match) {
  auto& clock = board().clock;
  Sync();
  IdealPoll(mask, match);
  uint8_t value = InputStatus1(clock.now);
  if ((value & mask) != match) {
    Advance(kTicksPerStatusRead);
    return value;
  }
  if ((mask & kVRetraceBit) == 0) {
    throw std::logic_error("polling 3DAh for a bit that never changes");
  }
  if (clock.kind == ClockKind::kHostRefresh) {
    if (value & kVRetraceBit) {
      AdvanceTo(*clock.refresh_tick + (kRetraceEnd - kRetraceBegin));
      return 0;
    }
    AwaitRefresh();
    return kVRetraceBit;
  }
  Tick change = NextStatusChange(clock.now);
  Tick reads = (change - clock.now + kTicksPerStatusRead - 1) / kTicksPerStatusRead;
  Tick read_at = clock.now + reads * kTicksPerStatusRead;
  AdvanceTo(read_at);
  value = InputStatus1(read_at);
  Advance(kTicksPerStatusRead);
  return value;
}

}  // namespace detail

using detail::board;

void SetVideoMode(uint8_t mode) {
  auto& b = board();
  detail::Sync();
  b.vga.mode = mode;
  if (mode == kMode13h) {
    b.vga.vram.fill(0);
    b.vga.dac.fill(0);
    b.vga.write_index = b.vga.read_index = 0;
    b.vga.write_component = b.vga.read_component = 0;
    detail::StartClock();
  } else {
    detail::StopClock();
  }
  for (Monitor* m : b.monitors) m->ModeSet(mode, b.clock.now);
}

void MoveToVideo(const uint8_t* src, size_t offset, size_t count) {
  if (offset > kVideoMemorySize || count > kVideoMemorySize - offset) {
    throw std::out_of_range("MoveToVideo beyond the end of video memory");
  }
  detail::Sync();
  auto& b = board();
  std::memcpy(b.vga.vram.data() + offset, src, count);
  for (Monitor* m : b.monitors) m->VideoWrite(b.clock.now, offset, count);
}

}  // namespace machine
