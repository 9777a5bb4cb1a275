// The CPU's way: SharpScaler straight into the window's framebuffer, which
// SDL shows through X's shared memory. Only the picture's area is sent after
// the first time; the bars stay black.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/presenter.h"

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

  void Show(const RgbPicture& picture) override {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    if (direct_) {
      scaler_.Scale(picture, reinterpret_cast<uint32_t*>(pixels), surface_->pitch / 4);
    } else {
      scaler_.Scale(picture, staging_.data(), area_.w);
      uint8_t* at = pixels + area_.y * surface_->pitch + area_.x * surface_->format->BytesPerPixel;
      SDL_ConvertPixels(area_.w, area_.h, SDL_PIXELFORMAT_XRGB8888, staging_.data(), area_.w * 4,
                        surface_->format->format, at, surface_->pitch);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    SDL_Rect area{area_.x, area_.y, area_.w, area_.h};
    if (whole_) {
      SDL_UpdateWindowSurface(window_);
      whole_ = false;
    } else {
      SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }
  }

  bool WaitsForRefresh() const override { return false; }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  SharpScaler scaler_;
  std::vector<uint32_t> staging_;
  Rect area_;
  bool direct_ = true;
  bool whole_ = true;  // the bars too, once after each resize
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  // SDL's own framebuffer would otherwise be a GL texture: the software
  // rasterizer this way avoids. A user's own setting of the hint wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace host
