#include "host/desktop/desktop_platform.h"

#include <unistd.h>

#include <utility>

#include "host/desktop/audio/audio_sdl.h"
#include "host/desktop/audio/openmpt_warm_up_thread.h"
#include "host/desktop/signals.h"
#include "host/desktop/terminal.h"
#include "host/desktop/window/window.h"

namespace host {

// A signal wakes the window at once to see the halt it has requested.
DesktopPlatform::DesktopPlatform() {
  static bool wake_registered = false;
  if (!std::exchange(wake_registered, true)) OnSignal([](int) { WakeWindow(); });
}

std::unique_ptr<Console> DesktopPlatform::MenuConsole() {
  return std::make_unique<Terminal>(STDIN_FILENO, STDOUT_FILENO, SignalWakeFd());
}

std::unique_ptr<SoundOutput> DesktopPlatform::RealTimeSound() {
  return std::make_unique<SdlAudio>();
}

int DesktopPlatform::PendingExit() const {
  return PendingSignalExit();
}

int DesktopPlatform::RunRealTime(const Options& options, Session& session) {
  // While SDL's video starts, which takes longer: the show's thread starts
  // right after it, and with --device reaches the music within a millisecond.
  WarmUpOpenmpt();
  return RunInWindow(options, session);
}

}  // namespace host
