// The run-time library's services: delay, the random generator, the heap and
// the fatal-error report.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/devices.h"

namespace machine {

using detail::board;

void Delay(uint16_t ms) {
  if (ms == 0) {
    detail::Sync();
    return;
  }
  detail::IdealAdvance(static_cast<Tick>(ms) * kTicksPerMs);
  detail::Advance(static_cast<Tick>(ms) * kTicksPerMs);
}

void Randomize() {
  auto& runtime = board().runtime;
  if (runtime.config.seed) {
    runtime.rand_seed = *runtime.config.seed;
  } else if (runtime.config.time_of_day) {
    runtime.rand_seed = runtime.config.time_of_day();
  } else {
    runtime.rand_seed = static_cast<uint32_t>(std::time(nullptr));
  }
}

uint16_t Random(uint16_t n) {
  auto& seed = board().runtime.rand_seed;
  seed = static_cast<uint32_t>(seed * 134775813u + 1u);  // mod 2^32
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * n) >> 32);
}

uint32_t RandSeed() {
  return board().runtime.rand_seed;
}

void SetRandSeed(uint32_t seed) {
  board().runtime.rand_seed = seed;
}

uint8_t* GetMem(size_t size) {
  auto& config = board().runtime.config;
  if (config.allow_allocation && !config.allow_allocation(size)) RunError(203);
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (block == nullptr) RunError(203);
  return block;
}

void FreeMem(uint8_t* block) {
  std::free(block);
}

void RunError(uint8_t code) {
  char report[64];
  // The run-time's own wording; the address is that of the failing call in
  // the original's code segment, meaningless here.
  std::snprintf(report, sizeof report, "Runtime error %u at 0000:0000.", code);
  throw Halt{code, report};
}

const uint8_t* RomFontGlyph(uint8_t code) {
  extern const uint8_t kRomFont[kRomFontCodes * 8];
  return &kRomFont[(code & 0x7F) * 8];
}

}  // namespace machine
