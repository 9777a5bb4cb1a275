#include "host/program/picture_crc.h"

#include <zlib.h>

#include <bit>
#include <cstring>

#include "host/picture/same_bytes.h"

namespace host {
namespace {

// A word's byte i is the one at its address + i.
static_assert(std::endian::native == std::endian::little);

uint32_t Crc(const uint8_t* bytes, size_t count) {
  return static_cast<uint32_t>(crc32(0L, bytes, static_cast<uInt>(count)));
}

// zlib's crc32 without its inversions before and after: the bare register
// `reg` run over `count` bytes.
uint32_t Run(uint32_t reg, const uint8_t* bytes, size_t count) {
  return ~static_cast<uint32_t>(crc32(~reg, bytes, static_cast<uInt>(count)));
}

template <typename Table, typename Value>
uint32_t Apply(const Table& table, Value value) {
  uint32_t out = 0;
  for (size_t i = 0; i < table.size(); ++i) out ^= table[i][(value >> (8 * i)) & 0xFF];
  return out;
}

// `table` followed by `then`.
template <typename Table, typename Then>
Table Compose(const Table& table, const Then& then) {
  Table out;
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t v = 0; v < 256; ++v) out[i][v] = Apply(then, table[i][v]);
  }
  return out;
}

uint64_t Word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

}  // namespace

PictureCrc::PictureCrc() {
  auto tables = std::make_unique<Tables>();
  const std::array<uint8_t, kBlock> zeros{};
  Table<4> after_word;
  for (size_t i = 0; i < 4; ++i) {
    for (uint32_t v = 0; v < 256; ++v) {
      tables->after_blocks[0][i][v] = Run(v << (8 * i), zeros.data(), kBlock);
      after_word[i][v] = Run(v << (8 * i), zeros.data(), 8);
    }
  }
  for (size_t k = 1; k < kPowers; ++k) {
    tables->after_blocks[k] = Compose(tables->after_blocks[k - 1], tables->after_blocks[k - 1]);
  }
  auto& last = tables->word_at[kWords - 1];
  for (size_t i = 0; i < 8; ++i) {
    for (uint32_t v = 0; v < 256; ++v) {
      std::array<uint8_t, 8> word{};
      word[i] = static_cast<uint8_t>(v);
      last[i][v] = Run(0, word.data(), word.size());
    }
  }
  for (size_t w = kWords - 1; w-- > 0;) {
    tables->word_at[w] = Compose(tables->word_at[w + 1], after_word);
  }
  tables_ = std::move(tables);
}

uint32_t PictureCrc::AfterBlocks(uint32_t reg, size_t blocks) const {
  for (size_t k = 0; blocks != 0 && reg != 0; ++k, blocks >>= 1) {
    if (blocks & 1) reg = Apply(tables_->after_blocks[k], reg);
  }
  return reg;
}

PictureCrc::Sums PictureCrc::Of(const machine::Picture& picture) {
  const PictureChanges changes = history_.Compare(picture);
  if (changes.rows.all()) {  // the first picture, or one seen long ago
    frame_crc_ = Crc(picture.frame, machine::kVideoMemorySize);
  } else if (changes.rows.any()) {
    frame_crc_ ^= Difference(picture.frame, changes);
  }
  if (changes.dac) dac_crc_ = Crc(picture.dac, machine::kDacSize);
  history_.Keep(picture, changes);
  return {frame_crc_, dac_crc_};
}

// The register over (last picture XOR this one), up to the end of the block
// before `at` less the `passed` blocks that did not change; the rows the
// history found the same are runs of such blocks.
uint32_t PictureCrc::Difference(const uint8_t* frame, const PictureChanges& changes) const {
  constexpr size_t kBlocksPerRow = machine::kScreenWidth / kBlock;
  const uint8_t* kept = history_.picture().frame.data();
  uint32_t reg = 0;
  size_t passed = 0;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    if (!changes.rows[y]) {
      passed += kBlocksPerRow;
      continue;
    }
    for (size_t at = y * machine::kScreenWidth, end = at + machine::kScreenWidth; at < end;
         at += kBlock) {
      if (SameBytes(frame + at, kept + at, kBlock)) {
        ++passed;
        continue;
      }
      reg = AfterBlocks(reg, passed + 1);
      passed = 0;
      for (size_t w = 0; w < kWords; ++w) {
        uint64_t difference = Word(frame + at + 8 * w) ^ Word(kept + at + 8 * w);
        if (difference != 0) reg ^= Apply(tables_->word_at[w], difference);
      }
    }
  }
  return AfterBlocks(reg, passed);
}

}  // namespace host
