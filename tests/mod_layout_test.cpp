// The 31-instrument layout: how long a module is, and the image the mixer
// gets, which only that layout can read.
#include "music/mod_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mod_builder.h"

namespace {

using testing_support::BuildModule;
using testing_support::kOrdersAt;
using testing_support::kRestartAt;
using testing_support::kSongLengthAt;
using testing_support::kTagAt;
using testing_support::SampleFieldAt;
using testing_support::TestModule;

constexpr size_t kLength = 22, kFinetune = 24, kVolume = 25;

// Passes on the first 1,084 bytes alone, so it takes a bare header as well as a whole module; m
// must not be shorter.
size_t SizeOf(const std::vector<uint8_t>& m) {
  return music::ModuleSize(std::span<const uint8_t, music::kHeaderSize>(m.data(), 1084));
}

void PutWord(std::vector<uint8_t>& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v >> 8);
  m[at + 1] = static_cast<uint8_t>(v);
}

TEST(ModuleSize, HeaderPatternsOfTheWholeOrderTableAndSampleWords) {
  std::vector<uint8_t> header(1084, 0);
  EXPECT_EQ(SizeOf(header), 1084u + 1024u);  // order entries all 0: one pattern
  header[kSongLengthAt] = 1;
  // The pattern count comes from all 128 entries: 9 means ten patterns, although the song is one
  // position long.
  header[kOrdersAt + 127] = 9;  // past the song's end, still a stored pattern
  PutWord(header, SampleFieldAt(0, kLength), 100);
  PutWord(header, SampleFieldAt(30, kLength), 0x8001);  // a length above 32767 words
  // Lengths are stored in words: 100 gives 200 bytes and 0x8001 gives 65,538, more than a 16-bit
  // byte count could hold.
  EXPECT_EQ(SizeOf(header), 1084u + 10 * 1024u + 200u + 2u * 0x8001u);
  std::fill_n(header.begin() + kOrdersAt, 128, 0xFF);
  for (int s = 0; s < 31; ++s) PutWord(header, SampleFieldAt(s, kLength), 0xFFFF);
  // The most the fields can express: 1,084 + 256 * 1,024 + 31 * 131,070.
  EXPECT_EQ(SizeOf(header), 4'326'398u);
  EXPECT_EQ(music::kMaxModuleSize, 4'326'398u);
}

TEST(NormalizeModule, LeavesOnlyTheLayoutToRead) {
  auto module = BuildModule({.orders = {0, 1}, .restart = 1, .tag = "8CHN"});
  // Signatures of other formats go into the title, a sample name and the tag. With its terminator
  // this text takes 19 of the title's 20 bytes, so no sample field is touched.
  std::strcpy(reinterpret_cast<char*>(&module[0]), "Extended Module: x");
  std::memcpy(&module[SampleFieldAt(3, 0)], "SCRM", 4);
  auto image = music::NormalizeModule(module, false);
  ASSERT_EQ(image.size(), module.size());
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(image[i], 0) << i;
  for (int s = 0; s < 31; ++s) {
    for (size_t i = 0; i < 22; ++i) ASSERT_EQ(image[SampleFieldAt(s, i)], 0) << s << " " << i;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[kTagAt]), 4), "M.K.");
  EXPECT_EQ(image[kRestartAt], 0);
  // Everything else stays as it was: sample fields, orders, patterns, data.
  for (size_t i = 950; i < image.size(); ++i) {
    // The two fields expected to change, the restart byte and the tag, were compared above.
    if (i == kRestartAt || (i >= kTagAt && i < kTagAt + 4)) continue;
    ASSERT_EQ(image[i], module[i]) << i;
  }
  for (int s = 0; s < 31; ++s) {
    for (size_t i = 22; i < 30; ++i)
      ASSERT_EQ(image[SampleFieldAt(s, i)], module[SampleFieldAt(s, i)]);
  }
}

