#include "host/openmpt_warm_up.h"

#include <cstring>
#include <future>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <mutex>
#include <ostream>
#include <system_error>

#include "music/mod_layout.h"

namespace host {
namespace {

constexpr size_t kSongLengthAt = 950;
constexpr size_t kTagAt = 1080;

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

std::vector<uint8_t> WarmUpImage() {
  std::vector<uint8_t> image(music::kHeaderSize + music::kPatternSize, 0);
  image[kSongLengthAt] = 1;
  std::memcpy(&image[kTagAt], "M.K.", 4);
  return image;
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
