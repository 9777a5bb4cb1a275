// zunk-module-render MODULE SECONDS OUT: the module mixed as the show mixes
// it (laid out by the player's rules, 11,025 Hz, looped, the host's libopenmpt
// settings), written to OUT as 16-bit stereo samples. Its last quarter fades
// the four channels out in 10 ms steps, as the finale does, so the library's
// volume ramps are part of the render. Built natively and for the web, the two
// outputs must be the same bytes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "host/sound/module_openmpt.h"
#include "music/mod_layout.h"

namespace {

constexpr uint32_t kRate = 11025;
constexpr size_t kStepFrames = 110;  // a finale volume step: 10 ms

int Fail(const std::string& message) {
  std::fprintf(stderr, "zunk-module-render: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: zunk-module-render MODULE SECONDS OUT");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  if (file.size() < music::kHeaderSize) return Fail("too short for a module");
  size_t size = music::ModuleSize(
      std::span<const uint8_t, music::kHeaderSize>(file.data(), music::kHeaderSize));
  if (file.size() < size) return Fail("shorter than its header says");
  file.resize(size);

  music::Volumes volumes{255, 255, 255, 255};
  auto loaded = host::LoadModule(music::NormalizeModule(file, false), kRate, true, volumes);
  if (auto* failed = std::get_if<music::StartOutcome>(&loaded))
    return Fail("refused: " + failed->detail);
  auto& module = *std::get<std::unique_ptr<host::OpenmptModule>>(loaded);

  const size_t frames = static_cast<size_t>(std::stoul(argv[2])) * kRate;
  const size_t fade_from = frames / 4 * 3;
  std::vector<int16_t> samples(2 * frames);
  for (size_t at = 0; at < frames; at += kStepFrames) {
    if (at >= fade_from) {
      volumes.fill(static_cast<uint8_t>(255 * (frames - at) / (frames - fade_from)));
      module.SetVolumes(volumes);
    }
    module.Render(samples.data() + 2 * at, std::min(kStepFrames, frames - at));
  }

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
  if (!out.flush()) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
