// Who sets the pace of the window's pictures, as the main thread's loop.
//
//  - Following the VGA (--pace vga): the VGA keeps its own 70 Hz and the
//    window draws each picture it is handed; a display slower than 70 Hz
//    skips pictures, a faster or variable one shows them all.
//  - Leading it (--pace host): every refresh of the display is a retrace of
//    the simulated VGA; the window presents at each refresh and the show
//    latches its picture there.
#pragma once

#include <chrono>
#include <memory>

#include "host/desktop/window/show_window.h"
#include "machine/board.h"

namespace host {

class WindowPace {
 public:
  virtual ~WindowPace() = default;
  // The clock the show runs on at this pace.
  virtual machine::ClockKind clock() const = 0;
  // The main thread's loop, until the show has ended. Throws
  // std::runtime_error when the window fails.
  virtual void Run(ShowWindow& window) = 0;
};

std::unique_ptr<WindowPace> FollowTheVga();
// The display refreshes every `refresh_period`; the window's presents wait
// for it.
std::unique_ptr<WindowPace> LeadTheVga(std::chrono::steady_clock::duration refresh_period);

}  // namespace host
