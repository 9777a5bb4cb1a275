// The module generator: the committed module and fixtures are exactly what it writes, and
// they are what they claim to be. The module is read here by a reader of its own, not the
// generator's, so a fault in the writer cannot hide itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/modgen/mod_writer.h"
#include "tools/modgen/notation.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = ZUNK_SOURCE_DIR;
const fs::path kSong = kSourceDir / "assets" / "zunk.mod";
const fs::path kFixtures = kSourceDir / "tests" / "fixtures" / "mods";

std::vector<uint8_t> Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- An independent reading of the 31-sample, four-channel layout ----

constexpr size_t kHeaderBytes = 1084;
constexpr size_t kPatternBytes = 1024;

struct SampleInfo {
  size_t length, loop_start, loop_length;  // bytes
  int finetune, volume;
  // The layout marks a sample without a loop by a loop length of one word, which is 2 bytes here.
  bool looped() const { return loop_length > 2; }
};

struct Note {
  int sample, period, effect, param;
};

// One module taken apart by Read, together with its bytes, which At and SampleData index without
// range checks. Read makes sure that the patterns are there; it lets sample data be missing, so
// header_size can exceed the size of bytes.
struct Mod {
  std::vector<uint8_t> bytes;
  std::array<SampleInfo, 31> samples;
  int song_length, restart;
  std::array<int, 128> orders;
  std::string tag;
  int pattern_count;
  size_t header_size;  // what the header says the whole file should be

  Note At(int pattern, int row, int channel) const {
    // Pattern 1, row 2, channel 3 lies at 1,084 + 1,024 + 32 + 12 = 2,152. Channels count from 0
    // here and from 1 in the failure messages.
    const size_t o =
        kHeaderBytes + kPatternBytes * size_t(pattern) + 16 * size_t(row) + 4 * size_t(channel);
    const uint8_t* c = &bytes[o];
    // The sample number is split over the high nibbles of bytes 0 and 2, and the period is 12
    // bits: 00 FE 50 37 is sample 5, period 254, effect 0, parameter 0x37.
    return {(c[0] & 0xF0) | (c[2] >> 4), ((c[0] & 0x0F) << 8) | c[1], c[2] & 0x0F, c[3]};
  }
  std::vector<int8_t> SampleData(int index) const {  // index 0..30
    // Samples lie back to back after the last pattern, so the start is found by adding up the
    // lengths before it. Bytes become signed, 0x80 being -128. The module's sample data must be
    // complete up to the end of this sample.
    size_t o = kHeaderBytes + kPatternBytes * size_t(pattern_count);
    for (int i = 0; i < index; ++i) o += samples[size_t(i)].length;
    return {bytes.begin() + long(o), bytes.begin() + long(o + samples[size_t(index)].length)};
  }
};

size_t Word(const std::vector<uint8_t>& b, size_t o) {
  return size_t(b[o]) << 8 | b[o + 1];
}

// Needs the header and the patterns; the sample data may be short.
Mod Read(std::vector<uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) throw std::runtime_error("shorter than the header");
  Mod m;
  size_t sample_bytes = 0;
  for (size_t i = 0; i < 31; ++i) {
    const size_t o = 20 + 30 * i;
    // Length, loop start and loop length are stored in words and doubled here; finetune and volume
    // sit between them at offsets 24 and 25.
    m.samples[i] = {Word(bytes, o + 22) * 2, Word(bytes, o + 26) * 2, Word(bytes, o + 28) * 2,
                    bytes[o + 24], bytes[o + 25]};
    sample_bytes += m.samples[i].length;
  }
  m.song_length = bytes[950];
  m.restart = bytes[951];
  int highest = 0;
  for (size_t i = 0; i < 128; ++i) {
    m.orders[i] = bytes[952 + i];
    // Entries past the song's end count too: the highest of all 128 decides how many patterns are
    // stored, and so where sample data begins.
    highest = std::max(highest, m.orders[i]);
  }
  m.tag.assign(bytes.begin() + 1080, bytes.begin() + 1084);
  m.pattern_count = highest + 1;
  m.header_size = kHeaderBytes + kPatternBytes * size_t(m.pattern_count) + sample_bytes;
  if (bytes.size() < kHeaderBytes + kPatternBytes * size_t(m.pattern_count)) {
    throw std::runtime_error("patterns cut short");
  }
  m.bytes = std::move(bytes);
  return m;
}

