// The bell where SDL is the whole window system: nothing else to watch, so
// a condition variable.
#include <condition_variable>
#include <mutex>

#include "host/desktop/window/bell.h"

namespace host {

struct Bell::State {
  std::mutex mutex;
  std::condition_variable rung;
  bool ringing = false;
};

Bell::Bell() : state_(std::make_unique<State>()) {}

Bell::~Bell() = default;

void Bell::Ring() {
  {
    std::lock_guard lock(state_->mutex);
    state_->ringing = true;
  }
  state_->rung.notify_all();
}

Bell::Woke Bell::Wait(int, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  auto ringing = [this] { return state_->ringing; };
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    state_->rung.wait(lock, ringing);
  } else {
    state_->rung.wait_until(lock, deadline, ringing);
  }
  Woke woke;
  woke.rung = state_->ringing;
  state_->ringing = false;
  return woke;
}

}  // namespace host
