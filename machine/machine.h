// The PC the show runs on: what stood behind the BIOS, the VGA ports, the
// interrupt controller and the run-time library on the original machine.
//
// This header is the whole contract between the show (demo/, gfx/, sine/,
// music/) and the hardware. The show calls only what is declared here, in the
// order the original called the hardware; it never learns whether the clock
// behind it is the host's or a virtual one.
//
// Time is counted in VGA dot-clock ticks (25,175,000 per second) from the
// moment of the last mode set to 13h. The clock advances only in Delay
// (ms * 25175 ticks) and by 25 ticks per read of port 3DAh; every other call
// takes no time. In real time each of those waits also lasts until the host's
// clock reaches the tick it ends at, so the show keeps that schedule on the
// host; following the host display's refresh, time is the host's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace machine {

using Tick = uint64_t;

// --- VGA timing: mode 13h, 400-line 70 Hz timing --------------------------
inline constexpr Tick kTicksPerSecond = 25'175'000;
inline constexpr Tick kTicksPerMs = kTicksPerSecond / 1000;  // 25175
inline constexpr Tick kTicksPerLine = 800;
inline constexpr Tick kLinesPerFrame = 449;
inline constexpr Tick kTicksPerFrame = kTicksPerLine * kLinesPerFrame;  // 359,200
inline constexpr Tick kRetraceBegin = 412 * kTicksPerLine;              // 329,600
inline constexpr Tick kRetraceEnd = 414 * kTicksPerLine;                // 331,200
inline constexpr Tick kTicksPerStatusRead = 25;                         // one ISA bus read

// Tick at which retrace k begins.
constexpr Tick RetraceTick(uint64_t k) {
  return kRetraceBegin + kTicksPerFrame * k;
}
// Bit 3 of 3DAh at tick t.
constexpr bool InRetrace(Tick t) {
  Tick f = t % kTicksPerFrame;
  return f >= kRetraceBegin && f < kRetraceEnd;
}

// --- I/O ports ---------------------------------------------------------------
inline constexpr uint16_t kPicMask = 0x21;         // 8259 mask register; bit 1 = IRQ 1
inline constexpr uint16_t kDacReadIndex = 0x3C7;   // write: index of the next read
inline constexpr uint16_t kDacWriteIndex = 0x3C8;  // write: index of the next write
inline constexpr uint16_t kDacData = 0x3C9;        // red, green, blue; then index + 1
inline constexpr int kDacEntries = 256;
inline constexpr size_t kDacSize = 3 * kDacEntries;  // bytes: red, green, blue per entry, 0..63
inline constexpr uint16_t kInputStatus1 = 0x3DA;     // bit 3: vertical retrace
inline constexpr uint8_t kVRetraceBit = 0x08;
inline constexpr uint8_t kKeyboardIrqBit = 0x02;

// OUT port, value. Writes to ports the machine does not model are ignored.
void PortOut(uint16_t port, uint8_t value);
// IN port. A read of 3DAh takes 25 ticks. Unmodelled ports read 0xFF.
uint8_t PortIn(uint16_t port);
// Reads `port` repeatedly for as long as (value & mask) == match and returns
// the first value that differs: exactly the loop
//     do v = PortIn(port); while ((v & mask) == match);
// but computed, not spun (and slept through in real time). There is no
// timeout, as there was none on the original.
uint8_t PortInWhile(uint16_t port, uint8_t mask, uint8_t match);

// --- Video BIOS and video memory ----------------------------------------
inline constexpr uint8_t kModeText = 0x03;
inline constexpr uint8_t kMode13h = 0x13;
// Mode 13h's picture: 320x200 pixels, one byte each (a palette index), pixel
// (x, y) at byte kScreenWidth * y + x.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr size_t kVideoMemorySize = size_t{kScreenWidth} * kScreenHeight;  // 64,000

// INT 10h, AH = 0. Mode 13h clears video memory and all 256 DAC entries to 0
// and restarts the dot clock at t = 0; mode 3 ends the picture output.
void SetVideoMode(uint8_t mode);
// Move(src^, Mem[$A000:offset], count). offset + count must not exceed 64,000.
void MoveToVideo(const uint8_t* src, size_t offset, size_t count);

// --- Run-time library ---------------------------------------------------
// Wait ms milliseconds (0 returns at once). In real time the wait ends at
// the host time of the tick it reaches, however late it began.
void Delay(uint16_t ms);
// Seed the generator from the host's time of day (unless the host has fixed
// the seed for a repeatable run).
void Randomize();
// A draw below n (1 <= n <= 65535): RandSeed := RandSeed * 134775813 + 1,
// result := (RandSeed * n) div 2^32.
uint16_t Random(uint16_t n);
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);
// GetMem: a block of `size` bytes from the program's heap, or the run-time's
// report of error 203 (heap overflow) and the end of the program.
uint8_t* GetMem(size_t size);
void FreeMem(uint8_t* block);
// The run-time's fatal error: prints "Runtime error N at ..." and ends the
// program with exit code N. Does not return.
[[noreturn]] void RunError(uint8_t code);

// --- BIOS ROM font at F000:FA6E ------------------------------------------
// 8 bytes per code, byte g is scanline g from the top, bit 7 the leftmost pixel.
inline constexpr int kRomFontCodes = 128;
const uint8_t* RomFontGlyph(uint8_t code);  // code 0..127

// --- Clock, for the parts that time themselves (the music player) --------
Tick Now();

// A remark in the frame trace (a line beginning with '#'), stamped with Now().
void Remark(std::string_view text);

}  // namespace machine
