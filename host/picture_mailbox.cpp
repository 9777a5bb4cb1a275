/*
 * Posting and taking swap buffer indices under the mutex and copy no pixels, so back_, ready_ and
 * front_ stay a permutation of 0, 1 and 2 and the two threads hold different buffers.
 */
#include "host/picture_mailbox.h"

#include <utility>

namespace host {

PictureMailbox::PictureMailbox(std::function<void()> wake) : wake_(std::move(wake)) {
  for (auto& b : buffers_) b = std::make_unique<RgbPicture>();
}

void PictureMailbox::Post(uint64_t k, bool changed) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (changed) {
      std::swap(back_, ready_);
      fresh_ = true;
    }
    retraces_ = k + 1;
    wake = fresh_ && !std::exchange(woken_, true);
  }
  posted_.notify_all();
  // Called after the lock is released, so a wake that calls Take at once does not deadlock on
  // mutex_.
  if (wake && wake_) wake_();
}

const RgbPicture* PictureMailbox::Take() {
  std::lock_guard lock(mutex_);
  woken_ = false;
  if (!fresh_) return nullptr;
  std::swap(ready_, front_);
  fresh_ = false;
  return buffers_[front_].get();
}

uint64_t PictureMailbox::Posted() {
  std::lock_guard lock(mutex_);
  return retraces_;
}

bool PictureMailbox::WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return posted_.wait_until(lock, deadline, [&] { return retraces_ > posted; });
}

}  // namespace host