// Seconds of playing time from position 0 until the song passes its last position (or
// comes back to a row it already played), walking orders and rows as a player does:
// Fxx sets the speed below 32 and the tempo from 32, Dxx breaks to a row of the next
// position, Bxx jumps; a tick lasts 2.5 / tempo seconds.
double PlayTime(const Mod& m) {
  // The values in force before a song sets its own: a tick of 2.5 / 125 = 0.02 s and a row of 6
  // ticks, 0.12 s.
  int speed = 6, tempo = 125, position = 0, row = 0;
  double seconds = 0;
  std::set<std::pair<int, int>> played;
  // The insert both records the row and reports a repeat, which ends the walk of a song that jumps
  // back for ever. A jump to a position past the song's length ends it through the first
  // condition.
  while (position < m.song_length && played.insert({position, row}).second) {
    const int pattern = m.orders[size_t(position)];
    int next_position = position, next_row = row + 1;
    for (int ch = 0; ch < 4; ++ch) {
      const Note n = m.At(pattern, row, ch);
      if (n.effect == 0xF && n.param == 0) return seconds + speed * 2.5 / tempo;  // stop
      // The conditional picks the variable to assign. The new value already counts for this row,
      // as its time is added after the loop over the channels.
      if (n.effect == 0xF) (n.param < 32 ? speed : tempo) = n.param;
      if (n.effect == 0xD) {
        next_position = position + 1;
        // The parameter is two decimal digits: 0x12 means row 12, not 18.
        next_row = (n.param >> 4) * 10 + (n.param & 0x0F);
      }
      if (n.effect == 0xB) next_position = n.param, next_row = 0;
    }
    seconds += speed * 2.5 / tempo;
    // With the position unchanged, 64 means that the pattern ran out. A break has already moved
    // the position, so its row 64 falls to the branch below.
    if (next_position == position && next_row == 64) {
      ++next_position;
      next_row = 0;
    } else if (next_row > 63) {
      next_row = 0;  // a break to a row past the end lands on row 0
    }
    position = next_position;
    row = next_row;
  }
  return seconds;
}

std::set<int> Periods() {
  // Three octaves of twelve notes; going up an octave halves the period of C: 856, 428, 214.
  return {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
          302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
}

// The rules every playable module here keeps; `extra` is the bytes allowed after its end.
void ExpectWellFormed(const Mod& m, size_t extra) {
  EXPECT_EQ(m.bytes.size(), m.header_size + extra);
  EXPECT_GE(m.song_length, 1);
  EXPECT_LE(m.song_length, 128);
  EXPECT_LT(m.restart, m.song_length);
  for (int i = 0; i < 31; ++i) {
    const SampleInfo& s = m.samples[size_t(i)];
    SCOPED_TRACE("sample " + std::to_string(i + 1));
    EXPECT_LE(s.volume, 64);
    EXPECT_LE(s.finetune, 15);
    EXPECT_GE(s.loop_length, 2u) << "a sample without a loop has a loop of one word";
    if (s.looped()) {
      EXPECT_LE(s.loop_start + s.loop_length, s.length);
    }
  }
  const std::set<int> periods = Periods();
  // Goes over the stored patterns rather than the order list, so patterns outside the song's
  // length are held to the rules as well. ADD_FAILURE lets the loops go on, so one run lists all
  // the bad cells.
  for (int p = 0; p < m.pattern_count; ++p) {
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < 4; ++ch) {
        const Note n = m.At(p, row, ch);
        if (n.period != 0 && !periods.count(n.period)) {
          ADD_FAILURE() << "pattern " << p << " row " << row << " channel " << ch + 1 << ": period "
                        << n.period << " is no note of C-1..B-3";
        }
        if (n.sample != 0 && m.samples[size_t(n.sample - 1)].length == 0) {
          ADD_FAILURE() << "pattern " << p << " row " << row << " channel " << ch + 1
                        << ": plays empty sample " << n.sample;
        }
      }
    }
  }
}

