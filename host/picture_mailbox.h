// The latest picture latched by the show, handed from the show's thread to
// the thread that presents it. Three buffers: the show fills one, one waits,
// one is on screen. The show never waits for the presenter (a newer picture
// replaces one not yet taken) and a picture is never torn.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "host/picture_converter.h"

namespace host {

class PictureMailbox {
 public:
  // `wake` runs on the show's thread when a picture arrives and the
  // presenter has taken everything before it: one wake per Take, not one per
  // picture.
  explicit PictureMailbox(std::function<void()> wake = {});

  // --- The show's thread ---
  // The buffer to fill with the picture of the next Post.
  RgbPicture& Back() { return *buffers_[back_]; }
  // The picture of retrace k is in Back(); or, with `changed` false, retrace
  // k showed the same picture as the last one posted.
  void Post(uint64_t k, bool changed);

  // --- The presenter's thread ---
  // The newest picture posted since the last Take, or nullptr. Valid until
  // the next Take.
  const RgbPicture* Take();
  // How many retraces have been posted since the start.
  uint64_t Posted();
  // Waits until more than `posted` retraces have been posted, or until
  // `deadline`. Returns whether they have.
  bool WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline);

 private:
  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::unique_ptr<RgbPicture> buffers_[3];
  int back_ = 0, ready_ = 1, front_ = 2;
  bool fresh_ = false;     // ready_ holds a picture not yet taken
  bool woken_ = false;     // a wake is out and not yet answered by Take
  uint64_t retraces_ = 0;  // retraces posted: the latest is retraces_ - 1
};

}  // namespace host
