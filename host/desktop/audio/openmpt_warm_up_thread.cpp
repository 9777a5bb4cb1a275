#include "host/desktop/audio/openmpt_warm_up_thread.h"

#include <future>
#include <mutex>
#include <system_error>

#include "host/sound/openmpt_warm_up.h"

namespace host {
namespace {

std::mutex warm_up_mutex;
// Its destructor waits for the load: the program never ends with it running.
std::future<void> warm_up;

void AwaitWarmUpThread() {
  std::lock_guard lock(warm_up_mutex);
  if (warm_up.valid()) warm_up.wait();
}

}  // namespace

void WarmUpOpenmpt() {
  std::lock_guard lock(warm_up_mutex);
  if (warm_up.valid()) return;
  SetOpenmptWarmUpWait(AwaitWarmUpThread);
  try {
    warm_up = std::async(std::launch::async, LoadOpenmptWarmUp);
  } catch (const std::system_error&) {
    // No thread to be had: the show's own load pays for the set-up.
  }
}

}  // namespace host
