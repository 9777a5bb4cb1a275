// How pictures reach the window, on the thread that owns it. Two ways:
//
//  - the GPU's (an SDL renderer): the picture as a 320x200 texture, scaled
//    up by whole numbers with nearest-neighbour into a texture of its own,
//    then linearly into the 4:3 area, presented in step with the display;
//  - the CPU's: the same scale by SharpScaler, written straight into an
//    image the window system shares with us. For hosts without a GPU, whose
//    GL would be a software rasterizer costing many times more for the same
//    picture. On an X server of this machine the image is our own
//    (shm_presenter); elsewhere it is SDL's window framebuffer
//    (surface_presenter).
#pragma once

#include <SDL.h>

#include <memory>

#include "host/desktop/window/sdl_owned.h"
#include "host/picture/picture_converter.h"
#include "host/picture/scaler.h"

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The window's size has changed; also once before the first Show.
  virtual void Resize() = 0;
  // The window system has lost what the window showed: the next Show draws
  // all of it again.
  virtual void RedrawAll() {}
  // Draws `picture` letterboxed in the window and presents it; with
  // WaitsForRefresh, returns when the display has taken it. `changes` says
  // what differs from the picture of the last Show: what it leaves out is
  // not looked at.
  virtual void Show(const IndexedPicture& picture, const PictureChanges& changes) = 0;
  virtual bool WaitsForRefresh() const = 0;
};

// The GPU's way unless there is no GPU, or the user has asked for SDL's
// software renderer (SDL_RENDER_DRIVER=software); a render driver the user
// names is used as it is. Throws std::runtime_error when neither way works.
std::unique_ptr<Presenter> MakePresenter(SDL_Window* window);

// Hints both ways rely on; to be set before SDL's video starts, while no
// other thread uses SDL (a user's own setting in the environment wins).
void SetPresentationHints();

// Each way on its own, for tests: the GPU's with the renderer of a window,
// the CPU's with the window. Throw std::runtime_error; MakeShmPresenter
// returns null where the X server cannot share memory with us (another
// machine's, or no X at all).
std::unique_ptr<Presenter> MakeRendererPresenter(SdlOwned<SDL_Renderer> renderer);
std::unique_ptr<Presenter> MakeShmPresenter(SDL_Window* window);
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);

}  // namespace host
