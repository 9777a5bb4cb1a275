// The music in a page: mixed by libopenmpt in the page's AudioWorklet (an
// instance of the program's own .wasm, mixer_exports.cpp) with the program's
// settings, so it goes on while the show waits or the tab is hidden. Each
// call is stamped with the show's tick, and the worklet makes it take effect
// at the sample of that tick on the schedule, heard when the picture of that
// tick is shown.
#pragma once

#include "host/sound/sound_output.h"

namespace host::web {

class PageSound : public SoundOutput {
 public:
  // The page's one output is the menu's "a".
  std::vector<std::string> DeviceNames() override { return {}; }
  music::StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                            const music::Volumes& volumes) override;
  void SetVolumes(const music::Volumes& volumes) override;
  void Stop() override;
};

}  // namespace host::web
