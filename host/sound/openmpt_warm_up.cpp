#include "host/sound/openmpt_warm_up.h"

#include <future>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <mutex>
#include <ostream>
#include <system_error>

#include "music/mod_layout.h"

namespace host {
namespace {

std::mutex warm_up_mutex;
// Its destructor waits for the load: the program never ends with it running.
std::future<void> warm_up;

void LoadWarmUpImage() {
  std::ostream quiet(nullptr);  // the library's log goes nowhere
  try {
    openmpt::module_ext module(WarmUpImage(), quiet);
  } catch (...) {
    // Nothing lost but the head start: the real load reports its own trouble.
  }
}

}  // namespace

// An all-zero header and pattern, laid out as the player lays out every
// module: a song of one position and the "M.K." tag.
std::vector<uint8_t> WarmUpImage() {
  const std::vector<uint8_t> blank(music::kHeaderSize + music::kPatternSize, 0);
  return music::NormalizeModule(blank, false);
}

void WarmUpOpenmpt() {
  std::lock_guard lock(warm_up_mutex);
  if (warm_up.valid()) return;
  try {
    warm_up = std::async(std::launch::async, LoadWarmUpImage);
  } catch (const std::system_error&) {
    // No thread to be had: the show's own load pays for the set-up.
  }
}

void AwaitOpenmptWarmUp() {
  std::lock_guard lock(warm_up_mutex);
  if (warm_up.valid()) warm_up.wait();
}

}  // namespace host
