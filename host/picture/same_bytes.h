// Whether two blocks of a picture hold the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

// A word at a time and without an early exit, so that it vectorises: memcmp
// is a byte loop in wasm's C library. `bytes` is a multiple of 8, known at
// compile time where the caller can make it so.
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
  uint64_t any = 0;
  for (size_t i = 0; i < bytes; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    any |= x ^ y;
  }
  return any == 0;
}

}  // namespace host
