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

void WindowMonitor::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  bool same = posted_ && std::memcmp(frame_.data(), picture.frame, frame_.size()) == 0 &&
              std::memcmp(dac_.data(), picture.dac, dac_.size()) == 0;
  if (!same) {
    std::copy_n(picture.frame, frame_.size(), frame_.begin());
    std::copy_n(picture.dac, dac_.size(), dac_.begin());
    ConvertPicture(picture, mailbox_.Back());
    posted_ = true;
  }
  mailbox_.Post(k, !same);
}

}  // namespace host
