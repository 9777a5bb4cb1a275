// The desktop platform (POSIX and SDL2): the device menu on the terminal,
// the music through SDL audio, signals as the requests to end, and the show
// in an SDL window (window/).
#pragma once

#include "host/program/platform.h"

namespace host {

class DesktopPlatform : public Platform {
 public:
  // Expects the signal watcher started (signals.h).
  DesktopPlatform();

  std::unique_ptr<Console> MenuConsole() override;
  std::unique_ptr<SoundOutput> RealTimeSound() override;
  int PendingExit() const override;
  int RunRealTime(const Options& options, Session& session) override;
};

}  // namespace host
