// CRC-32 (zlib/IEEE) of a picture's frame buffer and DAC, each summed whole:
// the yardstick for the trace's sums, which are updated from picture to
// picture.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "machine/board.h"

namespace testing_support {

inline uint32_t FrameCrc(const machine::Picture& picture) {
  return static_cast<uint32_t>(crc32(0L, picture.frame, machine::kVideoMemorySize));
}

inline uint32_t DacCrc(const machine::Picture& picture) {
  return static_cast<uint32_t>(crc32(0L, picture.dac, machine::kDacSize));
}

}  // namespace testing_support
