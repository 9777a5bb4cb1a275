// Following the VGA: the main thread sleeps until there is a new picture, a
// ring or something from the window system, and handles the window's events
// in the same wake-up; a retrace that changes nothing costs it nothing.
#include "host/desktop/window/window_pace.h"

namespace host {
namespace {

class FollowingPace : public WindowPace {
 public:
  machine::ClockKind clock() const override { return machine::ClockKind::kReal; }

  // Window events are looked at when the window system has sent something,
  // and at once when the show has ended or switched modes. Looking costs a
  // round of calls to the window system, so a picture alone does not
  // trigger it.
  void Run(ShowWindow& window) override {
    for (;;) {
      bool events = window.AwaitNews();
      if (window.TakeNews()) events = true;
      if (window.TakePicture()) window.MarkDirty();
      if (events) window.HandleWindowEvents();
      if (window.ended()) return;
      if (window.dirty()) window.Draw();
    }
  }
};

}  // namespace

std::unique_ptr<WindowPace> FollowTheVga() {
  return std::make_unique<FollowingPace>();
}

}  // namespace host
