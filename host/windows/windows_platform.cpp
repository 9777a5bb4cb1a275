#include "host/windows/windows_platform.h"

#include <cstdio>

#include "host/base/exit_codes.h"
#include "host/windows/console_control.h"
#include "host/windows/console_menu.h"

namespace host {

// A console event wakes the show's waits at once to see the halt.
WindowsPlatform::WindowsPlatform() {
  OnConsoleExit([this](int) { clock_.Wake(); });
}

std::unique_ptr<Console> WindowsPlatform::MenuConsole() {
  return std::make_unique<ConsoleMenu>();
}

std::unique_ptr<SoundOutput> WindowsPlatform::RealTimeSound() {
  return nullptr;
}

int WindowsPlatform::PendingExit() const {
  return PendingConsoleExit();
}

int WindowsPlatform::RunRealTime(const Options&, Session&) {
  std::fputs("zunk: this build shows the show headless only: use --headless\n", stderr);
  return kExitFailure;
}

}  // namespace host
