#include "host/desktop/window/window_monitor.h"

#include <algorithm>
#include <cstring>

namespace host {

WindowMonitor::WindowMonitor(PictureMailbox& mailbox, std::function<void(uint8_t)> mode_set)
    : mailbox_(mailbox), mode_set_(std::move(mode_set)) {}

void WindowMonitor::ModeSet(uint8_t mode, machine::Tick) {
  posted_ = false;
  if (mode_set_) mode_set_(mode);
}

// Row by row: only the rows that changed are copied into the kept picture,
// and into the mailbox's buffer only the rows that changed since the picture
// it holds (the main thread touched it last, so every byte is a transfer
// between processor caches).
void WindowMonitor::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  const uint64_t next = serial_ + 1;
  bool changed = false;
  if (!posted_ || std::memcmp(last_.dac.data(), picture.dac, last_.dac.size()) != 0) {
    std::copy_n(picture.dac, last_.dac.size(), last_.dac.begin());
    stamps_.dac = next;
    changed = true;
  }
  for (int y = 0; y < kPictureHeight; ++y) {
    uint8_t* kept = last_.frame.data() + y * kPictureWidth;
    const uint8_t* now = picture.frame + y * kPictureWidth;
    if (posted_ && std::memcmp(kept, now, kPictureWidth) == 0) continue;
    std::copy_n(now, kPictureWidth, kept);
    stamps_.rows[y] = next;
    changed = true;
  }
  posted_ = true;
  if (!changed) {
    mailbox_.Post(k, false);
    return;
  }
  serial_ = next;
  IndexedPicture& back = mailbox_.Back();
  const uint64_t holds = mailbox_.BackHolds();
  if (holds == 0 || stamps_.dac > holds) back.dac = last_.dac;
  for (int y = 0; y < kPictureHeight; ++y) {
    if (holds != 0 && stamps_.rows[y] <= holds) continue;
    std::copy_n(last_.frame.data() + y * kPictureWidth, kPictureWidth,
                back.frame.data() + y * kPictureWidth);
  }
  mailbox_.Post(k, true, serial_, &stamps_);
}

}  // namespace host
