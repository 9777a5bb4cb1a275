// Which way the pictures take to the window.
#include "host/desktop/window/presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>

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

// An X server without DRI hands GL to Mesa's software rasterizer whatever
// the machine has (Xvfb always): tell so without loading GL, which would cost
// tens of megabytes and a hundred milliseconds for nothing.
bool XServerLacksDri(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  int opcode = 0, event = 0, error = 0;
  Display* display = wm.info.x11.display;
  return !XQueryExtension(display, "DRI3", &opcode, &event, &error) &&
         !XQueryExtension(display, "DRI2", &opcode, &event, &error);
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
  if (!named && XServerLacksDri(window)) return MakeCpuPresenter(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) return MakeCpuPresenter(window);
  if (!named && RasterizesInSoftware(renderer)) {
    SDL_DestroyRenderer(renderer);
    return MakeCpuPresenter(window);
  }
  return MakeRendererPresenter(renderer);
}

}  // namespace host
