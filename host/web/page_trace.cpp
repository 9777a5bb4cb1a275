#include "host/web/page_trace.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace host::web {
namespace {

// The page has no zlib: the table of its CRC-32, built once.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PageTrace::Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) {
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
