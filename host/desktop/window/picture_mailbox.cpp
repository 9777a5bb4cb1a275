#include "host/desktop/window/picture_mailbox.h"

#include <utility>

namespace host {

PictureMailbox::PictureMailbox() {
  for (auto& b : buffers_) b = std::make_unique<Buffer>();
}

void PictureMailbox::Post(uint64_t k, bool changed, uint64_t picture) {
  {
    std::lock_guard lock(mutex_);
    if (changed) {
      buffers_[back_]->holds = picture;
      std::swap(back_, ready_);
      fresh_ = true;
    }
    retraces_ = k + 1;
  }
  changed_.notify_all();
}

void PictureMailbox::Ring() {
  {
    std::lock_guard lock(mutex_);
    rung_ = true;
  }
  changed_.notify_all();
}

void PictureMailbox::Wait(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return fresh_ || rung_; });
  rung_ = false;
}

const IndexedPicture* PictureMailbox::Take() {
  std::lock_guard lock(mutex_);
  if (!fresh_) return nullptr;
  std::swap(ready_, front_);
  fresh_ = false;
  return &buffers_[front_]->picture;
}

uint64_t PictureMailbox::Posted() {
  std::lock_guard lock(mutex_);
  return retraces_;
}

bool PictureMailbox::WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return retraces_ > posted; });
}

}  // namespace host