// ---- The committed files are the generator's output ----

class Generated : public ::testing::Test {
 protected:
  // Runs the generator once for the whole suite; the tests share its output through dir_ and must
  // leave those files as they are.
  static void SetUpTestSuite() {
    std::string templ = (fs::temp_directory_path() / "modgen_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    const std::string tool = std::string("'") + ZUNK_MODGEN + "'";
    ASSERT_EQ(std::system((tool + " song '" + (dir_ / "zunk.mod").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((tool + " fixtures '" + (dir_ / "mods").string() + "'").c_str()), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::set<std::string> ModNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".mod") names.insert(entry.path().filename().string());
    }
    return names;
  }

  static void ExpectSameBytes(const fs::path& made, const fs::path& committed) {
    const std::vector<uint8_t> a = Slurp(made), b = Slurp(committed);
    // This form of mismatch stops at the end of the shorter range, so both iterators have to be at
    // their ends. With 10 bytes equal to the first 10 of 12, i is at its end and j is not, and the
    // report names byte 10.
    const auto [i, j] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(i == a.end() && j == b.end())
        << committed.filename() << " differs from the generator's output at byte "
        << (i - a.begin()) << " (sizes " << a.size() << " and " << b.size()
        << "); rebuild it with the modgen-assets target and review the change";
  }

  static inline fs::path dir_;
};

TEST_F(Generated, SongIsTheCommittedOne) {
  ExpectSameBytes(dir_ / "zunk.mod", kSong);
}

TEST_F(Generated, FixturesAreTheCommittedOnesAndNoOthers) {
  const std::set<std::string> made = ModNames(dir_ / "mods");
  // Comparing the names shows committed files that are no longer generated; the loop alone visits
  // just what was generated.
  EXPECT_EQ(made, ModNames(kFixtures));
  for (const std::string& name : made) ExpectSameBytes(dir_ / "mods" / name, kFixtures / name);
}

TEST_F(Generated, SecondRunWritesTheSameBytes) {
  const fs::path again = dir_ / "again.mod";
  ASSERT_EQ(
      std::system((std::string("'") + ZUNK_MODGEN + "' song '" + again.string() + "'").c_str()), 0);
  // Set against the first run and not the committed song, so a failure means output that varies
  // from run to run.
  ExpectSameBytes(again, dir_ / "zunk.mod");
}

// ---- zunk.mod ----

TEST(ZunkMod, KeepsTheLayoutPlayersExpect) {
  const Mod m = Read(Slurp(kSong));
  ExpectWellFormed(m, 0);
  EXPECT_EQ(m.tag, "M.K.");
  EXPECT_EQ(m.restart, 0);
  EXPECT_LT(m.bytes.size(), 64u * 1024) << "the module should stay small";
  int looped = 0, once = 0;
  for (const SampleInfo& s : m.samples) {
    if (s.length > 0) ++(s.looped() ? looped : once);
  }
  EXPECT_GE(looped, 2) << "sustained instruments loop";
  EXPECT_GE(once, 3) << "drums play once";
}

TEST(ZunkMod, PlaysAMinuteBeforeItRepeats) {
  EXPECT_GE(PlayTime(Read(Slurp(kSong))), 60.0);
}

TEST(ZunkMod, UsesTheCommonEffectsAndAllFourChannels) {
  const Mod m = Read(Slurp(kSong));
  std::set<int> effects;
  std::array<int, 4> notes{};
  // Follows the order list, so a pattern counts as often as the song lists it.
  for (int pos = 0; pos < m.song_length; ++pos) {
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < 4; ++ch) {
        const Note n = m.At(m.orders[size_t(pos)], row, ch);
        // Effect 0 with parameter 0 is an empty effect; with a parameter it is an arpeggio, which
        // is what 0x0 in the list below asks for.
        if (n.effect != 0 || n.param != 0) effects.insert(n.effect);
        if (n.period != 0) ++notes[size_t(ch)];
      }
    }
  }
  for (int effect : {0x0, 0xA, 0xD, 0xF}) EXPECT_TRUE(effects.count(effect)) << "effect " << effect;
  EXPECT_TRUE(effects.count(0x3) || effects.count(0x4)) << "portamento or vibrato";
  for (int ch = 0; ch < 4; ++ch) EXPECT_GT(notes[size_t(ch)], 16) << "channel " << ch + 1;
}

