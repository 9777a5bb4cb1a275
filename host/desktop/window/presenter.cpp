// Which way the pictures take to the window.
#include "host/desktop/window/presenter.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "host/desktop/window/sdl_owned.h"
#include "host/desktop/window/window_system.h"

namespace host {
namespace {

// Mesa's and others' GL drivers that draw on the CPU. Under Xvfb, or on a
// machine without a GPU driver, they cost a core where our scaler costs a
// few per cent.
bool RasterizesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::array kSoftware = {"llvmpipe", "softpipe", "software rasterizer", "swrast",
                                    "swiftshader"};
  for (const char* s : kSoftware) {
    if (lower.find(s) != std::string::npos) return true;
  }
  return false;
}

// The CPU's way: our own shared image where the X server allows it.
std::unique_ptr<Presenter> MakeCpuPresenter(SDL_Window* window) {
  if (auto shm = MakeShmPresenter(window)) return shm;
  return MakeSurfacePresenter(window);
}

}  // namespace

void SetPresentationHints() {
  // SDL's own framebuffer would otherwise be a GL texture: the software
  // rasterizer the CPU's way avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

std::unique_ptr<Presenter> MakePresenter(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool named = asked != nullptr && *asked != '\0';
  if (named && SDL_strcasecmp(asked, "software") == 0) return MakeCpuPresenter(window);
  if (!named && DisplayLacksGpu(window)) return MakeCpuPresenter(window);
  SdlOwned<SDL_Renderer> renderer(SDL_CreateRenderer(
      window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
  if (renderer == nullptr) return MakeCpuPresenter(window);
  if (!named && RasterizesInSoftware(renderer.get())) return MakeCpuPresenter(window);
  return MakeRendererPresenter(std::move(renderer));
}

}  // namespace host