TEST(NormalizeModule, BringsFieldsIntoRangeAsTheErasPlayersRead) {
  struct Case {
    size_t at;
    uint8_t value;
    uint8_t read_as;
  } cases[] = {
      {SampleFieldAt(0, kVolume), 0, 0},
      {SampleFieldAt(0, kVolume), 64, 64},
      {SampleFieldAt(0, kVolume), 65, 64},
      {SampleFieldAt(0, kVolume), 255, 64},
      {SampleFieldAt(0, kFinetune), 7, 7},
      {SampleFieldAt(0, kFinetune), 15, 15},
      {SampleFieldAt(0, kFinetune), 0x1F, 15},
      {SampleFieldAt(0, kFinetune), 0xA3, 3},
      {kSongLengthAt, 0, 1},
      {kSongLengthAt, 128, 128},
      {kSongLengthAt, 129, 128},
      {kSongLengthAt, 255, 128},
  };
  for (const auto& c : cases) {
    auto module = BuildModule({});
    // A fresh module per case, with one byte changed: volume and song length are held to a limit,
    // while finetune keeps its low four bits, so 0xA3 reads as 3.
    module[c.at] = c.value;
    EXPECT_EQ(music::NormalizeModule(module, false)[c.at], c.read_as) << c.at << " " << +c.value;
  }
}

TEST(NormalizeModule, OneWordSamplesAreEmptyAndTheOthersStayAligned) {
  auto module = BuildModule({});
  // Make sample 2 one word long and sample 3 four bytes, after sample 1's 256.
  PutWord(module, SampleFieldAt(1, kLength), 1);
  PutWord(module, SampleFieldAt(2, kLength), 2);
  // 0x11 and 0x22 are sample 2's single word. They must leave the image along with its length,
  // otherwise sample 3 would start two bytes early and read 0x11, 0x22, 1, 2.
  module.insert(module.end(), {0x11, 0x22, 1, 2, 3, 4});
  ASSERT_EQ(SizeOf(module), module.size());
  auto image = music::NormalizeModule(module, false);
  ASSERT_EQ(image.size(), module.size() - 2);
  EXPECT_EQ(image[SampleFieldAt(1, kLength)], 0);
  EXPECT_EQ(image[SampleFieldAt(1, kLength) + 1], 0);
  EXPECT_EQ(std::vector<uint8_t>(image.end() - 4, image.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(NormalizeModule, SampleDataIsNeverTakenForPackedData) {
  auto module = BuildModule({});
  // Sample 1's 256 bytes end the module, as no trailing bytes were asked for.
  size_t data = module.size() - 256;
  std::memcpy(&module[data], "ADPCM", 5);
  auto image = music::NormalizeModule(module, false);
  // Lowering the first byte by one breaks the marker with the smallest possible change to the
  // waveform; the rest stays.
  EXPECT_EQ(image[data], 'A' - 1);
  EXPECT_EQ(std::memcmp(&image[data + 1], "DPCM", 4), 0);
}

TEST(NormalizeModule, SlideOffRemovesVolumeSlidesOnly) {
  auto module = BuildModule({});
  // Row 1 starts 16 bytes into pattern 0; row 0 holds the builder's speed command. Channel 1 gets
  // the slide, channel 2 a set volume that must survive the removal.
  size_t row1 = 1084 + 16;
  module[row1 + 2] = 0x1A;  // sample 1, volume slide
  module[row1 + 3] = 0x0F;
  module[row1 + 4 + 2] = 0x0C;  // set volume
  module[row1 + 4 + 3] = 0x20;
  auto kept = music::NormalizeModule(module, false);
  auto removed = music::NormalizeModule(module, true);
  EXPECT_EQ(kept[row1 + 2], 0x1A);
  EXPECT_EQ(kept[row1 + 3], 0x0F);
  EXPECT_EQ(removed[row1 + 2], 0x10) << "the sample number stays";
  EXPECT_EQ(removed[row1 + 3], 0x00);
  EXPECT_EQ(removed[row1 + 4 + 2], 0x0C);
  EXPECT_EQ(removed[row1 + 4 + 3], 0x20);
}

}  // namespace
