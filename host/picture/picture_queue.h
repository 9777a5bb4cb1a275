// Pictures latched ahead of the screen that shows them: a screen whose show
// runs ahead of it (so that the music's events reach the sound output before
// their samples are heard) keeps each retrace's picture here, and at each
// refresh takes the newest one due, with every row that changed since the
// picture it took last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/picture/picture_converter.h"
#include "host/picture/picture_history.h"
#include "machine/board.h"

namespace host {

class PictureQueue {
 public:
  struct Entry {
    IndexedPicture picture;
    PictureChanges changes;  // since the picture taken before it, once taken
    uint64_t k = 0;
    machine::Tick due = 0;
    uint64_t generation = 0;  // the picture's in the history
    PictureGenerations generations;
  };

  // Room for `capacity` pictures not yet taken: more than are latched ahead
  // of the screen. When it is full the oldest goes.
  explicit PictureQueue(size_t capacity);

  void Push(uint64_t k, const machine::Picture& picture);
  // The newest picture due at or before `now` (its `changes` all those since
  // the picture taken before it), and those before it gone; nullptr when none
  // is due. It stays valid until the next Push.
  const Entry* TakeDue(machine::Tick now);

  bool empty() const { return count_ == 0; }
  // The due tick of the newest picture; only when not empty.
  machine::Tick last_due() const { return At(count_ - 1).due; }

 private:
  Entry& At(size_t i) { return slots_[(first_ + i) % slots_.size()]; }
  const Entry& At(size_t i) const { return slots_[(first_ + i) % slots_.size()]; }

  std::vector<Entry> slots_;
  size_t first_ = 0;
  size_t count_ = 0;
  PictureHistory history_;
  uint64_t taken_ = 0;  // the generation of the picture taken last
};

}  // namespace host
