// The window's keys: Alt+Enter and F11 toggle fullscreen and are the host's,
// never the simulated keyboard's, their releases included; every other key
// goes to the keyboard. SDL's dummy video driver stands in for a display.
#include "host/desktop/window/window_events.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "machine/board.h"

namespace {

using host::KeyTo;

// Builds the event by hand, so mod is whatever the caller says was held at that moment, not
// something SDL tracked from earlier presses.
SDL_KeyboardEvent Key(Uint32 type, SDL_Scancode code, Uint16 mod, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = type;
  e.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.repeat = repeat ? 1 : 0;
  e.keysym.scancode = code;
  e.keysym.mod = mod;
  return e;
}

TEST(WindowKeys, FullscreenKeysAreTheHostsAndOthersTheKeyboards) {
  struct Case {
    const char* name;
    SDL_Scancode code;
    Uint16 mod;
    // Extra modifiers count differently: Num Lock leaves F11 with the host and Shift leaves
    // Alt+Enter there, but Shift+F11 and Ctrl+Alt+Enter go to the keyboard.
    KeyTo to;
  } cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, KeyTo::kHost},
      {"F11 with Num Lock on", SDL_SCANCODE_F11, KMOD_NUM, KeyTo::kHost},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, KeyTo::kHost},
      {"AltGr+Enter", SDL_SCANCODE_RETURN, KMOD_RALT, KeyTo::kHost},
      {"Alt+Shift+Enter", SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, KeyTo::kHost},
      {"Alt+Enter on the keypad", SDL_SCANCODE_KP_ENTER, KMOD_LALT, KeyTo::kHost},
      {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, KeyTo::kKeyboard},
      {"Ctrl+Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT, KeyTo::kKeyboard},
      {"Shift+F11", SDL_SCANCODE_F11, KMOD_LSHIFT, KeyTo::kKeyboard},
      {"Alt", SDL_SCANCODE_LALT, KMOD_LALT, KeyTo::kKeyboard},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, KeyTo::kKeyboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so that a press remembered from one cannot decide where the next one's
    // keys go.
    host::EventState state;
    EXPECT_EQ(host::RouteKey(Key(SDL_KEYDOWN, c.code, c.mod), state), c.to);
    EXPECT_EQ(host::RouteKey(Key(SDL_KEYUP, c.code, c.mod), state), c.to) << "its release";
  }
}

TEST(WindowKeys, AReleaseAfterAltWasLetGoIsStillTheHosts) {
  host::EventState state;
  EXPECT_EQ(host::RouteKey(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT), state), KeyTo::kHost);
  // With no Alt held, this release looks just like a plain Enter's; only what the press left in
  // state sends it to the host.
  EXPECT_EQ(host::RouteKey(Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE), state), KeyTo::kHost);
  // The next Enter is the keyboard's again.
  EXPECT_EQ(host::RouteKey(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE), state),
            KeyTo::kKeyboard);
  // The same event as the release above now goes to the keyboard, because its press did.
  EXPECT_EQ(host::RouteKey(Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE), state),
            KeyTo::kKeyboard);
}

TEST(WindowKeys, EachPressTogglesFullscreenAndAHeldKeyOnlyOnce) {
  // Must come before SDL_Init, which picks the video driver. The final 1 replaces a value already
  // in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("zunk", 0, 0, 640, 480, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  machine::Boot({});
  host::EventState state;
  // The mask also matches SDL's desktop fullscreen, whose flag value contains the
  // SDL_WINDOW_FULLSCREEN bit.
  auto full = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  auto send = [&](SDL_KeyboardEvent key) {
    SDL_Event e{};
    // SDL_Event is a union, so this sets e.type as well.
    e.key = key;
    SDL_PushEvent(&e);
    host::HandleEvents(window, state);
  };
  send(Key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE));
  // If the repeat toggled too, it would cancel the first press and the window would not be
  // fullscreen at the check below.
  send(Key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, /*repeat=*/true));
  send(Key(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE));
  EXPECT_TRUE(full());
  send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT));
  send(Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_FALSE(full());
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
