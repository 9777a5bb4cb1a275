// The web platform: the device menu on the page, the music in the page's
// AudioWorklet, and the show on the canvas at the VGA's schedule. The program
// runs in the page's worker (site/show_worker.js), its waits handing that
// thread back to the browser (page_clock.h).
#pragma once

#include "host/program/platform.h"

namespace host::web {

class WebPlatform : public Platform {
 public:
  std::unique_ptr<Console> MenuConsole() override;
  std::unique_ptr<SoundOutput> RealTimeSound() override;
  // A page is closed, not asked to end: nothing ever arrives.
  int PendingExit() const override { return 0; }
  int RunRealTime(const Options& options, Session& session) override;
};

}  // namespace host::web
