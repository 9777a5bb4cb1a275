// The CPU's way of presenting: SharpScaler straight into pixels the window
// system shows. What every such way shares (the scale's place at each size,
// the black bars, the whole window after a resize or an expose and only the
// bands that changed otherwise) is here; each way says only where its pixels
// are and how it puts rectangles of them on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "host/desktop/window/presenter.h"
#include "host/picture/scaler.h"

namespace host {

class CpuPresenter : public Presenter {
 public:
  void Resize() final;
  void RedrawAll() final { whole_ = true; }
  void Show(const IndexedPicture& picture, const PictureChanges& changes) final;
  bool WaitsForRefresh() const final { return false; }

 protected:
  // Where the scale writes: `pitch` pixels a row, the picture in `area`.
  struct Pixels {
    uint32_t* data = nullptr;
    int pitch = 0;
    Rect area;
  };
  // The window's pixels at its current size, all black. Throws
  // std::runtime_error when there are none.
  virtual Pixels Reshape() = 0;
  // The pixels are about to be written.
  virtual void BeginWrite() {}
  // Shows what was written: the rectangles of the pixels that hold it, or,
  // with `whole`, all of the window.
  virtual void Put(const std::vector<Rect>& written, bool whole) = 0;

 private:
  SharpScaler scaler_;
  Pixels pixels_;
  bool whole_ = true;
};

}  // namespace host
