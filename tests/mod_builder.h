// Small 31-instrument modules built for a test: every pattern starts all
// four channels at once on row 0 with sample 1, a looped square wave at full
// volume, each pattern at its own pitch, so that the position playing can be
// heard and the first row sounds from the first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TestModule {
  std::vector<uint8_t> orders{0, 1, 2};  // the song; its highest entry + 1 patterns
  uint8_t restart = 0;                   // byte 951
  std::string tag = "M.K.";
  uint8_t speed = 6;  // F command on row 0 of every pattern
  // Extra bytes after the module, and samples 2..31 left empty.
  size_t trailing = 0;
};

std::vector<uint8_t> BuildModule(const TestModule& shape);

// Byte offsets of the layout, for tests that change one field.
inline constexpr size_t kSongLengthAt = 950;
inline constexpr size_t kRestartAt = 951;
inline constexpr size_t kOrdersAt = 952;
inline constexpr size_t kTagAt = 1080;
inline size_t SampleFieldAt(int sample, size_t field) {
  return 20 + 30 * static_cast<size_t>(sample) + field;
}

// Writes `bytes` to `path`.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace testing_support