// ---- The fixtures do what their names say ----

Mod Fixture(const char* name) {
  // For files that Read accepts; short_header.mod has to go through Slurp, because Read throws on
  // fewer than 1,084 bytes.
  return Read(Slurp(kFixtures / name));
}

TEST(Fixtures, PlayableOnesAreWellFormedAndLastAsLongAsIntended) {
  const struct {
    const char* name;
    const char* tag;
    size_t extra;
    double seconds;
  } kCases[] = {
      {"first_row.mod", "M.K.", 0, 2.56},
      {"restart.mod", "M.K.", 0, 5.12},  // both positions once
      {"tag_abcd.mod", "ABCD", 0, 2.56},
      {"trailing.mod", "M.K.", 16, 2.56},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Mod m = Fixture(c.name);
    ExpectWellFormed(m, c.extra);
    EXPECT_EQ(m.tag, c.tag);
    // 64 rows at speed 2 and tempo 125, for instance, last 64 * 2 * 0.02 = 2.56 s. The tolerance
    // covers rounding in the sum of row times.
    EXPECT_NEAR(PlayTime(m), c.seconds, 1e-9);
  }
}

TEST(Fixtures, FirstRowSoundsLoudOnEveryChannelFromRowZero) {
  const Mod m = Fixture("first_row.mod");
  std::set<int> periods;
  for (int ch = 0; ch < 4; ++ch) {
    const Note n = m.At(m.orders[0], 0, ch);
    ASSERT_NE(n.period, 0) << "channel " << ch + 1;
    const SampleInfo& s = m.samples[size_t(n.sample - 1)];
    EXPECT_TRUE(s.looped());
    EXPECT_EQ(s.volume, 64);
    periods.insert(n.period);
    const std::vector<int8_t> data = m.SampleData(n.sample - 1);
    // Peaks near both ends of the signed range, -128 to 127, make the sample loud at volume 64.
    EXPECT_GE(*std::max_element(data.begin(), data.end()), 120);
    EXPECT_LE(*std::min_element(data.begin(), data.end()), -120);
  }
  EXPECT_EQ(periods.size(), 4u) << "each channel its own pitch";
  // Nothing after the first row changes what sounds.
  for (int row = 1; row < 64; ++row) {
    for (int ch = 0; ch < 4; ++ch) {
      const Note n = m.At(m.orders[0], row, ch);
      EXPECT_TRUE(n.period == 0 && n.effect == 0 && n.param == 0) << "row " << row;
    }
  }
}

TEST(Fixtures, RestartPositionSoundsDifferentFromTheFirst) {
  const Mod m = Fixture("restart.mod");
  ASSERT_GE(m.song_length, 2);
  // A restart of 0 would compare the first position with itself.
  ASSERT_GT(m.restart, 0);
  ASSERT_LT(m.restart, m.song_length);
  for (int ch = 0; ch < 4; ++ch) {
    const Note first = m.At(m.orders[0], 0, ch);
    const Note again = m.At(m.orders[size_t(m.restart)], 0, ch);
    EXPECT_NE(first.period, 0);
    EXPECT_NE(again.period, 0);
    EXPECT_NE(first.period, again.period) << "channel " << ch + 1;
  }
}

