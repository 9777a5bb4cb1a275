// The CPU's way: SharpScaler straight into the window's framebuffer, which
// SDL shows through X's shared memory. After the first picture only the
// bands of rows that changed are sent; the bars stay black.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/desktop/window/cpu_presenter.h"

namespace host {
namespace {

class SurfacePresenter : public CpuPresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

 private:
  Pixels Reshape() override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    area_ = PictureRect(surface_->w, surface_->h);
    direct_ = surface_->format->format == SDL_PIXELFORMAT_XRGB8888;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    if (direct_) return {static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, area_};
    // Another pixel format: scale into a buffer of our own, then convert.
    staging_.assign(static_cast<size_t>(area_.w) * area_.h, 0);
    return {staging_.data(), area_.w, Rect{0, 0, area_.w, area_.h}};
  }

  void BeginWrite() override {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  }

  void Put(const std::vector<Rect>& written, bool whole) override {
    const std::vector<Rect>& bands = direct_ ? written : Convert(written);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    rects_.clear();
    for (const Rect& b : bands) rects_.push_back({b.x, b.y, b.w, b.h});
    if (!rects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

  // The bands of the buffer into the surface's own format; the bands, in
  // window pixels.
  const std::vector<Rect>& Convert(const std::vector<Rect>& written) {
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    const int bytes = surface_->format->BytesPerPixel;
    converted_ = written;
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
  SDL_Surface* surface_ = nullptr;  // SDL's, for as long as the window keeps its size
  std::vector<uint32_t> staging_;
  std::vector<Rect> converted_;
  std::vector<SDL_Rect> rects_;
  Rect area_;
  bool direct_ = true;
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace host
