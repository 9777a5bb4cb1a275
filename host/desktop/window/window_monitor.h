// The window's end of the VGA output, on the show's thread: each latched
// picture into the mailbox, and the mode switches that show and hide the
// window.
#pragma once

#include <cstdint>
#include <functional>

#include "host/desktop/window/picture_mailbox.h"
#include "host/picture/picture_history.h"
#include "machine/board.h"

namespace host {

class WindowMonitor : public machine::Monitor {
 public:
  WindowMonitor(PictureMailbox& mailbox, std::function<void(uint8_t mode)> mode_set);
  void ModeSet(uint8_t mode, machine::Tick t) override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;

 private:
  PictureMailbox& mailbox_;
  std::function<void(uint8_t)> mode_set_;
  // The last picture posted: a retrace that shows the same costs a
  // comparison, and the main thread nothing; a buffer of the mailbox takes
  // only what changed since the picture it holds, and the main thread looks
  // only at that.
  PictureHistory history_;
};

}  // namespace host
