// The picture's place and scale on the host's screen. A VGA monitor showed
// 320x200 in mode 13h over a 4:3 tube, so the pixels are taller than wide;
// here the picture keeps that shape, centred with black bars in any window.
//
// The scale is "sharp bilinear": first up by a whole number per axis with
// nearest-neighbour (every source pixel the same block), then linear down to
// the span. A pixel edge that falls inside a screen pixel blends the two
// colours in that one screen pixel, so every row and column of the picture
// is as wide as every other (a plain nearest-neighbour scale of 200 rows to
// 960 gives rows of 5, 5, 4, 5, 5 pixels), and at whole-number scales the
// result is exactly nearest-neighbour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/picture/picture_converter.h"
#include "host/picture/picture_history.h"

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The largest 4:3 rectangle centred in an output of w x h pixels.
Rect PictureRect(int w, int h);

// The window a user gets without asking: the largest whole multiple of
// 320x240 that leaves a fifth of the usable desktop free, at least 320x240.
Size DefaultWindowSize(int usable_w, int usable_h);

// The whole-number factor that first takes `source` pixels to at least
// `span`: the size of the nearest-neighbour stage.
int Prescale(int source, int span);

// The same scale on the CPU, for hosts whose only GL is a software
// rasterizer: the tables are built once per size; then a picture costs one
// pass per axis over what changed since the last one, and no allocation
// (once the list of rectangles has grown to a frame's).
class SharpScaler {
 public:
  // How an output pixel's 32 bits hold its colour: XRGB8888 (0x00RRGGBB, the
  // window's), or a canvas's R, G, B, A bytes in memory, opaque (0xFFBBGGRR
  // on a little-endian machine).
  enum class Pixels { kXrgb, kCanvasRgba };
  // The picture is to fill `area` of the output. Allocates.
  void Configure(Rect area, Pixels pixels = Pixels::kXrgb);
  // Writes the picture, through its DAC, into the area of `out` (`pitch`
  // pixels a row), leaving the rest alone. Pixels that show what they showed
  // after the last Scale are not written again: `out` must still hold that
  // picture, or Invalidate first. Returns rectangles of `out` that hold
  // every pixel written.
  const std::vector<Rect>& Scale(const IndexedPicture& picture, uint32_t* out, int pitch);
  // The same, told what the picture changed since the last one scaled: the
  // rows `changes` leaves out are taken to be the same and not looked at.
  const std::vector<Rect>& Scale(const IndexedPicture& picture, const PictureChanges& changes,
                                 uint32_t* out, int pitch);
  // The output no longer holds the last picture: write it all next time.
  void Invalidate();
  Rect area() const { return area_; }

 private:
  // Output pixel = source `index`, blended toward source index + 1 by
  // weight / 256.
  struct Tap {
    uint16_t index;
    uint16_t weight;
  };
  // Columns lo..hi; empty when lo > hi.
  struct Span {
    int lo, hi;
  };
  static std::vector<Tap> Taps(int source, int span);
  Span Changed(const IndexedPicture& picture, int y) const;
  Span Columns(Span source) const;
  void Widen(const uint8_t* src, const ScreenPalette& palette, uint32_t* row, int lo, int hi) const;
  void Note(int y, int x0, int x1);
  ScreenPalette Palette(const IndexedPicture& picture) const;

  Rect area_;
  Pixels pixels_ = Pixels::kXrgb;
  std::vector<Tap> columns_, rows_;
  std::vector<int> edges_;         // the columns that blend two source pixels
  int whole_columns_ = 0;          // output columns per source column, when a whole number
  std::vector<int> first_column_;  // per source column, the first output column reading it
  std::vector<int> last_column_;   // and the last
  std::vector<uint32_t> widened_;  // two picture rows, area_.w wide: an even one and an odd one
  PictureHistory last_;            // the picture the output holds
  std::vector<Rect> written_;
};

}  // namespace host
