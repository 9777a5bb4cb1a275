#include "host/picture/picture_queue.h"

#include <cstring>

namespace host {
namespace {

// Compared a word at a time without an early exit, so that it vectorises:
// memcmp is a byte loop in wasm's C library.
bool Same(const uint8_t* a, const uint8_t* b, size_t bytes) {
  uint64_t any = 0;
  for (size_t i = 0; i < bytes; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    any |= x ^ y;
  }
  return any == 0;
}

// The rows and DAC of `picture` that differ from `kept`, which then holds it.
PictureChanges Keep(const machine::Picture& picture, IndexedPicture& kept) {
  static_assert(kPictureWidth % 8 == 0 && sizeof(kept.dac) % 8 == 0);
  PictureChanges changes;
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint8_t* row = picture.frame + y * kPictureWidth;
    uint8_t* into = kept.frame.data() + y * kPictureWidth;
    if (Same(row, into, kPictureWidth)) continue;
    std::memcpy(into, row, kPictureWidth);
    changes.rows.set(y);
  }
  if (!Same(picture.dac, kept.dac.data(), kept.dac.size())) {
    std::memcpy(kept.dac.data(), picture.dac, kept.dac.size());
    changes.dac = true;
  }
  return changes;
}

}  // namespace

PictureQueue::PictureQueue(size_t capacity) : slots_(capacity < 1 ? 1 : capacity) {}

void PictureQueue::DropFirst() {
  PictureChanges dropped = At(0).changes;
  first_ = (first_ + 1) % slots_.size();
  --count_;
  if (count_ > 0) {
    At(0).changes |= dropped;
  } else {
    carried_ |= dropped;
  }
}

void PictureQueue::Push(uint64_t k, const machine::Picture& picture) {
  // First, so that a queue of one passes the dropped picture's changes on
  // to this one.
  if (count_ == slots_.size()) DropFirst();
  PictureChanges changes = Keep(picture, latest_);
  changes |= carried_;
  carried_ = {};
  Entry& entry = At(count_++);
  entry.picture = latest_;
  entry.changes = changes;
  entry.k = k;
  entry.due = picture.due;
}

const PictureQueue::Entry* PictureQueue::TakeDue(machine::Tick now) {
  size_t due = 0;
  while (due < count_ && At(due).due <= now) ++due;
  if (due == 0) return nullptr;
  PictureChanges changes;
  for (size_t i = 0; i < due; ++i) changes |= At(i).changes;
  Entry& taken = At(due - 1);
  taken.changes = changes;
  first_ = (first_ + due) % slots_.size();
  count_ -= due;
  return &taken;
}

}  // namespace host
