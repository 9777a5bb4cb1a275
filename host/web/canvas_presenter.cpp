/*
 * Scales an indexed picture to the canvas's present size and passes the changed rectangles to the
 * page, and turns decoded RGBA pixels back into an indexed picture. Present keeps scaler_ and
 * pixels_ from call to call, so that an unchanged area need not be scaled again; whenever that
 * history no longer holds, it invalidates the scaler.
 */
#include "host/web/canvas_presenter.h"

#include <emscripten/emscripten.h>

#include <array>

namespace host::web {
namespace {

EM_JS(void, page_canvas_size, (int* size), {
  const[w, h] = Module.page.canvasSize();
  HEAP32[size >> 2] = w;
  HEAP32[(size >> 2) + 1] = h;
});

EM_JS(void, page_draw,
      (const uint32_t* rgba, int w, int h, const int* rects, int count, double k, double due,
       double at),
      {
        Module.page.draw(rgba, w, h, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count), k, due,
                         at);
      });

}  // namespace

void CanvasPresenter::Present(const IndexedPicture& picture, const PictureChanges& changes,
                              double k, double due) {
  // The picture is the newest due when the show stops, before it is scaled.
  double at = emscripten_get_now();
  int size[2];
  page_canvas_size(size);
  if (size[0] <= 0 || size[1] <= 0) {
    scaler_.Invalidate();  // `changes` are against a picture it never scaled
    return;
  }
  Rect area{0, 0, size[0], size[1]};
  if (!(scaler_.area() == area)) {
    scaler_.Configure(area, SharpScaler::Pixels::kCanvasRgba);
    scaler_.Invalidate();
    // One entry per canvas pixel with no padding, so the row pitch given to Scale is the width
    // itself.
    pixels_.assign(static_cast<size_t>(area.w) * area.h, 0);
  }
  const auto& rects = scaler_.Scale(picture, changes, pixels_.data(), area.w);
  // The page reads the rectangles as a flat run of ints, four to each, so Rect may hold nothing
  // else.
  static_assert(sizeof(Rect) == 4 * sizeof(int));
  page_draw(pixels_.data(), area.w, area.h, reinterpret_cast<const int*>(rects.data()),
            static_cast<int>(rects.size()), k, due, at);
}

IndexedPicture PictureFromRgba(const uint8_t* rgba) {
  IndexedPicture picture;
  std::array<uint32_t, 256> colours{};
  int count = 0;
  for (size_t i = 0; i < machine::kVideoMemorySize; ++i) {
    const uint8_t* p = rgba + 4 * i;
    uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    int entry = 0;
    while (entry < count && colours[entry] != colour) ++entry;
    // A colour not found is appended while there is room. Once 256 are held, a further one leaves
    // entry at 256 and is stored as index 255.
    if (entry == count && count < 256) colours[count++] = colour;
    picture.frame[i] = static_cast<uint8_t>(entry < 256 ? entry : 255);
  }
  for (int entry = 0; entry < count; ++entry) {
    for (int c = 0; c < 3; ++c) {
      // The shifts are 16, 8 and 0 for red, green and blue; dropping the low two bits then takes
      // an 8-bit level to the DAC's six, 255 to 63.
      picture.dac[entry * 3 + c] =
          static_cast<uint8_t>((colours[entry] >> (16 - 8 * c) & 0xFF) >> 2);
    }
  }
  return picture;
}

}  // namespace host::web
