#include "host/web/web_platform.h"

#include "host/program/session.h"
#include "host/web/page_console.h"
#include "host/web/page_screen.h"
#include "host/web/page_sound.h"

namespace host::web {
namespace {

// How far the show runs ahead of the canvas: more than the page's audio
// output takes from mixing a sample to sounding it with the larger buffers
// the page asks for, and the page's refresh. The show's pictures wait that long in a queue of
// some 13.
constexpr double kShowLeadMs = 150;

}  // namespace

std::unique_ptr<Console> WebPlatform::MenuConsole() {
  return std::make_unique<PageConsole>();
}

std::unique_ptr<SoundOutput> WebPlatform::RealTimeSound() {
  return std::make_unique<PageSound>();
}

int WebPlatform::RunRealTime(const Options& /*options*/, Session& session) {
  PageScreen screen(kShowLeadMs);
  session.Attach(&screen);
  int code = session.Run(machine::ClockKind::kReal, &screen.clock());
  screen.DrawTheRest();
  return code;
}

}  // namespace host::web
