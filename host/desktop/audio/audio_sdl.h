// The music in real time: an SDL audio device whose callback owns the module
// and mixes it block by block on SDL's audio thread. The show's calls reach
// the module under the device's lock, between two blocks.
//
// The block is one tick of the module (20 ms at its usual tempo of 125),
// and the blocks start on ticks: the module applies a volume change at its
// next tick, and that tick begins the next block, the one heard when the
// block playing ends. So a change is heard at the next tick heard, as soon as
// the module allows, with one wake-up of SDL's audio thread a tick. SDL
// converts the rate to the device's own.
#pragma once

#include <SDL_audio.h>

#include <memory>
#include <string>
#include <vector>

#include "host/sound/module_openmpt.h"
#include "host/sound/sound_output.h"

namespace host {

class SdlAudio : public SoundOutput {
 public:
  // Frames in one tick of a module at `tempo` (the MOD's beats a minute: a
  // tick is 2.5 s / tempo) mixed at `rate` Hz.
  static uint16_t BlockFrames(uint16_t rate, int tempo);

  // Starts SDL's audio subsystem; when that fails (no sound hardware, no
  // driver) the outputs are empty and Start answers kNoOutput.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  std::vector<std::string> DeviceNames() override;
  music::StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                            const music::Volumes& volumes) override;
  void SetVolumes(const music::Volumes& volumes) override;
  void Stop() override;

 private:
  static void Mix(void* self, Uint8* stream, int bytes);
  // Closes the device a Stop has paused.
  void Close();
  // A device is open and its callback mixes the module.
  bool Playing() const { return device_ != 0 && module_ != nullptr; }

  bool subsystem_ = false;
  std::string init_error_;
  std::vector<std::string> names_;
  SDL_AudioDeviceID device_ = 0;  // open, and paused once the module is gone
  std::unique_ptr<OpenmptModule> module_;
};

}  // namespace host
