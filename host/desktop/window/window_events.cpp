/*
 * Drains SDL's event queue and sorts what it finds. Halts, keys, the cursor and fullscreen are
 * dealt with on the spot, while anything touching the picture only sets a flag in ScreenNeeds, so
 * a burst of resizes costs the caller one. EventState outlives the call, because a key's press and
 * release may arrive in different ones.
 */
#include "host/desktop/window/window_events.h"

#include <cstdint>

#include "host/base/exit_codes.h"
#include "host/desktop/window/scan_codes.h"
#include "host/picture/scaler.h"
#include "machine/board.h"

namespace host {
namespace {

// Hides the cursor over the picture and shows it on the bars. Mouse positions come in window
// units, hence the window's size and not its pixel size, which differs on high-DPI displays.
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

void ToggleFullscreen(SDL_Window* window) {
  // The desktop fullscreen flag includes this bit, so the test recognises both kinds.
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A key: the host's, or the simulated keyboard's, whose interrupt
// controller decides (the show masks it for its whole length).
void HandleKey(SDL_Window* window, const SDL_KeyboardEvent& e, EventState& state) {
  if (RouteKey(e, state) == KeyTo::kHost) {
    // Repeats are swallowed, or holding the key would flip the window back and forth.
    if (e.type == SDL_KEYDOWN && !e.repeat) ToggleFullscreen(window);
  } else if (auto scan = XtScanCode(e.keysym.scancode)) {
    // For A, 0x1E goes out on press and 0x9E on release.
    machine::PressKey(static_cast<uint8_t>(*scan | (e.type == SDL_KEYUP ? 0x80 : 0)));
  }
}

void Handle(SDL_Window* window, const SDL_Event& e, ScreenNeeds& needs, EventState& state) {
  switch (e.type) {
    case SDL_QUIT:
      machine::RequestHalt(kExitInterrupted);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(window, e.window, needs);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(window, e.key, state);
      break;
    case SDL_MOUSEMOTION:
      FollowPointer(window, e.motion.x, e.motion.y);
      break;
    case SDL_RENDER_DEVICE_RESET:
      needs.new_presenter = needs.draw = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      // Show fills its target texture anew each time, so drawing again is enough.
      needs.draw = true;
      break;
    default:
      break;
  }
}

}  // namespace

bool IsFullscreenKey(const SDL_Keysym& key) {
  constexpr uint16_t kOthers = KMOD_CTRL | KMOD_GUI;
  if (key.scancode == SDL_SCANCODE_F11) return (key.mod & (kOthers | KMOD_ALT | KMOD_SHIFT)) == 0;
  bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0 && (key.mod & kOthers) == 0;
}

KeyTo RouteKey(const SDL_KeyboardEvent& e, EventState& state) {
  SDL_Scancode code = e.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES) return KeyTo::kKeyboard;
  if (e.type == SDL_KEYDOWN && IsFullscreenKey(e.keysym)) {
    state.host_keys_down.set(code);
    return KeyTo::kHost;
  }
  // The release follows its press whatever the modifiers are now: with Alt let go before Enter,
  // the keyboard would otherwise get a release of Enter without its press.
  if (e.type == SDL_KEYUP && state.host_keys_down.test(code)) {
    state.host_keys_down.reset(code);
    return KeyTo::kHost;
  }
  return KeyTo::kKeyboard;
}

ScreenNeeds HandleEvents(SDL_Window* window, EventState& state) {
  ScreenNeeds needs;
  // One pump, then the queue: SDL_PollEvent would ask the window system
  // again for every event taken.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    Handle(window, e, needs, state);
  }
  return needs;
}

}  // namespace host