TEST(Fixtures, BrokenOnesAreCutWhereTheirNamesSay) {
  const Mod whole = Fixture("first_row.mod");
  const size_t short_header = Slurp(kFixtures / "short_header.mod").size();
  EXPECT_LT(short_header, kHeaderBytes);
  EXPECT_GT(short_header, 0u);

  const std::vector<uint8_t> cut = Slurp(kFixtures / "short_samples.mod");
  // The cut must fall inside the sample data: beyond the last pattern and before the size the
  // header gives.
  const size_t patterns_end = kHeaderBytes + kPatternBytes * size_t(whole.pattern_count);
  EXPECT_GT(cut.size(), patterns_end);
  EXPECT_LT(cut.size(), whole.header_size);
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.bytes.begin()))
      << "a prefix of a valid module";

  const std::vector<uint8_t> trailing = Slurp(kFixtures / "trailing.mod");
  EXPECT_TRUE(std::equal(whole.bytes.begin(), whole.bytes.end(), trailing.begin()));
}

// ---- The generator refuses what a player would misread ----

TEST(Writer, RejectsModulesTheLayoutCannotHold) {
  auto valid = [] {
    modgen::Module m;
    m.samples.resize(1);
    m.samples[0].data.assign(64, 0);
    m.patterns.resize(2);
    m.orders = {0, 1};
    return m;
  };
  // The unspoiled module has to pass, otherwise the cases below could throw for a reason other
  // than the one they name.
  ASSERT_NO_THROW(modgen::WriteMod(valid()));
  const struct {
    const char* what;
    void (*spoil)(modgen::Module&);
  } kCases[] = {
      {"loop past the end",
       [](modgen::Module& m) { m.samples[0].loop_start = 40, m.samples[0].loop_length = 32; }},
      {"odd sample length", [](modgen::Module& m) { m.samples[0].data.resize(63); }},
      {"volume above 64", [](modgen::Module& m) { m.samples[0].volume = 65; }},
      {"pattern no order reaches", [](modgen::Module& m) { m.orders = {0}; }},
      {"order past the patterns",
       [](modgen::Module& m) {
         // With two patterns, 0 and 1 are the valid entries; a reader would take a highest entry
         // of 2 to mean three stored patterns.
         m.orders = {0, 2};
       }},
      {"restart past the end", [](modgen::Module& m) { m.restart = 2; }},
      {"32 samples", [](modgen::Module& m) { m.samples.resize(32); }},
      {"long title", [](modgen::Module& m) { m.title = std::string(21, 'x'); }},
  };
  for (const auto& c : kCases) {
    modgen::Module m = valid();
    c.spoil(m);
    EXPECT_THROW(modgen::WriteMod(m), std::invalid_argument) << c.what;
  }
}

TEST(Notation, ListingCellsBecomePatternCells) {
  modgen::Voice voice = modgen::Notes(5);
  voice.kit['k'] = {1, "C-3"};
  // Eight tokens give seven rows, as the bar makes none. = repeats the last effect without a note,
  // the dot is an empty row, k is looked up in the kit, and :A02 is an effect alone.
  const modgen::Track t = modgen::Play(voice, "A-2:037 = | . k :A02 C#1 B-3");
  ASSERT_EQ(t.size(), 7u);
  const struct {
    int sample, period, effect, param;
  } kExpected[] = {{5, 254, 0x0, 0x37}, {0, 0, 0x0, 0x37}, {0, 0, 0, 0},  {1, 214, 0, 0},
                   {0, 0, 0xA, 0x02},   {5, 808, 0, 0},    {5, 113, 0, 0}};
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(t[i].sample, kExpected[i].sample);
    EXPECT_EQ(t[i].period, kExpected[i].period);
    EXPECT_EQ(t[i].effect, kExpected[i].effect);
    EXPECT_EQ(t[i].param, kExpected[i].param);
  }
  // In turn: no such note, an octave too high, a sharp the notation lacks, an effect of two
  // digits, a key missing from the kit, and = with no effect before it to repeat, at the start or
  // after a plain note.
  for (const char* bad : {"H-2", "C-4", "E#2", "A-2:37", "x", "=", "A-2 ="}) {
    EXPECT_THROW(modgen::Play(voice, bad), std::invalid_argument) << bad;
  }
}

}  // namespace
