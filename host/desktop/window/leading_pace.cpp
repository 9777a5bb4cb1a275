// Leading the VGA: in mode 13h the main thread presents at every refresh
// of the display and lets the VGA's retrace begin there; in text mode it
// waits as the following pace does, the window hidden.
#include <thread>

#include "host/desktop/window/window_pace.h"

namespace host {
namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

class LeadingPace : public WindowPace {
 public:
  explicit LeadingPace(steady_clock::duration refresh_period) : refresh_period_(refresh_period) {}

  machine::ClockKind clock() const override { return machine::ClockKind::kHostRefresh; }

  // Between presents the window's events are looked at every 25 ms.
  void Run(ShowWindow& window) override {
    for (;;) {
      bool events = true;
      if (window.graphics()) {
        PresentAtRefresh(window);
        auto now = steady_clock::now();
        events = now >= next_poll_;
        if (events) next_poll_ = now + 25ms;
      } else {
        events = window.AwaitNews();
      }
      if (window.TakeNews()) events = true;
      if (events) window.HandleWindowEvents();
      if (window.ended()) return;
    }
  }

 private:
  // One refresh of the display: present the newest picture, which returns
  // as the display takes it, and let the VGA's retrace begin there. A
  // present that does not wait (a hidden window on some drivers) must not
  // run the show faster than the display would.
  void PresentAtRefresh(ShowWindow& window) {
    window.TakePicture();
    window.Draw();
    auto now = steady_clock::now();
    if (now - last_refresh_ < refresh_period_ * 3 / 4) {
      std::this_thread::sleep_until(last_refresh_ + refresh_period_);
      now = steady_clock::now();
    }
    last_refresh_ = now;
    uint64_t posted = window.mailbox().Posted();
    machine::HostRefresh();
    // The show latches at once unless it is in the middle of a frame; the
    // picture is then presented at the next refresh.
    window.mailbox().WaitFor(posted, now + refresh_period_ / 4);
  }

  steady_clock::duration refresh_period_;
  steady_clock::time_point last_refresh_{};
  steady_clock::time_point next_poll_{};
};

}  // namespace

std::unique_ptr<WindowPace> LeadTheVga(steady_clock::duration refresh_period) {
  return std::make_unique<LeadingPace>(refresh_period);
}

}  // namespace host
