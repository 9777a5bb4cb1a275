// One module in libopenmpt, mixed the way a PC player of the era mixed it:
// no interpolation, no Amiga filter emulation, no dither; the four channels
// panned left, right, right, left at 50 % stereo separation. libopenmpt is
// not thread-safe: one thread at a time may use an object of this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "music/backend.h"

namespace openmpt {
class module_ext;
namespace ext {
class interactive;
}
}  // namespace openmpt

namespace host {

// libopenmpt could not read the image as a four-channel MOD module.
struct ModuleRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OpenmptModule {
 public:
  static constexpr int kStereoSeparationPercent = 50;

  // Loads from memory, once a warm-up in flight has ended (openmpt_warm_up.h).
  // Throws ModuleRefused, or std::bad_alloc.
  OpenmptModule(const std::vector<uint8_t>& image, uint32_t rate, bool loop);
  ~OpenmptModule();
  OpenmptModule(const OpenmptModule&) = delete;
  OpenmptModule& operator=(const OpenmptModule&) = delete;

  // The next `frames` stereo frames into `stereo` (2 x frames samples);
  // silence once an unlooped song has ended.
  void Render(int16_t* stereo, size_t frames);
  // 0..255 onto the library's linear channel volume 0.0..1.0.
  void SetVolumes(const music::Volumes& volumes);
  // The tempo now playing: a tick lasts 2.5 s / tempo.
  int Tempo() const;
  // The position in the order list now playing.
  int CurrentOrder() const;

 private:
  struct Log;
  std::unique_ptr<Log> log_;
  std::unique_ptr<openmpt::module_ext> module_;
  openmpt::ext::interactive* interactive_ = nullptr;
  uint32_t rate_;
};

// The module ready to render at `volumes`, or why it could not be had: kRefused
// with the library's words, or kOutOfMemory.
using LoadedModule = std::variant<std::unique_ptr<OpenmptModule>, music::StartOutcome>;
LoadedModule LoadModule(const std::vector<uint8_t>& image, uint32_t rate, bool loop,
                        const music::Volumes& volumes);

}  // namespace host
