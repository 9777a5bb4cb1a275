// The GPU's way. Two draws per picture: nearest-neighbour from the 320x200
// texture into one a whole number of times larger, then linear from that
// into the 4:3 area, so a pixel edge is softened in at most one screen pixel
// and every row is as tall as every other.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/desktop/window/presenter.h"

namespace host {
namespace {

class RendererPresenter : public Presenter {
 public:
  explicit RendererPresenter(SdlOwned<SDL_Renderer> renderer) : renderer_(std::move(renderer)) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    waits_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    max_texture_ = {info.max_texture_width > 0 ? info.max_texture_width : 4096,
                    info.max_texture_height > 0 ? info.max_texture_height : 4096};
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, machine::kScreenWidth,
                                     machine::kScreenHeight));
    if (picture_ == nullptr) throw Failure("cannot create the picture's texture");
    SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  }

  void Resize() override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    area_ = PictureRect(w, h);
    int sx = Prescale(machine::kScreenWidth, area_.w),
        sy = Prescale(machine::kScreenHeight, area_.h);
    while (sx > 1 && machine::kScreenWidth * sx > max_texture_.w) --sx;
    while (sy > 1 && machine::kScreenHeight * sy > max_texture_.h) --sy;
    if (stage_ != nullptr && sx == stage_scale_.w && sy == stage_scale_.h) return;
    stage_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888,
                                   SDL_TEXTUREACCESS_TARGET, machine::kScreenWidth * sx,
                                   machine::kScreenHeight * sy));
    if (stage_ == nullptr) throw Failure("cannot create the scaling texture");
    SDL_SetTextureScaleMode(stage_.get(), SDL_ScaleModeLinear);
    stage_scale_ = {sx, sy};
  }

  void Show(const IndexedPicture& picture, const PictureChanges& changes) override {
    Upload(picture, changes);
    SDL_SetRenderTarget(renderer_.get(), stage_.get());
    SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_Rect area{area_.x, area_.y, area_.w, area_.h};
    SDL_RenderCopy(renderer_.get(), stage_.get(), nullptr, &area);
    SDL_RenderPresent(renderer_.get());
  }

  bool WaitsForRefresh() const override { return waits_; }

 private:
  // Only the band of rows that changed goes to the texture; a new palette
  // changes them all.
  void Upload(const IndexedPicture& picture, const PictureChanges& changes) {
    if (!uploaded_ || changes.dac) {
      ConvertPicture(picture.view(), *rgb_);
      SDL_UpdateTexture(picture_.get(), nullptr, rgb_->data(),
                        machine::kScreenWidth * sizeof(uint32_t));
      uploaded_ = true;
      return;
    }
    int first = machine::kScreenHeight, last = -1;
    const ScreenPalette palette = ToScreenPalette(picture.dac.data());
    for (int y = 0; y < machine::kScreenHeight; ++y) {
      if (!changes.rows[y]) continue;
      first = std::min(first, y);
      last = y;
      for (int x = y * machine::kScreenWidth; x < (y + 1) * machine::kScreenWidth; ++x) {
        (*rgb_)[x] = palette[picture.frame[x]];
      }
    }
    if (last < 0) return;
    SDL_Rect band{0, first, machine::kScreenWidth, last - first + 1};
    SDL_UpdateTexture(picture_.get(), &band, rgb_->data() + first * machine::kScreenWidth,
                      machine::kScreenWidth * sizeof(uint32_t));
  }

  static std::runtime_error Failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
  }

  SdlOwned<SDL_Renderer> renderer_;  // first: freed after its textures
  std::unique_ptr<RgbPicture> rgb_ = std::make_unique<RgbPicture>();
  SdlOwned<SDL_Texture> picture_;
  SdlOwned<SDL_Texture> stage_;  // the whole-number enlargement
  Size stage_scale_;
  Size max_texture_;
  Rect area_;
  bool waits_ = false;
  bool uploaded_ = false;  // the texture holds the picture of the last Show
};

}  // namespace

std::unique_ptr<Presenter> MakeRendererPresenter(SdlOwned<SDL_Renderer> renderer) {
  return std::make_unique<RendererPresenter>(std::move(renderer));
}

}  // namespace host
