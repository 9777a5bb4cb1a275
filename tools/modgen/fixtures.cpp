#include "tools/modgen/fixtures.h"

#include <algorithm>

#include "tools/modgen/mod_writer.h"
#include "tools/modgen/notation.h"
#include "tools/modgen/synth.h"

namespace modgen {

namespace {

const Voice kSquare = Notes(1);

// One struck chord held for a whole pattern. Speed 2 makes a pattern 2.56 s long, and the
// four channels sound four different pitches so each one's level can be told apart.
Pattern Held(const char* ch1, const char* ch2, const char* ch3, const char* ch4) {
  return MakePattern(Play(kSquare, ch1) + Rest(63), Play(kSquare, ch2) + Rest(63),
                     Play(kSquare, ch3) + Rest(63), Play(kSquare, ch4) + Rest(63));
}

Module Loud() {
  Module m;
  m.title = "first row";
  m.samples = {synth::TestSquare()};  // full scale, volume 64, looped
  m.patterns = {Held("C-2:F02", "E-2", "G-2", "C-3")};
  m.orders = {0};
  return m;
}

// Position 0 holds A-2 on every channel, position 1 E-1, a pitch that shares no partial
// with it; the song goes back to position 1 at its end, so what plays after 5.12 s tells
// whether a player took the restart byte.
Module Restart() {
  Module m;
  m.title = "restart";
  m.samples = {synth::TestSquare()};
  m.patterns = {Held("A-2:F02", "A-2", "A-2", "A-2"), Held("E-1:F02", "E-1", "E-1", "E-1")};
  m.orders = {0, 1};
  m.restart = 1;
  return m;
}

// Every ProTracker effect command on one short song, over four kinds of sample:
// a looped square, a one-shot pluck at finetune 15, a one-word sample (the format's empty
// one) and one whose data begins with "ADPCM". A seed for the fuzzer, and the corners of
// the layout in one valid file.
Module Corners() {
  Module m;
  m.title = "corners";
  Sample adpcm = synth::TestSquare();
  adpcm.loop_length = 0;
  std::copy_n("ADPCM", 5, adpcm.data.begin());
  Sample pluck = synth::Pluck();
  pluck.finetune = 15;
  m.samples = {synth::TestSquare(), pluck, Sample{"one word", {0, 0}}, adpcm};
  const Voice square = Notes(1), plucked = Notes(2), empty = Notes(3), packed = Notes(4);
  m.patterns = {
      MakePattern(Play(square,
                       "C-2:F03 :037 = :102 :202 E-2:305 = :447 = :501 :601 :744 "
                       "C-2:904 :A0F :A40 :C20 :E12 :E22 :E60 C-2 :E62 :EC2 D-2:ED1 "
                       ":EE1 :E91 :EA2 :EB2 :E01 :E31 :E41 :E71 :E51 :F7D") +
                      Rest(31),
                  Play(plucked, "A-1 . C-2:037 = = E-2:C40 . . A-2:408 = = .") + Rest(52),
                  Play(empty, "C-3 . . . G-1:C00") + Rest(59),
                  Play(packed, "E-3:901 . . B-2:EC1") + Rest(60)),
      MakePattern(Play(square, "C-1 . . . B-3:B00") + Rest(59),
                  Rest(32) + Play(plucked, "C-2:D10") + Rest(31), Rest(64), Rest(64)),
  };
  m.orders = {0, 1};
  return m;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<NamedFile> Fixtures() {
  const std::vector<uint8_t> loud = WriteMod(Loud());
  Module abcd = Loud();
  abcd.tag = {'A', 'B', 'C', 'D'};
  // The last order-table entry, past the song's one position, names pattern 9: the file
  // would need ten patterns to be a module.
  std::vector<uint8_t> orders_beyond = loud;
  orders_beyond[952 + 127] = 9;
  std::vector<uint8_t> trailing = loud;
  for (uint8_t b = 0; b < 16; ++b) trailing.push_back(b);
  const size_t samples_start = 1084 + 1024;
  return {
      {"first_row.mod", loud},
      {"restart.mod", WriteMod(Restart())},
      {"corners.mod", WriteMod(Corners())},
      {"tag_abcd.mod", WriteMod(abcd)},
      {"short_header.mod", Cut(loud, 1000)},
      {"orders_beyond.mod", orders_beyond},
      {"short_samples.mod", Cut(loud, samples_start + (loud.size() - samples_start) / 2)},
      {"trailing.mod", trailing},
  };
}

}  // namespace modgen
