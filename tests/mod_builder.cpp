/*
 * Builds a playable module in memory and moves whole files between disk and byte vectors.
 * BuildModule derives the size of a zeroed header and pattern area from the highest order entry,
 * fills it at the offsets shared through mod_builder.h, and then appends sample 1's data and the
 * trailing bytes, because sample data has to follow the last pattern. PutWord stores the layout's
 * 16-bit fields high byte first.
 */
#include "mod_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

constexpr size_t kSampleBytes = 256;
// ProTracker periods of C-2, E-2, G-2, C-3: a different note per pattern.
constexpr uint16_t kPeriods[] = {428, 339, 285, 214};

void PutWord(std::vector<uint8_t>& m, size_t at, uint16_t value) {
  m[at] = static_cast<uint8_t>(value >> 8);
  m[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

std::vector<uint8_t> BuildModule(const TestModule& shape) {
  // The order list must not be empty, since its largest entry is read here; {0, 1, 2} gives 3
  // patterns and 4,156 bytes before the sample data.
  size_t patterns = *std::max_element(shape.orders.begin(), shape.orders.end()) + 1u;
  std::vector<uint8_t> m(1084 + 1024 * patterns, 0);
  std::copy_n("test module", 11, m.begin());
  // Sample 1: 256 bytes, volume 64, looped over all of it.
  std::copy_n("square", 6, m.begin() + 20);
  PutWord(m, SampleFieldAt(0, 22), kSampleBytes / 2);
  m[SampleFieldAt(0, 25)] = 64;
  PutWord(m, SampleFieldAt(0, 26), 0);
  PutWord(m, SampleFieldAt(0, 28), kSampleBytes / 2);
  // A loop length of one word is how the layout says that a sample has no loop.
  for (int s = 1; s < 31; ++s) PutWord(m, SampleFieldAt(s, 28), 1);
  m[kSongLengthAt] = static_cast<uint8_t>(shape.orders.size());
  m[kRestartAt] = shape.restart;
  std::copy(shape.orders.begin(), shape.orders.end(), m.begin() + kOrdersAt);
  std::copy_n(shape.tag.begin(), 4, m.begin() + kTagAt);
  for (size_t p = 0; p < patterns; ++p) {
    uint16_t period = kPeriods[p % 4];
    for (size_t channel = 0; channel < 4; ++channel) {
      size_t cell = 1084 + 1024 * p + 4 * channel;  // row 0
      m[cell] = static_cast<uint8_t>(period >> 8);  // sample 1: high nibble 0
      m[cell + 1] = static_cast<uint8_t>(period & 0xFF);
      // The high nibble is the low half of the sample number, the low nibble the effect: channel 1
      // gets 0x1F.
      m[cell + 2] = 0x10 | (channel == 0 ? 0x0F : 0x00);  // sample 1; speed on channel 1
      m[cell + 3] = channel == 0 ? shape.speed : 0;
    }
  }
  // Sample bytes are signed: +96 for the first half, -96 for the second.
  for (size_t i = 0; i < kSampleBytes; ++i) m.push_back(i < kSampleBytes / 2 ? 0x60 : 0xA0);
  m.insert(m.end(), shape.trailing, 0x55);
  return m;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testing_support
