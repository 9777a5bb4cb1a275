#include "host/web/page_sound.h"

#include <emscripten/emscripten.h>

#include "machine/board.h"

namespace host::web {
namespace {

// 0 starting, 3 no sound output (the page's audio could not start); a later
// failure (the library refusing the module) the page reports itself.
EM_JS(int, page_sound_start,
      (const uint8_t* image, size_t size, int rate, int loop, const uint8_t* volumes, double tick),
      {
        return Module.page.soundStart(HEAPU8.slice(image, image + size), rate, loop,
                                      Array.from(HEAPU8.subarray(volumes, volumes + 4)), tick);
      });

EM_JS(void, page_sound_volumes, (const uint8_t* volumes, double tick),
      { Module.page.soundVolumes(Array.from(HEAPU8.subarray(volumes, volumes + 4)), tick); });

EM_JS(void, page_sound_stop, (double tick), { Module.page.soundStop(tick); });

EM_JS(void, page_sound_failure, (char* to, size_t size),
      { stringToUTF8(Module.page.soundFailure || "", to, size); });

double Tick() {
  return static_cast<double>(machine::IdealNow());
}

}  // namespace

music::StartOutcome PageSound::Start(std::vector<uint8_t> image, uint16_t rate, uint16_t /*device*/,
                                     bool loop, const music::Volumes& volumes) {
  using Kind = music::StartOutcome::Kind;
  int outcome =
      page_sound_start(image.data(), image.size(), rate, loop ? 1 : 0, volumes.data(), Tick());
  if (outcome == 0) return {};
  char why[200];
  page_sound_failure(why, sizeof why);
  return {outcome == 1 ? Kind::kRefused : outcome == 2 ? Kind::kOutOfMemory : Kind::kNoOutput, why};
}

void PageSound::SetVolumes(const music::Volumes& volumes) {
  page_sound_volumes(volumes.data(), Tick());
}

void PageSound::Stop() {
  page_sound_stop(Tick());
}

}  // namespace host::web
