// A compact tracker listing for writing songs as readable text.
//
// A listing is a run of whitespace-separated cells, one per row:
//   .        nothing on this row
//   A-2      a note (C-1..B-3, sharps as C#2) on the voice's sample
//   k        a one-letter hit from the voice's kit (drums: sample and note)
//   037  a note or hit with an effect, written as in a tracker: command digit, parameter
//   :A02     an effect alone
//   =        the effect of the row above again, with no note (keeps arpeggio, vibrato or a
//            slide running)
//   |        a bar line; ignored
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modgen/mod_writer.h"

namespace modgen {

struct Hit {
  uint8_t sample;
  std::string note;
};

// What a listing's notes play.
struct Voice {
  uint8_t sample = 0;
  std::map<char, Hit> kit;
};

// A voice that plays notes on one sample.
inline Voice Notes(uint8_t sample) {
  Voice voice;
  voice.sample = sample;
  return voice;
}

using Track = std::vector<Cell>;

// Throws std::invalid_argument naming the cell it cannot read.
Track Play(const Voice& voice, std::string_view listing);
// Rows of nothing.
Track Rest(int rows);
Track operator+(Track a, const Track& b);

// One pattern from four tracks of exactly 64 rows each, channel 1 first.
Pattern MakePattern(const Track& ch1, const Track& ch2, const Track& ch3, const Track& ch4);

}  // namespace modgen
