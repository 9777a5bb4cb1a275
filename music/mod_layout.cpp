/*
 * Computes a module's length from its header and builds the copy that the mixer gets.
 * NormalizeModule copies header and patterns, edits them in place through the helpers and appends
 * the sample data last. Sample lengths are read from the untouched input, so edits to the image
 * cannot shift the walk through the samples. The input must hold all the bytes ModuleSize gives,
 * since the copying relies on that.
 */
#include "music/mod_layout.h"

#include <algorithm>
#include <cstring>

namespace music {
namespace {

constexpr size_t kSongNameSize = 20;
constexpr size_t kSampleHeaders = 20;
constexpr size_t kSampleHeaderSize = 30;
constexpr size_t kSampleNameSize = 22;
constexpr size_t kLengthField = 22;
constexpr size_t kFinetuneField = 24;
constexpr size_t kVolumeField = 25;
constexpr size_t kSongLength = 950;
constexpr size_t kRestart = 951;
constexpr size_t kOrders = 952;
constexpr size_t kOrderEntries = 128;
constexpr size_t kTag = 1080;
constexpr size_t kCellSize = 4;
constexpr uint8_t kMaxVolume = 64;
constexpr uint8_t kMaxSongLength = 128;
constexpr uint8_t kVolumeSlide = 0xA;

size_t SampleHeader(int sample) {
  return kSampleHeaders + kSampleHeaderSize * static_cast<size_t>(sample);
}

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The header counts words, so the result is even and at most 131,070.
size_t SampleBytes(std::span<const uint8_t> header, int sample) {
  return 2 * static_cast<size_t>(Word(header, SampleHeader(sample) + kLengthField));
}

// Looks at all 128 entries, including those past the song length, because the file stores patterns
// for them too. A highest entry of 5 means 6 patterns.
size_t PatternCount(std::span<const uint8_t> header) {
  auto orders = header.subspan(kOrders, kOrderEntries);
  return static_cast<size_t>(*std::max_element(orders.begin(), orders.end())) + 1;
}

void BlankNames(std::vector<uint8_t>& image) {
  std::fill_n(image.begin(), kSongNameSize, uint8_t{0});
  for (int s = 0; s < kSampleCount; ++s) {
    std::fill_n(image.begin() + static_cast<ptrdiff_t>(SampleHeader(s)), kSampleNameSize,
                uint8_t{0});
  }
}

void MendSongFields(std::vector<uint8_t>& image) {
  image[kSongLength] = std::clamp<uint8_t>(image[kSongLength], 1, kMaxSongLength);
  image[kRestart] = 0;
  std::memcpy(&image[kTag], "M.K.", 4);
}

void MendSampleHeaders(std::vector<uint8_t>& image) {
  for (int s = 0; s < kSampleCount; ++s) {
    size_t at = SampleHeader(s);
    image[at + kFinetuneField] &= 0x0F;
    image[at + kVolumeField] = std::min(image[at + kVolumeField], kMaxVolume);
  }
}

void RemoveVolumeSlides(std::span<uint8_t> patterns) {
  for (size_t cell = 0; cell + kCellSize <= patterns.size(); cell += kCellSize) {
    // The effect number is the low nibble of the third byte, the parameter the fourth byte. The
    // high nibble belongs to the sample number and is kept: 1A 04 becomes 10 00, a cell without
    // effect.
    if ((patterns[cell + 2] & 0x0F) == kVolumeSlide) {
      patterns[cell + 2] &= 0xF0;
      patterns[cell + 3] = 0;
    }
  }
}

// Copies the sample data after the header and patterns, leaving out the two
// bytes of every one-word sample (whose length becomes 0).
void CopySamples(std::span<const uint8_t> module, size_t data_start, std::vector<uint8_t>& image) {
  size_t from = data_start;
  for (int s = 0; s < kSampleCount; ++s) {
    size_t bytes = SampleBytes(module, s);
    if (bytes == 2) {
      image[SampleHeader(s) + kLengthField] = 0;
      image[SampleHeader(s) + kLengthField + 1] = 0;
    } else if (bytes > 0) {
      size_t first = image.size();
      image.insert(image.end(), module.begin() + static_cast<ptrdiff_t>(from),
                   module.begin() + static_cast<ptrdiff_t>(from + bytes));
      // Lengths are even, so the shortest sample compared has 6 bytes. 'A' (41h) becomes '@'
      // (40h), one step in one sample value.
      if (bytes >= 5 && std::memcmp(&image[first], "ADPCM", 5) == 0) --image[first];
    }
    // Moves on by the input's length even when the sample was dropped; otherwise the next one
    // would start two bytes early.
    from += bytes;
  }
}

}  // namespace

size_t ModuleSize(std::span<const uint8_t, kHeaderSize> header) {
  size_t size = kHeaderSize + kPatternSize * PatternCount(header);
  for (int s = 0; s < kSampleCount; ++s) size += SampleBytes(header, s);
  return size;
}

std::vector<uint8_t> NormalizeModule(std::span<const uint8_t> module, bool ignore_volume_slides) {
  size_t data_start = kHeaderSize + kPatternSize * PatternCount(module);
  std::vector<uint8_t> image(module.begin(), module.begin() + static_cast<ptrdiff_t>(data_start));
  // The image never outgrows the input, so appending the samples needs no further allocation.
  image.reserve(module.size());
  BlankNames(image);
  MendSongFields(image);
  MendSampleHeaders(image);
  // Must come before CopySamples: until then everything after the header is pattern data, and
  // later the subspan would take in sample bytes as cells.
  if (ignore_volume_slides) RemoveVolumeSlides(std::span(image).subspan(kHeaderSize));
  CopySamples(module, data_start, image);
  return image;
}

}  // namespace music
