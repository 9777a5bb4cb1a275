// Whether two blocks of a picture hold the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

inline constexpr size_t kSameBytesChunk = 64;

// `bytes` a multiple of kSameBytesChunk (a row, a block of the trace's CRC,
// the DAC). A chunk is compared a word at a time without an early exit, so
// that it is a few vector instructions (memcmp is a byte loop in wasm's C
// library); the first chunk that differs ends the compare.
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
  for (size_t at = 0; at < bytes; at += kSameBytesChunk) {
    uint64_t any = 0;
    for (size_t i = at; i < at + kSameBytesChunk; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      any |= x ^ y;
    }
    if (any != 0) return false;
  }
  return true;
}

}  // namespace host
