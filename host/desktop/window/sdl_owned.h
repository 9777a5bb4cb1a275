// SDL's objects held by their owners, so that whatever throws frees them.
#pragma once

#include <SDL.h>

#include <memory>

namespace host {

struct SdlDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

template <typename T>
using SdlOwned = std::unique_ptr<T, SdlDestroy>;

}  // namespace host
