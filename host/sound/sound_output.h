// A way of sounding the music: an SDL audio device in real time, the
// headless renderer in virtual time. The half of music::Backend that mixes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/backend.h"

namespace host {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // The outputs besides the default one, by name.
  virtual std::vector<std::string> DeviceNames() = 0;
  virtual music::StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device,
                                    bool loop, const music::Volumes& volumes) = 0;
  virtual void SetVolumes(const music::Volumes& volumes) = 0;
  virtual void Stop() = 0;
};

}  // namespace host
