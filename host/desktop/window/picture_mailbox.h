// What the show's thread hands the main thread: the latest picture latched
// (the frame buffer and the DAC, as bytes: all pixel work is the main
// thread's), and a bell for anything else it must look at. Three buffers: the
// show fills one, one waits, one is on screen. The show never waits for the
// main thread (a newer picture replaces one not yet taken) and a picture is
// never torn. Waking goes through a condition variable, not the window
// system's event queue, which would cost a round trip to the X server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/picture/picture_converter.h"

namespace host {

class PictureMailbox {
 public:
  PictureMailbox();

  // --- The show's thread ---
  // The buffer to fill with the picture of the next Post, and the number
  // the poster gave the picture it last held (0: none), so that only what
  // changed since needs writing.
  IndexedPicture& Back() { return buffers_[back_]->picture; }
  uint64_t BackHolds() const { return buffers_[back_]->holds; }
  // The picture of retrace k, numbered `picture` by the poster, is in
  // Back(); or, with `changed` false, retrace k showed the same picture as
  // the last one posted.
  void Post(uint64_t k, bool changed, uint64_t picture = 0);

  // --- Any thread ---
  // Wakes the main thread's Wait without a picture.
  void Ring();

  // --- The main thread ---
  // Waits until a picture not yet taken is there or the bell has rung, or
  // until `deadline`.
  void Wait(std::chrono::steady_clock::time_point deadline);
  // The newest picture posted since the last Take, or nullptr. Valid until
  // the next Take.
  const IndexedPicture* Take();
  // How many retraces have been posted since the start.
  uint64_t Posted();
  // Waits until more than `posted` retraces have been posted, or until
  // `deadline`. Returns whether they have.
  bool WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  struct Buffer {
    IndexedPicture picture;
    uint64_t holds = 0;
  };
  std::unique_ptr<Buffer> buffers_[3];
  int back_ = 0, ready_ = 1, front_ = 2;
  bool fresh_ = false;  // ready_ holds a picture not yet taken
  bool rung_ = false;
  uint64_t retraces_ = 0;  // retraces posted: the latest is retraces_ - 1
};

}  // namespace host
