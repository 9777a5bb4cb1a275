/*
 * Runs the main thread's side of the show. The show's thread leaves mode switches and pictures
 * behind; TakeNews and TakePicture collect them, HandleWindowEvents adds what the window system
 * asks for, and Draw presents the sum. Open has to come first, since it makes the window and
 * presenter the others use.
 */
#include "host/desktop/window/show_window.h"

#include <stdexcept>
#include <string>

#include "host/picture/scaler.h"
#include "machine/board.h"

namespace host {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

void ShowWindow::Open() {
  if (window_) return;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  Size size = DefaultWindowSize(usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("zunk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                 size.h, flags));
  if (window_ == nullptr) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  // 200 rows times 6/5 is 240, so the smallest window is 320x240, exactly 4:3.
  SDL_SetWindowMinimumSize(window_.get(), machine::kScreenWidth, machine::kScreenHeight * 6 / 5);
  presenter_ = MakePresenter(window_.get());
  server_ = WindowServerOf(window_.get());
}

// Without a connection to wait on, the events are looked at every 25 ms.
// With one, also every few seconds: SDL keeps the screen saver off from
// inside its event pump.
bool ShowWindow::AwaitNews() {
  const auto poll_period = server_ ? steady_clock::duration(5s) : steady_clock::duration(25ms);
  if (steady_clock::now() >= next_poll_) {
    next_poll_ = steady_clock::now() + poll_period;
    return true;
  }
  if (!server_) {
    mailbox_.Wait(next_poll_);
  } else {
    if (server_->EventsQueued()) return true;
    if (mailbox_.Wait(next_poll_, server_->FlushForWait())) return true;
  }
  if (steady_clock::now() < next_poll_) return false;
  next_poll_ = steady_clock::now() + poll_period;
  return true;
}

bool ShowWindow::TakeNews() {
  bool news = false;
  // Reading and clearing in one step keeps a mode set from the other thread from being lost in
  // between; of several since the last call, only the latest counts.
  if (int mode = mode_set_.exchange(-1); mode >= 0) {
    news = true;
    graphics_ = mode == machine::kMode13h;
    if (graphics_) {
      SDL_ShowWindow(window_.get());
      dirty_ = true;
    } else {
      SDL_HideWindow(window_.get());  // text mode is the terminal's
    }
  }
  if (show_ended_) ended_ = news = true;
  return news;
}

bool ShowWindow::TakePicture() {
  const IndexedPicture* p = mailbox_.Take();
  if (p == nullptr) return false;
  shown_ = p;
  // Added up, not replaced: if two pictures are taken before one Draw, changing rows 10 and 50,
  // both rows must be drawn.
  unshown_ |= mailbox_.TakenChanges();
  return true;
}

void ShowWindow::HandleWindowEvents() {
  Meet(HandleEvents(window_.get(), events_));
}

// What the events asked of the picture on screen.
void ShowWindow::Meet(const ScreenNeeds& needs) {
  if (needs.new_presenter) {
    // The old renderer must go first, as SDL allows a window only one.
    presenter_.reset();
    presenter_ = MakePresenter(window_.get());
    presenter_->Resize();
  } else if (needs.resize) {
    presenter_->Resize();
  }
  if (needs.redraw_all) presenter_->RedrawAll();
  if (needs.draw) dirty_ = true;
}

void ShowWindow::Draw() {
  dirty_ = false;
  if (!graphics_) return;
  const bool black = shown_ == nullptr;
  // Row changes are relative to an earlier picture, so they say nothing on the way to or from
  // black.
  if (black || showed_black_) unshown_ = PictureChanges::All();
  presenter_->Show(black ? black_ : *shown_, unshown_);
  unshown_ = {};
  showed_black_ = black;
}

}  // namespace host
