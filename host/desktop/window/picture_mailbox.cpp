/*
 * Passes pictures from the show's thread to the main thread by swapping buffer indices under a
 * mutex, so no pixels are copied. Post swaps back_ with ready_, and Take swaps ready_ with front_.
 * Each thread thus works outside the lock on a buffer the other cannot reach.
 */
#include "host/desktop/window/picture_mailbox.h"

#include <utility>

namespace host {

PictureMailbox::PictureMailbox() {
  for (auto& b : buffers_) b = std::make_unique<Buffer>();
}

void PictureMailbox::Post(uint64_t k, bool changed, uint64_t picture,
                          const PictureGenerations* generations) {
  if (changed) {
    Buffer& back = *buffers_[back_];
    back.stamped = generations != nullptr;
    if (generations != nullptr) back.generations = *generations;
  }
  bool waiters = false;
  {
    std::lock_guard lock(mutex_);
    if (changed) {
      buffers_[back_]->holds = picture;
      // An untaken picture comes back here as the next buffer to fill, which is how a newer one
      // replaces it.
      std::swap(back_, ready_);
      fresh_ = true;
    }
    retraces_ = k + 1;
    waiters = retrace_waiters_ > 0;
  }
  if (changed) bell_.Ring();
  if (waiters) retraced_.notify_all();
}

void PictureMailbox::Ring() {
  {
    std::lock_guard lock(mutex_);
    rung_ = true;
  }
  bell_.Ring();
}

bool PictureMailbox::Wait(std::chrono::steady_clock::time_point deadline, int other) {
  {
    std::lock_guard lock(mutex_);
    if (fresh_ || rung_) {
      // The bell may still hold its ring after this early return, so a later Wait can end with
      // nothing new.
      rung_ = false;
      return false;
    }
  }
  // A Post or Ring after the look above has rung the bell: the wait ends at
  // once.
  bool readable = bell_.Wait(other, deadline).other;
  std::lock_guard lock(mutex_);
  // A Ring landing just before this lock loses its flag, but its bell still ends the next Wait.
  rung_ = false;
  return readable;
}

const IndexedPicture* PictureMailbox::Take() {
  {
    std::lock_guard lock(mutex_);
    if (!fresh_) return nullptr;
    std::swap(ready_, front_);
    fresh_ = false;
  }
  const Buffer& front = *buffers_[front_];
  // Without generations, or numbered not after the one taken last, all of
  // it is new.
  const bool related = front.stamped && front.holds > taken_;
  // With 5 taken last and 7 here, the changes since 5 include those of the skipped 6.
  taken_changes_ = related ? front.generations.Since(taken_) : PictureChanges::All();
  taken_ = front.holds;
  return &front.picture;
}

uint64_t PictureMailbox::Posted() {
  std::lock_guard lock(mutex_);
  return retraces_;
}

bool PictureMailbox::WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Counted under the mutex, so Post notifies only when somebody waits and no retrace slips by
  // between the check and the sleep.
  ++retrace_waiters_;
  bool arrived = retraced_.wait_until(lock, deadline, [&] { return retraces_ > posted; });
  --retrace_waiters_;
  return arrived;
}

}  // namespace host
