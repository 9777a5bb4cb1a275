// The 31-instrument MOD layout, the only one the player reads:
//
//   0     song name, 20 bytes
//   20    31 sample headers of 30 bytes: name (22), length in words (big
//         endian), finetune, volume, loop start and loop length in words
//   950   song length, 951 restart position, 952 order table (128 entries)
//   1080  four-byte tag (not tested)
//   1084  patterns of 1024 bytes (64 rows x 4 channels x 4 bytes), as many
//         as the highest entry of the whole order table + 1
//   then  the sample data, 2 x length bytes per sample, in sample order
//
// A file is a module when it holds at least the bytes this layout gives it;
// bytes after those are not part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace music {

inline constexpr size_t kHeaderSize = 1084;
inline constexpr size_t kPatternSize = 1024;
inline constexpr int kSampleCount = 31;
// 256 patterns and 31 samples of 65,535 words: the largest module there is.
inline constexpr size_t kMaxModuleSize = kHeaderSize + 256 * kPatternSize + kSampleCount * 131070;

// The length the layout gives a module whose first kHeaderSize bytes are
// `header`: 1084 + 1024 x patterns + the sample lengths. Never more than
// kMaxModuleSize.
size_t ModuleSize(std::span<const uint8_t, kHeaderSize> header);

// The module `module` (exactly ModuleSize bytes) laid out so that a mixer
// library can read it in only one way: as the four-channel, 31-instrument
// module the layout describes.
//  - song and sample names blanked, tag "M.K.": no other format's or
//    tracker's signature survives;
//  - restart position 0: the song restarts at its first position;
//  - song length 0 plays as 1 position and above 128 as 128; volumes above
//    64 play as 64 and finetunes use their low nibble, as the era's players
//    read them;
//  - a sample of one word is the format's empty sample: its two bytes are
//    dropped and its length made 0, so the samples after it stay aligned;
//  - sample data that begins with "ADPCM" has its first byte lowered by one,
//    so it is not taken for packed data;
//  - with `ignore_volume_slides`, volume slides (effect A) are removed.
std::vector<uint8_t> NormalizeModule(std::span<const uint8_t> module, bool ignore_volume_slides);

}  // namespace music
