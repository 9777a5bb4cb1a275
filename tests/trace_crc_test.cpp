// The trace's sums of picture after picture, updated from the last picture's, against
// one plain CRC-32 over the whole frame buffer and DAC.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/program/picture_crc.h"
#include "host/program/trace_writer.h"

namespace {

TEST(PictureCrc, EqualsThePlainCrcPictureAfterPicture) {
  std::vector<uint8_t> frame(machine::kVideoMemorySize), dac(machine::kDacSize);
  std::mt19937 random(7);
  auto any = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto byte = [&] { return static_cast<uint8_t>(any(256)); };
  for (auto& b : frame) b = byte();
  const std::vector<uint8_t> first = frame;

  // Each step edits the picture one way, or not at all.
  using Edit =
      void (*)(std::vector<uint8_t> & frame, std::vector<uint8_t> & dac, size_t at, uint8_t value);
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"same picture", [](auto&, auto&, size_t, uint8_t) {}},
      {"one pixel", [](auto& f, auto&, size_t at, uint8_t v) { f[at] ^= v | 1; }},
      {"a whole row",
       [](auto& f, auto&, size_t at, uint8_t v) {
         for (size_t x = 0; x < 320; ++x) f[at / 320 * 320 + x] = static_cast<uint8_t>(v + x);
       }},
      {"the frame's first and last bytes",
       [](auto& f, auto&, size_t, uint8_t v) { f.front() ^= v | 1, f.back() ^= v | 2; }},
      {"either side of a row's edge",
       [](auto& f, auto&, size_t, uint8_t v) { f[2559] ^= v | 1, f[2560] ^= v | 4; }},
      {"either side of a block's edge inside a row",
       [](auto& f, auto&, size_t, uint8_t v) { f[1087] ^= v | 1, f[1088] ^= v | 4; }},
      {"one DAC component",
       [](auto&, auto& d, size_t at, uint8_t v) { d[at % machine::kDacSize] ^= v | 1; }},
      {"a pixel changed and changed back",
       [](auto& f, auto&, size_t at, uint8_t) { f[at] ^= 0x80, f[at] ^= 0x80; }},
  };

  host::PictureCrc crc;
  for (int step = 0; step < 3000; ++step) {
    const auto& [name, edit] = edits[any(edits.size())];
    if (step % 500 == 499) {
      frame = first;  // a picture seen long ago: every band differs from the last
    } else {
      edit(frame, dac, any(frame.size()), byte());
    }
    machine::Picture picture{frame.data(), dac.data()};
    const host::PictureCrc::Sums sums = crc.Of(picture);
    ASSERT_EQ(sums.frame, host::FrameCrc(picture)) << "step " << step << ": " << name;
    ASSERT_EQ(sums.dac, host::DacCrc(picture)) << "step " << step << ": " << name;
  }
}

TEST(PictureCrc, FirstPictureAllZero) {
  // Nothing summed yet must not pass for an all-zero frame already summed.
  std::vector<uint8_t> frame(machine::kVideoMemorySize), dac(machine::kDacSize);
  machine::Picture picture{frame.data(), dac.data()};
  host::PictureCrc crc;
  const host::PictureCrc::Sums sums = crc.Of(picture);
  EXPECT_EQ(sums.frame, host::FrameCrc(picture));
  EXPECT_EQ(sums.dac, host::DacCrc(picture));
}

}  // namespace
