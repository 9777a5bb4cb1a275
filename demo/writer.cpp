// The line writer. One call renders one pixel row; sixteen calls with the
// phases 0 to 15 type a whole line, even rows first, then odd rows.
#include "demo/writer.h"

#include <algorithm>

#include "machine/machine.h"

namespace demo {
namespace {

constexpr int kCells = 40;  // 8-pixel character cells per strip row
constexpr int kCellWidth = 8;

// A set glyph bit in column b shows as 127 + (128 shr b): 255 at a
// character's left edge down to 128 at its right.
void DrawGlyphRow(uint8_t* cell, uint8_t bits) {
  for (int b = 0; b < kCellWidth; ++b) {
    const uint8_t mask = static_cast<uint8_t>(128 >> b);
    cell[b] = (bits & mask) != 0 ? static_cast<uint8_t>(127 + mask) : 0;
  }
}

}  // namespace

void WriterStep(std::string_view line, TStrip& strip, uint8_t phase) {
  phase %= kStripRows;  // only 0..15 address a strip row
  const int g = phase % 8;
  const int r = 2 * g + phase / 8;
  uint8_t* row = &strip[r * kScreenWidth];
  std::fill_n(row, kScreenWidth, uint8_t{0});
  const int n = static_cast<int>(line.size());
  if (n == 0) return;
  // Centred by the full length; an odd length stands half a cell left.
  const int left = (kCells - n) / 2;
  for (int k = 0; k < n; ++k) {
    const int c = left + k;
    if (c < 0 || c >= kCells) continue;  // a line longer than the strip is cut
    const uint8_t code = static_cast<uint8_t>(line[k]);
    DrawGlyphRow(&row[c * kCellWidth], machine::RomFontGlyph(code)[g]);
  }
}

void WriteLinePair(std::span<const std::string_view> table, int32_t n, int32_t frame_count) {
  // n is the table's even line count; the table itself bounds it.
  const int32_t lines = std::min(n, static_cast<int32_t>(table.size())) & ~int32_t{1};
  if (lines <= 0 || frame_count < 0) return;
  const int32_t s = (frame_count / 32) % lines;
  const int32_t pair = s / 2;
  const auto phase = static_cast<uint8_t>(frame_count % 16);
  WriterStep(table[2 * pair], Strip1, phase);
  WriterStep(table[2 * pair + 1], Strip2, phase);
}

}  // namespace demo
