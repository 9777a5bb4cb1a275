#include "host/desktop/window/window_monitor.h"

#include <algorithm>

namespace host {

WindowMonitor::WindowMonitor(PictureMailbox& mailbox, std::function<void(uint8_t)> mode_set)
    : mailbox_(mailbox), mode_set_(std::move(mode_set)) {}

void WindowMonitor::ModeSet(uint8_t mode, machine::Tick) {
  history_.Forget();
  if (mode_set_) mode_set_(mode);
}

// Into the mailbox's buffer only the rows that changed since the picture it
// holds: the main thread touched it last, so every byte is a transfer
// between processor caches.
void WindowMonitor::Retrace(uint64_t k, machine::Tick, const machine::Picture& picture) {
  if (!history_.Update(picture)) {
    mailbox_.Post(k, false);
    return;
  }
  const IndexedPicture& latest = history_.picture();
  IndexedPicture& back = mailbox_.Back();
  const PictureChanges stale = history_.ChangedSince(mailbox_.BackHolds());
  if (stale.dac) back.dac = latest.dac;
  constexpr int kWidth = machine::kScreenWidth;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    if (!stale.rows[y]) continue;
    std::copy_n(latest.frame.data() + y * kWidth, kWidth, back.frame.data() + y * kWidth);
  }
  mailbox_.Post(k, true, history_.generation(), &history_.generations());
}

}  // namespace host
