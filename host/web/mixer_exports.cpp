// The music's mixer as the page's AudioWorklet calls it: one module in
// libopenmpt with the host's settings (module_openmpt.h), mixed on the audio
// thread, so that the music goes on while the page's own thread waits or the
// tab is hidden. The worklet runs its own instance of the program's .wasm,
// never its main, and calls only these: it writes the module image into the
// buffer it asks for, starts it, and asks for blocks of 16-bit stereo frames.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "host/sound/module_openmpt.h"
#include "music/mod_layout.h"

namespace {

std::vector<uint8_t> image;
std::unique_ptr<host::OpenmptModule> module;
std::vector<int16_t> block;

}  // namespace

extern "C" {

// Room for an image of `bytes` bytes, to be written before zunk_mixer_start.
EMSCRIPTEN_KEEPALIVE uint8_t* zunk_mixer_image(uint32_t bytes) {
  image.assign(bytes, 0);
  return image.data();
}

// Lays out the image written as a whole module file, as the player does
// before it starts one: for a page that mixes or checks a file of its own.
// Returns 0 when laid out, 1 when the file is shorter than a module's
// header, 2 when it is shorter than its header says.
EMSCRIPTEN_KEEPALIVE int zunk_mixer_lay_out() {
  if (image.size() < music::kHeaderSize) return 1;
  size_t size = music::ModuleSize(
      std::span<const uint8_t, music::kHeaderSize>(image.data(), music::kHeaderSize));
  if (image.size() < size) return 2;
  image.resize(size);
  image = music::NormalizeModule(image, false);
  return 0;
}

// Starts the image (laid out by the player) at `rate` Hz, at the channel
// volumes v1..v4: 0 when it plays, 1 when libopenmpt refuses it, 2 when
// memory runs out (the numbers of SoundStart in page_bridge.h and bridge.js).
EMSCRIPTEN_KEEPALIVE int zunk_mixer_start(uint32_t rate, int loop, int v1, int v2, int v3, int v4) {
  module.reset();
  music::Volumes volumes{static_cast<uint8_t>(v1), static_cast<uint8_t>(v2),
                         static_cast<uint8_t>(v3), static_cast<uint8_t>(v4)};
  auto loaded = host::LoadModule(image, rate, loop != 0, volumes);
  std::vector<uint8_t>().swap(image);
  if (auto* failed = std::get_if<music::StartOutcome>(&loaded)) {
    return failed->kind == music::StartOutcome::Kind::kOutOfMemory ? 2 : 1;
  }
  module = std::move(std::get<std::unique_ptr<host::OpenmptModule>>(loaded));
  return 0;
}

EMSCRIPTEN_KEEPALIVE void zunk_mixer_volumes(int v1, int v2, int v3, int v4) {
  if (module) {
    module->SetVolumes({static_cast<uint8_t>(v1), static_cast<uint8_t>(v2),
                        static_cast<uint8_t>(v3), static_cast<uint8_t>(v4)});
  }
}

EMSCRIPTEN_KEEPALIVE void zunk_mixer_stop() {
  module.reset();
}

// The next `frames` frames, left and right interleaved; silence when no
// module plays.
EMSCRIPTEN_KEEPALIVE const int16_t* zunk_mixer_render(uint32_t frames) {
  block.assign(2 * static_cast<size_t>(frames), 0);
  if (module) module->Render(block.data(), frames);
  return block.data();
}

}  // extern "C"
