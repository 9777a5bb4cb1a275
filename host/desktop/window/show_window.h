// The window the show appears in, on the main thread: the SDL window, its
// presenter and events, and the pictures the show's thread leaves in the
// mailbox. How often it draws, and who sets the VGA's refresh, is the pace's
// (window_pace.h); this is what both paces share.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "host/desktop/window/picture_mailbox.h"
#include "host/desktop/window/presenter.h"
#include "host/desktop/window/sdl_owned.h"
#include "host/desktop/window/window_events.h"
#include "host/desktop/window/window_system.h"
#include "host/program/options.h"

namespace host {

class ShowWindow {
 public:
  explicit ShowWindow(const Options& options) : options_(options) {}

  // The window and the way of presenting, once. The window stays hidden
  // until the mode set to 13h: the device menu in the terminal keeps the
  // keyboard.
  void Open();
  SDL_Window* window() const { return window_.get(); }
  Presenter& presenter() { return *presenter_; }
  PictureMailbox& mailbox() { return mailbox_; }

  // --- From the show's thread, then a Ring of the mailbox ---
  void NoteModeSet(uint8_t mode) { mode_set_ = mode; }
  void NoteShowEnded() { show_ended_ = true; }

  // --- The main thread ---
  // Sleeps until a picture, a ring or the window system's next message;
  // returns whether the window's events are to be looked at.
  bool AwaitNews();
  // Acts on a mode switch or the show's end; returns whether there was one.
  bool TakeNews();
  // Takes the newest picture posted, if any; returns whether there was one.
  bool TakePicture();
  // Handles the window's events and what they ask of the picture.
  void HandleWindowEvents();
  // Draws the picture taken last (black before the first).
  void Draw();

  bool graphics() const { return graphics_; }  // mode 13h: the window is up
  bool ended() const { return ended_; }
  bool dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }

 private:
  void Meet(const ScreenNeeds& needs);

  const Options& options_;
  SdlOwned<SDL_Window> window_;
  std::unique_ptr<Presenter> presenter_;  // freed before the window
  PictureMailbox mailbox_;
  EventState events_;
  std::atomic<int> mode_set_{-1};  // the latest mode set not yet acted on
  std::atomic<bool> show_ended_{false};

  const IndexedPicture* shown_ = nullptr;  // from the mailbox, valid until its next Take
  IndexedPicture black_;                   // all 0: what mode 13h shows first
  // What the pictures taken since the last Draw changed from the one it
  // showed; everything when that was black_.
  PictureChanges unshown_ = PictureChanges::All();
  bool showed_black_ = true;
  // The window system's connection, when there is one to wait on beside the
  // mailbox.
  std::unique_ptr<WindowServer> server_;
  std::chrono::steady_clock::time_point next_poll_{};
  bool graphics_ = false;
  bool dirty_ = false;
  bool ended_ = false;
};

}  // namespace host
