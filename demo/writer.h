// The line writer: one pixel row of one text line into a strip per call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "demo/globals.h"

namespace demo {

// Rewrites strip row 2 (phase mod 8) + phase div 8 with glyph scanline
// phase mod 8 of `line`, centred by its full length. The show passes phases
// 0..15 and lines of at most 40 characters; a larger phase is taken mod 16
// and characters beyond the 40 cells are cut.
void WriterStep(std::string_view line, TStrip& strip, uint8_t phase);

// The per-frame line step of a scene: lines 2p and 2p + 1 of `table` into
// Strip1 and Strip2, p = ((frame_count div 32) mod n) div 2, both at phase
// frame_count mod 16. n is the table's even line count (at most its size);
// frame_count is not negative.
void WriteLinePair(std::span<const std::string_view> table, int32_t n, int32_t frame_count);

}  // namespace demo
