// The music in virtual time: mixed along the machine's clock instead of a
// sound card's, sample-exact to the ticks at which the show starts it,
// changes its volumes and stops it. Each of those calls first mixes every
// frame due before its tick (frame n is due at n x 25,175,000 / rate), then
// makes its change; and while the music plays, every retrace mixes the frames
// due before it, so that a file writer gets the sound in step with the
// pictures. The frames go to an AudioSink. Without one nothing is mixed: a
// trace or a snapshot needs the music's events, not its sound. The module is
// still loaded, so that a file the library refuses is refused as in real
// time. (libopenmpt takes a volume change at its next module tick, at most
// 20 ms later at 125 BPM, as the era's players did in their timer tick.)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sound/audio_sink.h"
#include "host/sound/module_openmpt.h"
#include "host/sound/sound_output.h"
#include "machine/board.h"
#include "machine/machine.h"

namespace host {

class VirtualAudio : public SoundOutput, public machine::Monitor {
 public:
  explicit VirtualAudio(AudioSink* sink) : sink_(sink) {}
  ~VirtualAudio() override { machine::Detach(this); }

  // The frame of the show's sample grid at tick t: t x rate / 25,175,000,
  // rounded down.
  static uint64_t FrameAt(machine::Tick t, uint32_t rate);

  std::vector<std::string> DeviceNames() override { return {}; }
  music::StartOutcome Start(std::vector<uint8_t> image, uint16_t rate, uint16_t device, bool loop,
                            const music::Volumes& volumes) override;
  void SetVolumes(const music::Volumes& volumes) override;
  void Stop() override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;

 private:
  void MixUntil(machine::Tick t);

  AudioSink* sink_;
  std::unique_ptr<OpenmptModule> module_;
  uint32_t rate_ = 0;
  uint64_t next_frame_ = 0;
  std::vector<int16_t> block_;
};

}  // namespace host
