/*
 * Builds the trace as one growing string, in the order of the calls. Retrace sums the frame and
 * the DAC separately through Crc32, whose tables are built on first use.
 */
#include "host/web/page_trace.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace host::web {
namespace {

// The page has no zlib: its CRC-32, eight bytes a step (slicing by 8, as
// zlib does), since a trace sums 64,768 bytes a retrace.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

CrcTables BuildTables() {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    // t[k][n] carries byte n on through k zero bytes, so a byte with k more after it in its block
    // of eight is looked up in t[k].
    for (size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
  }
  return t;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const CrcTables t = BuildTables();
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // The running CRC is folded into the first four bytes, joined low byte first whatever the
    // host's order.
    uint32_t lo =
        c ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t{data[i + 3]} << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][data[i + 4]] ^ t[2][data[i + 5]] ^ t[1][data[i + 6]] ^ t[0][data[i + 7]];
  }
  // The bytes left over go singly: 20 bytes make two steps of eight and four here.
  for (; i < size; ++i) c = t[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PageTrace::Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) {
  // The longest line is 20 + 1 + 20 + 1 + 8 + 1 + 8 + 1 = 60 characters, so it fits with its null.
  char line[64];
  int n =
      std::snprintf(line, sizeof line, "%" PRIu64 " %" PRIu64 " %08" PRIx32 " %08" PRIx32 "\n", k,
                    t, Crc32(picture.frame, machine::kVideoMemorySize), Crc32(picture.dac, 768));
  text_.append(line, static_cast<size_t>(n));
}

void PageTrace::Remark(machine::Tick t, std::string_view text) {
  text_ += "# " + std::to_string(t) + " ";
  text_ += text;
  text_ += '\n';
}

}  // namespace host::web
