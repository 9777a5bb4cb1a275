/*
 * Serialises a Module into the bytes of a MOD file by appending fields in file order to one
 * growing vector, with words stored high byte first. WriteMod checks the song as a whole, then
 * writes headers, order table, tag, patterns and sample data. The Put helpers check each sample
 * and cell as they reach it, so a bad one throws midway and the partly built vector is dropped.
 * NotePeriod stands apart: it supplies periods for callers to store in cells.
 */
#include "tools/modgen/mod_writer.h"

#include <algorithm>
#include <stdexcept>

namespace modgen {

namespace {

constexpr std::array<uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1..B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2..B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3..B-3
};

// Title 20, sample headers 31 x 30, song length and restart 2, orders 128, tag 4: 1084 in all.
constexpr size_t kHeaderSize = 1084;
constexpr size_t kPatternSize = kRows * kChannels * 4;
// The header counts a sample's length in 16-bit words, hence 65535 words at most.
constexpr size_t kMaxSampleBytes = 0xFFFF * 2;

void Fail(const std::string& what) {
  throw std::invalid_argument("module: " + what);
}

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  if (text.size() > width) Fail("text too long: \"" + text + "\"");
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

void PutWord(std::vector<uint8_t>& out, size_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value & 0xFF));
}

void PutSampleHeader(std::vector<uint8_t>& out, const Sample& s) {
  const size_t size = s.data.size();
  if (size % 2 != 0 || size > kMaxSampleBytes) Fail("sample \"" + s.name + "\": bad length");
  if (s.finetune > 15 || s.volume > 64) Fail("sample \"" + s.name + "\": finetune or volume");
  // A 2-byte loop is refused because it would be written as one word, the mark of a sample that
  // plays once.
  if (s.loop_start % 2 != 0 || s.loop_length % 2 != 0 ||
      (s.loop_length > 0 && (s.loop_length < 4 || s.loop_start + s.loop_length > size))) {
    Fail("sample \"" + s.name + "\": loop outside the sample");
  }
  PutText(out, s.name, 22);
  PutWord(out, size / 2);
  out.push_back(s.finetune);
  out.push_back(s.volume);
  // A sample that plays once is marked by a loop of one word at its start.
  PutWord(out, s.loop_length > 0 ? s.loop_start / 2 : 0);
  PutWord(out, s.loop_length > 0 ? s.loop_length / 2 : 1);
}

// The sample number is split across bytes 0 and 2 around the 12-bit period. Sample 17, period 428
// (0x1AC), effect C20 gives 11 AC 1C 20.
void PutCell(std::vector<uint8_t>& out, const Cell& c) {
  if (c.sample > kMaxSamples || c.period > 0xFFF || c.effect > 0xF) Fail("bad pattern cell");
  out.push_back(uint8_t((c.sample & 0xF0) | (c.period >> 8)));
  out.push_back(uint8_t(c.period & 0xFF));
  out.push_back(uint8_t(((c.sample & 0x0F) << 4) | c.effect));
  out.push_back(c.param);
}

}  // namespace

uint16_t NotePeriod(int octave, int semitone) {
  if (octave < 1 || octave > 3 || semitone < 0 || semitone > 11) {
    throw std::out_of_range("note outside C-1..B-3");
  }
  return kPeriods[size_t((octave - 1) * 12 + semitone)];
}

std::vector<uint8_t> WriteMod(const Module& module) {
  if (module.samples.size() > size_t(kMaxSamples)) Fail("more than 31 samples");
  // Emptiness is ruled out first, since max_element below is dereferenced.
  if (module.orders.empty() || module.orders.size() > 128) Fail("song length not 1..128");
  if (module.restart >= module.orders.size()) Fail("restart position past the song's end");
  // Players size the pattern block from the highest order entry, so a pattern past it
  // could never be read back and one missing would shift the sample data.
  const size_t pattern_count =
      size_t(*std::max_element(module.orders.begin(), module.orders.end())) + 1;
  if (pattern_count != module.patterns.size()) Fail("patterns do not match the order table");

  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + pattern_count * kPatternSize);
  PutText(out, module.title, 20);
  Sample unused;
  // Sample defaults to volume 64; an empty slot is written with 0.
  unused.volume = 0;
  for (int i = 0; i < kMaxSamples; ++i) {
    PutSampleHeader(out, size_t(i) < module.samples.size() ? module.samples[size_t(i)] : unused);
  }
  out.push_back(uint8_t(module.orders.size()));
  out.push_back(module.restart);
  for (size_t i = 0; i < 128; ++i) out.push_back(i < module.orders.size() ? module.orders[i] : 0);
  for (char c : module.tag) out.push_back(uint8_t(c));

  for (const Pattern& pattern : module.patterns) {
    for (const Row& row : pattern) {
      for (const Cell& cell : row) PutCell(out, cell);
    }
  }
  // Data follows in slot order with no separators, so a reader finds each sample by summing the
  // header lengths.
  for (const Sample& s : module.samples) {
    for (int8_t v : s.data) out.push_back(uint8_t(v));
  }
  return out;
}

}  // namespace modgen
