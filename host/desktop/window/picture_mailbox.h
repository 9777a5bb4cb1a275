// What the show's thread hands the main thread: the latest picture latched
// (the frame buffer and the DAC, as bytes: all pixel work is the main
// thread's) with what changed in it, and a bell for anything else it must
// look at. Three buffers: the show fills one, one waits, one is on screen.
// The show never waits for the main thread (a newer picture replaces one not
// yet taken) and a picture is never torn. The bell rings only for a new
// picture or a Ring, not for a retrace that shows the same, and the main
// thread can wait for it and for the window system's connection at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/desktop/window/bell.h"
#include "host/picture/picture_converter.h"
#include "host/picture/picture_history.h"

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
  // The picture of retrace k, generation `picture` of the poster's history,
  // is in Back(), its rows and DAC last changed as `generations` says; or,
  // with `changed` false, retrace k showed the same picture as the last one
  // posted.
  void Post(uint64_t k, bool changed, uint64_t picture = 0,
            const PictureGenerations* generations = nullptr);

  // --- Any thread ---
  // Wakes the main thread's Wait without a picture.
  void Ring();

  // --- The main thread ---
  // Waits until a picture not yet taken is there or the bell has rung, or
  // until `deadline`, or until `other` (a file descriptor; -1 for none) has
  // something to read. Returns whether `other` has.
  bool Wait(std::chrono::steady_clock::time_point deadline, int other = -1);
  // The newest picture posted since the last Take, or nullptr. Valid until
  // the next Take.
  const IndexedPicture* Take();
  // What the picture the last Take returned changed from the one taken
  // before it (everything for the first, or when the poster gave no
  // generations).
  const PictureChanges& TakenChanges() const { return taken_changes_; }
  // How many retraces have been posted since the start.
  uint64_t Posted();
  // Waits until more than `posted` retraces have been posted, or until
  // `deadline`. Returns whether they have.
  bool WaitFor(uint64_t posted, std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable retraced_;  // only while a WaitFor waits
  Bell bell_;
  struct Buffer {
    IndexedPicture picture;
    uint64_t holds = 0;
    PictureGenerations generations;
    bool stamped = false;
  };
  std::unique_ptr<Buffer> buffers_[3];
  int back_ = 0, ready_ = 1, front_ = 2;
  bool fresh_ = false;  // ready_ holds a picture not yet taken
  bool rung_ = false;
  int retrace_waiters_ = 0;
  uint64_t retraces_ = 0;  // retraces posted: the latest is retraces_ - 1
  // The main thread's own.
  uint64_t taken_ = 0;  // the number of the picture last taken
  PictureChanges taken_changes_ = PictureChanges::All();
};

}  // namespace host
