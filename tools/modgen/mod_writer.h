// Writes four-channel, 31-instrument ProTracker modules ("M.K." layout).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

inline constexpr int kChannels = 4;
inline constexpr int kRows = 64;
inline constexpr int kMaxSamples = 31;

// Amiga period of a note at finetune 0. Octave 1..3 (the C-1..B-3 range ProTracker offers),
// semitone 0 (C) to 11 (B). Throws std::out_of_range outside that range.
uint16_t NotePeriod(int octave, int semitone);

struct Cell {
  uint8_t sample = 0;   // 1..31; 0 leaves the channel's sample as it is
  uint16_t period = 0;  // 0: no note
  uint8_t effect = 0;   // 0x0..0xF
  uint8_t param = 0;
};

using Row = std::array<Cell, kChannels>;
using Pattern = std::array<Row, kRows>;

struct Sample {
  std::string name;          // up to 22 characters
  std::vector<int8_t> data;  // even length, at most 131070 bytes
  uint8_t finetune = 0;      // 0..15
  uint8_t volume = 64;       // 0..64
  // In bytes, both even. A loop length of 0 plays the sample once.
  size_t loop_start = 0;
  size_t loop_length = 0;
};

struct Module {
  std::string title;            // up to 20 characters
  std::vector<Sample> samples;  // slots 1..n; the remaining slots up to 31 are written empty
  std::vector<Pattern> patterns;
  std::vector<uint8_t> orders;  // 1..128 positions; every pattern must be reachable by number
  uint8_t restart = 0;
  std::array<char, 4> tag = {'M', '.', 'K', '.'};
};

// The module as file bytes: 1084-byte header, one 1024-byte block per pattern up to the
// highest order entry, then the sample data. Throws std::invalid_argument for anything
// the layout cannot hold, rather than writing a file a player would misread.
std::vector<uint8_t> WriteMod(const Module& module);

}  // namespace modgen
