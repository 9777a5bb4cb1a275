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
  bool same = posted_ && std::memcmp(last_.frame.data(), picture.frame, last_.frame.size()) == 0 &&
              std::memcmp(last_.dac.data(), picture.dac, last_.dac.size()) == 0;
  if (!same) {
    std::copy_n(picture.frame, last_.frame.size(), last_.frame.begin());
    std::copy_n(picture.dac, last_.dac.size(), last_.dac.begin());
    mailbox_.Back() = last_;
    posted_ = true;
  }
  mailbox_.Post(k, !same);
}

}  // namespace host
