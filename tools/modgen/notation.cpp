/*
 * Turns listing text into Cells and assembles them into patterns. Play reads one
 * whitespace-separated cell at a time, passing notes to ParseNote and effects to ParseEffect, and
 * appends one row for each cell except a bar line. Rest and operator+ pad and join the resulting
 * tracks until each has 64 rows, which MakePattern demands before it interleaves four of them.
 * Malformed input throws, quoting the cell.
 */
#include "tools/modgen/notation.h"

#include <stdexcept>

namespace modgen {

namespace {

[[noreturn]] void Fail(std::string_view cell, const char* why) {
  throw std::invalid_argument("listing cell \"" + std::string(cell) + "\": " + why);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint16_t ParseNote(std::string_view note, std::string_view cell) {
  // A letter's index is its semitone: C 0, E 4, F 5, B 11. The spaces stand for the sharps, so a
  // space in the note must be refused separately.
  static constexpr std::string_view kLetters = "C D EF G A B";
  const size_t letter = note.size() == 3 ? kLetters.find(note[0]) : std::string_view::npos;
  if (letter == std::string_view::npos || note[0] == ' ') Fail(cell, "not a note");
  int semitone = int(letter);
  if (note[1] == '#' && note[0] != 'E' && note[0] != 'B') {
    ++semitone;
  } else if (note[1] != '-') {
    Fail(cell, "not a note");
  }
  if (semitone > 11 || note[2] < '1' || note[2] > '3') Fail(cell, "note outside C-1..B-3");
  return NotePeriod(note[2] - '0', semitone);
}

// Only upper-case hex is accepted: "C20" becomes effect 12, parameter 2 * 16 + 0 = 32.
void ParseEffect(std::string_view effect, std::string_view cell, Cell& out) {
  if (effect.size() != 3) Fail(cell, "effect is not three hex digits");
  const int command = HexDigit(effect[0]), high = HexDigit(effect[1]), low = HexDigit(effect[2]);
  if (command < 0 || high < 0 || low < 0) Fail(cell, "effect is not three hex digits");
  out.effect = uint8_t(command);
  out.param = uint8_t(high * 16 + low);
}

}  // namespace

Track Play(const Voice& voice, std::string_view listing) {
  Track track;
  size_t pos = 0;
  while (true) {
    pos = listing.find_first_not_of(" \t\n", pos);
    if (pos == std::string_view::npos) break;
    const size_t end = std::min(listing.find_first_of(" \t\n", pos), listing.size());
    const std::string_view cell = listing.substr(pos, end - pos);
    pos = end;
    if (cell == "|") continue;

    Cell out;
    // The repeat stores a full copy, so several in a row chain: "A-1:037 = =" gives three rows of
    // 037 with a note on the first only. It looks back only within this listing, and 000 counts as
    // no effect.
    if (cell == "=") {
      if (track.empty() || (track.back().effect == 0 && track.back().param == 0)) {
        Fail(cell, "no effect above to repeat");
      }
      out.effect = track.back().effect;
      out.param = track.back().param;
      track.push_back(out);
      continue;
    }
    const size_t colon = cell.find(':');
    const std::string_view what = cell.substr(0, colon);
    if (colon != std::string_view::npos) ParseEffect(cell.substr(colon + 1), cell, out);
    // A single character is looked up as a kit hit, so it can't be a note. For ":F06" this part is
    // empty and the row gets the effect alone.
    if (what.size() == 1 && what != ".") {
      const auto hit = voice.kit.find(what[0]);
      if (hit == voice.kit.end()) Fail(cell, "no such hit in the kit");
      out.sample = hit->second.sample;
      // The kit's own note is parsed, but an error quotes the listing's cell.
      out.period = ParseNote(hit->second.note, cell);
    } else if (!what.empty() && what != ".") {
      if (voice.sample == 0) Fail(cell, "voice has no sample for notes");
      out.sample = voice.sample;
      out.period = ParseNote(what, cell);
    }
    track.push_back(out);
  }
  return track;
}

Track Rest(int rows) {
  return Track(size_t(rows));
}

Track operator+(Track a, const Track& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Pattern MakePattern(const Track& ch1, const Track& ch2, const Track& ch3, const Track& ch4) {
  const std::array<const Track*, kChannels> tracks = {&ch1, &ch2, &ch3, &ch4};
  Pattern pattern{};
  for (int ch = 0; ch < kChannels; ++ch) {
    const Track& track = *tracks[size_t(ch)];
    // The copy below indexes 64 rows unchecked, so a short or long track must stop here.
    if (track.size() != size_t(kRows)) {
      throw std::invalid_argument("channel " + std::to_string(ch + 1) + " has " +
                                  std::to_string(track.size()) + " rows, not 64");
    }
    for (int row = 0; row < kRows; ++row) pattern[size_t(row)][size_t(ch)] = track[size_t(row)];
  }
  return pattern;
}

}  // namespace modgen
