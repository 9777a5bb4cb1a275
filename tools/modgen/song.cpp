// "zunk": A minor, 125 BPM, four rows to the beat, one chord to a bar of 16 rows.
//
//   position  pattern  section    chords (one per bar)
//   0         0        intro      Am  F   C   G    kick and bass alone, hats join
//   1         1        intro      Am  F   C   G    full beat, pad swells
//   2         2        theme      Am  F   C   G    lead melody over plucked arpeggios
//   3         3        theme      Am  F   C   G    the melody answered
//   4         4        theme      F   G   E   Am   the climb to the top A
//   5         5        break      Dm  Am  F   E    hats, long bass, pad line over arpeggios
//   6         6        break      Dm  Am  F   E    the lead comes back, the drums build
//   7         7        fill       E   E            snare roll and a rising lead; cut at 32 rows
//   8..10     2 3 4    theme again
//
// Channels: 1 drums, 2 bass, 3 chords (arpeggios on the pluck), 4 lead or pad.
// Effects: 0xy arpeggio for every chord, 3xx portamento and 4xy vibrato on the lead,
// Axy volume slides for the pad swells and phrase ends, Cxx accents, D00 to cut the fill,
// F06 at the start. The tempo is left at the default 125 BPM: with restart byte 0 some
// players take the file for a NoiseTracker module, where F7D would mean speed 125.
#include "tools/modgen/song.h"

#include "tools/modgen/notation.h"
#include "tools/modgen/synth.h"

