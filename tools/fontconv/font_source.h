// The ROM font's source: a text file of 8x8 cells drawn with '#' and '.',
// one block per character code, 0 to 127 in order. fontconv turns it into
// the machine's font at build time; the tests read it the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fontconv {

inline constexpr int kCodes = 128;
inline constexpr int kRows = 8;

struct Glyph {
  int code = 0;
  std::string name;                   // "'A'" for the printable codes, else free text
  std::array<uint8_t, kRows> rows{};  // row 0 at the top, bit 7 the leftmost cell
};

struct SourceError {
  int line = 0;  // 1-based line of the file where the fault is
  std::string message;
};

// All 128 glyphs, or the first fault found.
std::variant<std::vector<Glyph>, SourceError> ParseFont(std::string_view text);

// A C++ file defining machine::kRomFont from the glyphs; `source_name` is
// named in its heading.
std::string EmitFontCpp(const std::vector<Glyph>& glyphs, std::string_view source_name);

}  // namespace fontconv
