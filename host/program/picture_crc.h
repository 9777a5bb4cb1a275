// The trace's CRC-32s (zlib/IEEE) of one retrace's picture after another.
// A retrace changes a scattered few hundred pixels of the frame buffer, or
// none, and a CRC is affine: the sums of two pictures of one length differ
// by the bare CRC register run over the bytes in which they differ, and that
// register is linear in those bytes. So the frame's sum is updated from the
// last one by running the register over the difference, where a run of
// blocks that did not change is a few steps of a table (the register after
// 1, 2, 4... blocks of zeros) and a word that did is one step of another (the
// register after that word and the rest of its block). The tables come from
// zlib's crc32 run over zeros and single bytes; every sum is the very value
// of one crc32 over the 64,000 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/picture/picture_history.h"
#include "machine/board.h"

namespace host {

class PictureCrc {
 public:
  PictureCrc();
  // The CRC-32s of the frame buffer's bytes and of the DAC's.
  struct Sums {
    uint32_t frame, dac;
  };
  // The sums of `picture`, the one after that of the last call.
  Sums Of(const machine::Picture& picture);

 private:
  static constexpr size_t kBlock = 64;
  static constexpr size_t kWords = kBlock / 8;
  static constexpr size_t kBlocks = machine::kVideoMemorySize / kBlock;
  static_assert(kBlocks * kBlock == machine::kVideoMemorySize);
  static_assert(machine::kScreenWidth % kBlock == 0, "a row is whole blocks");
  static constexpr size_t kPowers = 10;  // runs of up to 2^10 - 1 blocks
  static_assert(kBlocks < (size_t{1} << kPowers));
  // A linear map of the register, or of a word, by its bytes.
  template <size_t N>
  using Table = std::array<std::array<uint32_t, 256>, N>;
  struct Tables {
    std::array<Table<4>, kPowers> after_blocks;  // [k]: after 2^k blocks of zeros
    std::array<Table<8>, kWords> word_at;        // [w]: word w of a block, and the rest
  };

  uint32_t AfterBlocks(uint32_t reg, size_t blocks) const;
  uint32_t Difference(const uint8_t* frame, const PictureChanges& changes) const;

  PictureHistory history_;  // the picture last summed
  uint32_t frame_crc_ = 0;
  uint32_t dac_crc_ = 0;
  std::unique_ptr<const Tables> tables_;
};

}  // namespace host
