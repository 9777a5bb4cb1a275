#include "host/web/page_sound.h"

#include "host/web/page_bridge.h"
#include "machine/board.h"

namespace host::web {
namespace {

double Tick() {
  return static_cast<double>(machine::IdealNow());
}

}  // namespace

// The page readied its sound when the menu was answered, so it knows the
// outcome at once; a start it is still waiting for plays when it can.
music::StartOutcome PageSound::Start(std::vector<uint8_t> image, uint16_t rate, uint16_t /*device*/,
                                     bool loop, const music::Volumes& volumes) {
  using Kind = music::StartOutcome::Kind;
  switch (page::SoundStartAt(image.data(), image.size(), rate, loop, volumes.data(), Tick())) {
    case page::SoundStart::kPlaying:
      return {};
    case page::SoundStart::kRefused:
      return {Kind::kRefused, page::SoundFailure()};
    case page::SoundStart::kOutOfMemory:
      return {Kind::kOutOfMemory, page::SoundFailure()};
    case page::SoundStart::kNoOutput:
      break;
  }
  return {Kind::kNoOutput, page::SoundFailure()};
}

void PageSound::SetVolumes(const music::Volumes& volumes) {
  page::SoundVolumes(volumes.data(), Tick());
}

void PageSound::Stop() {
  page::SoundStop(Tick());
}

}  // namespace host::web
