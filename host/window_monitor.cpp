#include "host/window_monitor.h"

#include <algorithm>
#include <cstring>

namespace host {

WindowMonitor::WindowMonitor(PictureMailbox& mailbox, std::function<void(uint8_t)> mode_set)
    : mailbox_(mailbox), mode_set_(std::move(mode_set)) {}

void WindowMonitor::ModeSet(uint8_t mode, machine::Tick) {
  posted_ = false;
  if (mode_set_) mode_set_(mode);
}

// Row by row, so that only the rows that changed are copied into the kept
// picture; the mailbox's buffer, last touched by the main thread, takes one
// whole copy.
void WindowMonitor::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  bool changed = !posted_ || std::memcmp(last_.dac.data(), picture.dac, last_.dac.size()) != 0;
  if (changed) std::copy_n(picture.dac, last_.dac.size(), last_.dac.begin());
  for (size_t row = 0; row < last_.frame.size(); row += kPictureWidth) {
    uint8_t* kept = last_.frame.data() + row;
    if (posted_ && std::memcmp(kept, picture.frame + row, kPictureWidth) == 0) continue;
    std::copy_n(picture.frame + row, kPictureWidth, kept);
    changed = true;
  }
  if (changed) mailbox_.Back() = last_;
  posted_ = true;
  mailbox_.Post(k, changed);
}

}  // namespace host
