// The CPU's way: SharpScaler straight into the window's framebuffer, which
// SDL shows through X's shared memory. After the first picture only the
// bands of rows that changed are sent; the bars stay black.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/desktop/window/presenter.h"

namespace host {
namespace {

class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void Resize() override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    area_ = PictureRect(surface_->w, surface_->h);
    direct_ = surface_->format->format == SDL_PIXELFORMAT_XRGB8888;
    // Another pixel format: scale into a buffer of our own, then convert.
    scaler_.Configure(direct_ ? area_ : Rect{0, 0, area_.w, area_.h});
    if (!direct_) staging_.assign(static_cast<size_t>(area_.w) * area_.h, 0);
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    whole_ = true;
  }

  void RedrawAll() override { whole_ = true; }

  void Show(const IndexedPicture& picture, const PictureChanges& changes) override {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const std::vector<Rect>& bands = Draw(picture, changes);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (whole_) {
      SDL_UpdateWindowSurface(window_);
      whole_ = false;
      return;
    }
    rects_.clear();
    for (const Rect& b : bands) rects_.push_back({b.x, b.y, b.w, b.h});
    if (!rects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

  bool WaitsForRefresh() const override { return false; }

 private:
  // The picture into the surface; the bands written, in window pixels.
  const std::vector<Rect>& Draw(const IndexedPicture& picture, const PictureChanges& changes) {
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    if (direct_) {
      return scaler_.Scale(picture, changes, reinterpret_cast<uint32_t*>(pixels),
                           surface_->pitch / 4);
    }
    converted_ = scaler_.Scale(picture, changes, staging_.data(), area_.w);
    const int bytes = surface_->format->BytesPerPixel;
    for (Rect& b : converted_) {
      SDL_ConvertPixels(b.w, b.h, SDL_PIXELFORMAT_XRGB8888, &staging_[b.y * area_.w], area_.w * 4,
                        surface_->format->format,
                        pixels + (area_.y + b.y) * surface_->pitch + area_.x * bytes,
                        surface_->pitch);
      b.x += area_.x;
      b.y += area_.y;
    }
    return converted_;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  SharpScaler scaler_;
  std::vector<uint32_t> staging_;
  std::vector<Rect> converted_;
  std::vector<SDL_Rect> rects_;
  Rect area_;
  bool direct_ = true;
  bool whole_ = true;  // send the whole window, bars too: after a resize or an expose
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace host
