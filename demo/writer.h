// The line writer: one pixel row of one text line into a strip per call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "demo/globals.h"

namespace demo {

// Rewrites strip row 2 (phase mod 8) + phase div 8 with glyph scanline
// phase mod 8 of `line`, centred by its full length.
void WriterStep(std::string_view line, TStrip& strip, uint8_t phase);

// The per-frame line step of a scene: lines 2p and 2p + 1 of `table` into
// Strip1 and Strip2, p = ((frame_count div 32) mod n) div 2.
void WriteLinePair(std::span<const std::string_view> table, int32_t n, int32_t frame_count);

}  // namespace demo
