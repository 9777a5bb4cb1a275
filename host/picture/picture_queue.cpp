/*
 * Keeps latched pictures in a ring, each with its own copy of the history's stamps, so that
 * dropped or skipped pictures lose no changes for the one finally taken.
 */
#include "host/picture/picture_queue.h"

namespace host {

PictureQueue::PictureQueue(size_t capacity) : slots_(capacity < 1 ? 1 : capacity) {}

void PictureQueue::Push(uint64_t k, const machine::Picture& picture) {
  if (count_ == slots_.size()) {
    first_ = (first_ + 1) % slots_.size();
    --count_;
  }
  history_.Update(picture);
  Entry& entry = At(count_++);
  entry.picture = history_.picture();
  entry.k = k;
  entry.due = picture.due;
  entry.generation = history_.generation();
  entry.generations = history_.generations();
}

const PictureQueue::Entry* PictureQueue::TakeDue(machine::Tick now) {
  // Counts from the oldest and stops at the first not due: with ticks 10, 20, 30 and now 25, it
  // takes the second.
  size_t due = 0;
  while (due < count_ && At(due).due <= now) ++due;
  if (due == 0) return nullptr;
  Entry& taken = At(due - 1);
  taken.changes = taken.generations.Since(taken_);
  taken_ = taken.generation;
  first_ = (first_ + due) % slots_.size();
  count_ -= due;
  return &taken;
}

}  // namespace host
