// A picture onto the page's canvas, scaled as the desktop's software
// presenter scales it (picture/scaler.h: whole-number scale, then linear
// down to the span) to the canvas's own size in device pixels, so that the
// browser only copies it: a scaling canvas would cost the browser twice the
// CPU the whole show does. Only the rectangles that changed are handed over,
// in the canvas's own byte order, opaque, as the scaler writes them (the
// canvas would premultiply an alpha of 0 to black, opaque as it is).
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/scaler.h"

namespace host::web {

class CanvasPresenter {
 public:
  // Draws `picture` (retrace k, due at tick `due`) at the canvas's size now;
  // `changes` says what differs from the picture presented last.
  void Present(const IndexedPicture& picture, const PictureChanges& changes, double k, double due);

 private:
  SharpScaler scaler_;
  std::vector<uint32_t> pixels_;  // the canvas's bytes, kept for the scaler's next picture
};

// The picture of a PNG as the page decoded it (320x200 RGBA): the palette
// entries its colours came from, back from their 8-bit levels. Every picture
// of the VGA has at most 256 colours, and DacTo8 loses nothing, so this is
// the picture the PNG was written from (up to the order of its entries).
IndexedPicture PictureFromRgba(const uint8_t* rgba);

}  // namespace host::web
