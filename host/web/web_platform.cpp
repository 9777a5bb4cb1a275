#include "host/web/web_platform.h"

#include "host/program/session.h"
#include "host/web/page_clock.h"
#include "host/web/page_console.h"
#include "host/web/page_screen.h"
#include "host/web/page_sound.h"

namespace host::web {

std::unique_ptr<Console> WebPlatform::MenuConsole() {
  return std::make_unique<PageConsole>();
}

std::unique_ptr<SoundOutput> WebPlatform::RealTimeSound() {
  return std::make_unique<PageSound>();
}

int WebPlatform::RunRealTime(const Options& /*options*/, Session& session) {
  PageScreen screen;
  // Each time the show hands the thread back, the newest latched picture is
  // drawn: the browser then shows the newest one due at its refresh.
  PageClock clock([&screen] { screen.Draw(); });
  session.Attach(&screen);
  int code = session.Run(machine::ClockKind::kReal, &clock);
  screen.Draw();
  return code;
}

}  // namespace host::web
