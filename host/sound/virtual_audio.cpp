/*
 * Mixes the music up to a given tick of the machine's clock and hands the frames to the sink in
 * blocks. Start, SetVolumes, Stop and Retrace all go through MixUntil, which advances next_frame_,
 * the first frame not yet mixed. A non-null module_ marks music as playing; without it the last
 * three do nothing.
 */
#include "host/sound/virtual_audio.h"

#include <algorithm>
#include <utility>

namespace host {
namespace {

constexpr uint64_t kBlockFrames = 4096;

}  // namespace

uint64_t VirtualAudio::FrameAt(machine::Tick t, uint32_t rate) {
  // Multiplied before dividing, or every tick of the first second would give frame 0. At 44,100
  // Hz, tick 12,587,500 (half a second) gives frame 22,050.
  return t * rate / machine::kTicksPerSecond;
}

music::StartOutcome VirtualAudio::Start(std::vector<uint8_t> image, uint16_t rate,
                                        uint16_t /*device*/, bool loop,
                                        const music::Volumes& volumes) {
  using Kind = music::StartOutcome::Kind;
  Stop();
  auto loaded = LoadModule(image, rate, loop, volumes);
  if (auto* failed = std::get_if<music::StartOutcome>(&loaded)) return *failed;
  module_ = std::move(std::get<std::unique_ptr<OpenmptModule>>(loaded));
  rate_ = rate;
  // Counted from tick 0 of the clock, not from this start, so the first frame is seldom 0.
  next_frame_ = FrameAt(machine::Now(), rate_);
  block_.resize(2 * kBlockFrames);
  if (sink_ != nullptr) sink_->Begin(rate_, next_frame_);
  machine::Attach(this);
  return {Kind::kPlaying, {}};
}

void VirtualAudio::SetVolumes(const music::Volumes& volumes) {
  if (!module_) return;
  MixUntil(machine::Now());
  module_->SetVolumes(volumes);
}

void VirtualAudio::Stop() {
  if (!module_) return;
  MixUntil(machine::Now());
  module_.reset();
  machine::Detach(this);
  if (sink_ != nullptr) sink_->End();
}

void VirtualAudio::Retrace(uint64_t, machine::Tick t, const machine::Picture&) {
  if (module_) MixUntil(t);
}

void VirtualAudio::MixUntil(machine::Tick t) {
  uint64_t due = FrameAt(t, rate_);
  // Nobody hears a mix without a sink: the frames are only counted, and the
  // module keeps its volume changes for a mix that never comes.
  if (sink_ == nullptr) {
    next_frame_ = std::max(next_frame_, due);
    return;
  }
  while (next_frame_ < due) {
    // With 10,000 frames due, the blocks are 4096, 4096 and 1808 frames, so block_ never
    // overflows.
    size_t frames = static_cast<size_t>(std::min(due - next_frame_, kBlockFrames));
    module_->Render(block_.data(), frames);
    if (sink_ != nullptr) sink_->Write(block_.data(), frames);
    next_frame_ += frames;
  }
}

}  // namespace host
