// The Windows platform: the device menu on the console, the music through
// SDL audio, the console's Ctrl+C, Ctrl+Break and close as the requests to
// end, and the show in an SDL window on Windows' timers.
#pragma once

#include "host/program/platform.h"

namespace host {

class WindowsPlatform : public Platform {
 public:
  // Expects the console control started (console_control.h).
  WindowsPlatform();

  std::unique_ptr<Console> MenuConsole() override;
  std::unique_ptr<SoundOutput> RealTimeSound() override;
  int PendingExit() const override;
  int RunRealTime(const Options& options, Session& session) override;
};

}  // namespace host
