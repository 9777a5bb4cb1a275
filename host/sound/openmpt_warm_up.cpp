#include "host/sound/openmpt_warm_up.h"

#include <atomic>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <ostream>

#include "music/mod_layout.h"

namespace host {
namespace {

std::atomic<OpenmptWarmUpWait> warm_up_wait{nullptr};

}  // namespace

// An all-zero header and pattern, laid out as the player lays out every
// module: a song of one position and the "M.K." tag.
std::vector<uint8_t> WarmUpImage() {
  const std::vector<uint8_t> blank(music::kHeaderSize + music::kPatternSize, 0);
  return music::NormalizeModule(blank, false);
}

void LoadOpenmptWarmUp() {
  std::ostream quiet(nullptr);  // the library's log goes nowhere
  try {
    openmpt::module_ext module(WarmUpImage(), quiet);
  } catch (...) {
    // Nothing lost but the head start: the real load reports its own trouble.
  }
}

void SetOpenmptWarmUpWait(OpenmptWarmUpWait wait) {
  warm_up_wait = wait;
}

void AwaitOpenmptWarmUp() {
  if (OpenmptWarmUpWait wait = warm_up_wait.load()) wait();
}

}  // namespace host