namespace modgen {

namespace {

enum : uint8_t { kKick = 1, kSnare, kHat, kOpenHat, kBassSample, kPluck, kPad, kLead };

const Voice kDrums{0,
                   {{'k', {kKick, "C-3"}},
                    {'s', {kSnare, "C-3"}},
                    {'h', {kHat, "C-3"}},
                    {'o', {kOpenHat, "C-3"}},
                    // The kick played higher makes the toms of the fills.
                    {'t', {kKick, "A-3"}},
                    {'u', {kKick, "E-3"}}}};
const Voice kBass = Notes(kBassSample);
const Voice kChords = Notes(kPluck);
const Voice kPadVoice = Notes(kPad);
const Voice kLeadVoice = Notes(kLead);

// Drum bars.
constexpr const char* kFloor = "k . . . k . . . k . . . k . . . ";
constexpr const char* kFloorHats = "k . h . k . h . k . h . k . h . ";
constexpr const char* kFloorLift = "k . h . k . h . k . h . k h s s ";
constexpr const char* kBeat = "k . h . s . h . k . h k s . h . ";
constexpr const char* kBeatOpen = "k . h . s . h . k . h k s . o . ";
constexpr const char* kBeatFill = "k . h . s . h k . k s . s s s s ";
constexpr const char* kHatsOnly = "h:C18 . . . h:C10 . . . h:C18 . . . h:C10 . . . ";
constexpr const char* kHatsTurn = "h:C18 . . . h:C10 . . . h:C18 . h:C10 . h . h h ";

// Bass bars: the root on the beat, its octave on the off-beat.
constexpr const char* kBassAm = "A-1 . A-2 . A-1 . A-2 . A-1 . A-2 . A-1 . A-2 . ";
constexpr const char* kBassF = "F-1 . F-2 . F-1 . F-2 . F-1 . F-2 . F-1 . F-2 . ";
constexpr const char* kBassC = "C-2 . C-3 . C-2 . C-3 . C-2 . C-3 . C-2 . C-3 . ";
constexpr const char* kBassG = "G-1 . G-2 . G-1 . G-2 . G-1 . G-2 . G-1 . G-2 . ";
constexpr const char* kBassE = "E-1 . E-2 . E-1 . E-2 . E-1 . E-2 . E-1 . E-2 . ";

// Chord bars: the pluck struck 3+3+2 and 3+3+2, arpeggiated through the chord.
constexpr const char* kArpAm =
    "A-1:037 = = A-1:037 = = A-1:037 = A-1:037 = = A-1:037 = = A-1:037 = ";
constexpr const char* kArpF =
    "F-1:047 = = F-1:047 = = F-1:047 = F-1:047 = = F-1:047 = = F-1:047 = ";
constexpr const char* kArpC =
    "C-2:047 = = C-2:047 = = C-2:047 = C-2:047 = = C-2:047 = = C-2:047 = ";
constexpr const char* kArpG =
    "G-1:047 = = G-1:047 = = G-1:047 = G-1:047 = = G-1:047 = = G-1:047 = ";
constexpr const char* kArpE =
    "E-1:047 = = E-1:047 = = E-1:047 = E-1:047 = = E-1:047 = = E-1:047 = ";

// The break's chords in eighths, voiced close around D4: Dm, Am/C, F/C, E/B.
constexpr const char* kEighthsDm =
    "D-2:037 = D-2:037 = D-2:037 = D-2:037 = D-2:037 = D-2:037 = D-2:037 = D-2:037 = ";
constexpr const char* kEighthsAm =
    "C-2:049 = C-2:049 = C-2:049 = C-2:049 = C-2:049 = C-2:049 = C-2:049 = C-2:049 = ";
constexpr const char* kEighthsF =
    "C-2:059 = C-2:059 = C-2:059 = C-2:059 = C-2:059 = C-2:059 = C-2:059 = C-2:059 = ";
constexpr const char* kEighthsE =
    "B-1:059 = B-1:059 = B-1:059 = B-1:059 = B-1:059 = B-1:059 = B-1:059 = B-1:059 = ";

Track Bars(const Voice& voice, std::initializer_list<const char*> bars) {
  Track track;
  for (const char* bar : bars) track = track + Play(voice, bar);
  return track;
}

Pattern IntroA() {
  return MakePattern(Bars(kDrums, {kFloor, kFloor, kFloorHats, kFloorLift}),
                     Play(kBass,
                          "A-1 . . . . . . . . . . . A-1 . A-2 . "
                          "F-1 . . . . . . . . . . . F-1 . F-2 . ") +
                         Bars(kBass, {kBassC, kBassG}),
                     Play(kChords, ":F06") + Rest(63), Rest(64));
}

Pattern IntroB() {
  return MakePattern(Bars(kDrums, {kBeat, kBeat, kBeat, kBeatFill}),
                     Bars(kBass, {kBassAm, kBassF, kBassC}) +
                         Play(kBass, "G-1 . G-2 . G-1 . G-2 . G-1 . G-2 . G-2 . A-2:308 = "),
                     Rest(64),
                     // The pad's top line E F E D, each note swelling in from quiet.
                     Play(kPadVoice,
                          "E-2:C10 :A10 = = = = = = = = . . . . . . "
                          "F-2:C10 :A10 = = = = = = = = . . . . . . "
                          "E-2:C10 :A10 = = = = = = = = . . . . . . "
                          "D-2:C10 :A10 = = = = = = = = . . :A04 = = = "));
}

Pattern ThemeA() {
  return MakePattern(Bars(kDrums, {kBeat, kBeat, kBeat, kBeatOpen}),
                     Bars(kBass, {kBassAm, kBassF, kBassC, kBassG}),
                     Bars(kChords, {kArpAm, kArpF, kArpC, kArpG}),
                     Play(kLeadVoice,
                          "E-3 . . . E-3 . D-3 . C-3 . D-3 . E-3 . . . "
                          "F-3 . . . E-3 . C-3 . . . :452 = = = :A02 = "
                          "G-3 . . . E-3 . C-3 . D-3 . E-3 . G-3 . . . "
                          "D-3 . . . . . :452 = = = = = :A02 = = = "));
}

Pattern ThemeAnswer() {
  return MakePattern(Bars(kDrums, {kBeat, kBeat, kBeat, kBeatFill}),
                     Bars(kBass, {kBassAm, kBassF, kBassC, kBassG}),
                     Bars(kChords, {kArpAm, kArpF, kArpC, kArpG}),
                     Play(kLeadVoice,
                          "E-3 . . . E-3 . D-3 . C-3 . D-3 . E-3 . A-3 . "
                          "A-3 . . . G-3 . F-3 . E-3 . . . C-3 . . . "
                          "E-3 . . . D-3 . C-3 . D-3 . . . E-3 . G-3 . "
                          "B-2 . . . . . :452 = = = D-3:308 = :452 = = = "));
}

Pattern ThemeClimb() {
  return MakePattern(Bars(kDrums, {kBeat, kBeat, kBeatOpen, kBeatFill}),
                     Bars(kBass, {kBassF, kBassG, kBassE, kBassAm}),
                     Bars(kChords, {kArpF, kArpG, kArpE, kArpAm}),
                     Play(kLeadVoice,
                          "A-3 . . . :452 = = = G-3 . . . F-3 . . . "
                          "G-3 . . . :452 = = = F-3 . . . D-3 . . . "
                          "E-3 . . . . . :452 = G#3 . . . B-3 . . . "
                          "A-3 . . . . . :452 = = = = = :A01 = = = "));
}

Pattern BreakA() {
  return MakePattern(Bars(kDrums, {kHatsOnly, kHatsOnly, kHatsOnly, kHatsTurn}),
                     Play(kBass,
                          "D-1 . . . . . . . . . . . . . . . "
                          "A-1 . . . . . . . . . . . . . . . "
                          "F-1 . . . . . . . . . . . . . . . "
                          "E-1 . . . . . . . E-2 . . . E-1 . . . "),
                     Bars(kChords, {kEighthsDm, kEighthsAm, kEighthsF, kEighthsE}),
                     // A falling line over the chords, F E C B, each note swelling in.
                     Play(kPadVoice,
                          "F-3:C08 :A10 = = = = = = = = = = . . . . "
                          "E-3:C08 :A10 = = = = = = = = = = . . . . "
                          "C-3:C08 :A10 = = = = = = = = = = . . . . "
                          "B-2:C08 :A10 = = = = = = = = = = . . :A04 = "));
}

Pattern BreakB() {
  return MakePattern(
      Bars(kDrums,
           {kHatsOnly, "k . h . . . h . k . h . . . h . ", "k . h . s . h . k . h . s . h . ",
            "s:C18 . s:C20 . s:C28 . s:C30 . s:C30 s:C34 s:C38 s:C3C s s s s "}),
      Play(kBass,
           "D-1 . . . . . . . . . . . . . . . "
           "A-1 . . . . . . . . . . . A-1 . A-2 . ") +
          Bars(kBass, {kBassF, kBassE}),
      Bars(kChords, {kEighthsDm, kEighthsAm, kEighthsF, kEighthsE}),
      // The theme's opening, moved onto Dm.
      Play(kLeadVoice,
           "F-3 . . . F-3 . E-3 . D-3 . E-3 . F-3 . . . "
           "E-3 . . . . . :452 = = = D-3 . C-3 . . . "
           "A-3 . . . G-3 . F-3 . E-3 . F-3 . A-3 . . . "
           "G#3 . . . . . :452 = = = = = :A02 = = = "));
}

// Two bars on the dominant, cut short by D00 so the theme comes in on time.
Pattern Fill() {
  return MakePattern(Play(kDrums,
                          "k . h . s . h . k . h k s . s s "
                          "s:C20 s:C24 s:C28 s:C2C s:C30 s:C34 s:C38 s:C3C t . t t u . u u ") +
                         Rest(32),
                     Play(kBass,
                          "E-1 . E-2 . E-1 . E-2 . E-1 . E-2 . E-1 . E-2 . "
                          "E-1 E-2 E-1 E-2 E-1 E-2 E-1 E-2 E-1 . E-2 . G#1 . G#2 :D00 ") +
                         Rest(32),
                     Bars(kChords, {kArpE, kArpE}) + Rest(32),
                     // Held, then slid up an octave.
                     Play(kLeadVoice,
                          "E-2 . . . . . . . :452 = = = = = = = "
                          "E-3:303 = = = = = = = = = = = :452 = = = ") +
                         Rest(32));
}

Sample Voiced(Sample sample, uint8_t volume) {
  sample.volume = volume;
  return sample;
}

}  // namespace

Module ZunkSong() {
  Module m;
  m.title = "zunk";
  // In the order of the kit and voice numbers above.
  m.samples = {
      Voiced(synth::Kick(), 64),    Voiced(synth::Snare(), 56), Voiced(synth::ClosedHat(), 36),
      Voiced(synth::OpenHat(), 30), Voiced(synth::Bass(), 50),  Voiced(synth::Pluck(), 40),
      Voiced(synth::Pad(), 40),     Voiced(synth::Lead(), 46),
  };
  m.patterns = {IntroA(),     IntroB(), ThemeA(), ThemeAnswer(),
                ThemeClimb(), BreakA(), BreakB(), Fill()};
  m.orders = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4};
  m.restart = 0;
  return m;
}

}  // namespace modgen
