// The page's canvas as a monitor of the VGA output: every retrace's picture
// is kept, and only the newest is drawn, when the show hands the thread back
// (Draw), through the DAC's 6-to-8-bit rule, as RGBA for the canvas. The
// rows each retrace changed are noted as it is kept, so that the draw looks
// only at the rows changed since the last one. The
// page scales it (whole numbers, then filtered) and keeps the figures of
// each drawn picture.
#pragma once

#include <array>
#include <cstdint>

#include "host/picture/picture_converter.h"
#include "host/web/canvas_presenter.h"
#include "machine/board.h"

namespace host::web {

class PageScreen : public machine::Monitor {
 public:
  void ModeSet(uint8_t mode, machine::Tick t) override;
  void Retrace(uint64_t k, machine::Tick t, const machine::Picture& picture) override;
  // Draws the newest latched picture unless it is on the canvas already.
  void Draw();
  uint64_t latched() const { return latched_; }

 private:
  IndexedPicture newest_;
  PictureChanges changed_ = PictureChanges::All();  // since the last draw
  uint64_t latched_ = 0;                            // retraces latched in mode 13h
  machine::Tick due_ = 0;
  bool drawn_ = true;
  CanvasPresenter presenter_;
};

}  // namespace host::web
