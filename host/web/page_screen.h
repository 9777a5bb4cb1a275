// The page's canvas as a monitor of the VGA output. The show runs ahead of
// the canvas (PageClock's lead), so every retrace's picture is queued, and
// when the show hands the thread back (Draw) the newest one due by then is
// drawn, through the DAC's 6-to-8-bit rule, as RGBA for the canvas, told
// the rows changed since the one drawn before. The page scales it (whole
// numbers, then filtered) and keeps the figures of each drawn picture.
#pragma once

#include <cstdint>

#include "host/picture/picture_queue.h"
#include "host/web/canvas_presenter.h"
#include "host/web/page_clock.h"
#include "machine/board.h"

namespace host::web {

class PageScreen : public machine::Monitor {
 public:
  // The show's clock leads the canvas by `lead_ms`.
  explicit PageScreen(double lead_ms);

  // The real clock the show runs on: each time the show hands the thread
  // back, the newest picture due is drawn, so that the browser shows the
  // newest one due at its refresh.
  PageClock& clock() { return clock_; }

  void ModeSet(uint8_t mode, machine::Tick t) override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;
  // Draws the newest picture due unless it is on the canvas already.
  void Draw();
  // After the show: the pictures it latched ahead, each drawn when due.
  void DrawTheRest();

 private:
  double DueMilliseconds(machine::Tick due) const;

  PageClock clock_{[this] { Draw(); }};
  double lead_ms_;
  double origin_ms_ = 0;  // the page's clock at which tick 0 is shown
  PictureQueue queue_;
  CanvasPresenter presenter_;
};

}  // namespace host::web
