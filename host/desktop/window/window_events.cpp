#include "host/desktop/window/window_events.h"

#include <cstdint>

#include "host/desktop/window/scan_codes.h"
#include "host/picture/scaler.h"
#include "host/program/exit_codes.h"
#include "machine/board.h"

namespace host {
namespace {

void FollowPointer(SDL_Window* window, int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  Rect area = PictureRect(w, h);
  bool over = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
  SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

void HandleWindowEvent(SDL_Window* window, const SDL_WindowEvent& e, ScreenNeeds& needs) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      machine::RequestHalt(kExitInterrupted);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      needs.resize = needs.draw = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      needs.redraw_all = needs.draw = true;
      break;
    case SDL_WINDOWEVENT_ENTER: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      FollowPointer(window, x, y);
      break;
    }
    default:
      break;
  }
}

void Handle(SDL_Window* window, const SDL_Event& e, ScreenNeeds& needs) {
  switch (e.type) {
    case SDL_QUIT:
      machine::RequestHalt(kExitInterrupted);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(window, e.window, needs);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The keyboard's, and the interrupt controller decides: the show masks
      // it for its whole length.
      if (auto code = XtScanCode(e.key.keysym.scancode)) {
        machine::PressKey(static_cast<uint8_t>(*code | (e.type == SDL_KEYUP ? 0x80 : 0)));
      }
      break;
    case SDL_MOUSEMOTION:
      FollowPointer(window, e.motion.x, e.motion.y);
      break;
    case SDL_RENDER_DEVICE_RESET:
      needs.new_presenter = needs.draw = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      needs.draw = true;
      break;
    default:
      break;
  }
}

}  // namespace

ScreenNeeds HandleEvents(SDL_Window* window) {
  ScreenNeeds needs;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(window, e, needs);
  return needs;
}

}  // namespace host
