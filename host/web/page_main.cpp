// The program in a page. The page (site/page.js) turns its address into the
// arguments and gives the module its `page` object, through which the show
// reaches the canvas, the console, the audio and the end of the run.
//
//   the show:   the device menu on the page, then the show in real time on
//               the canvas with its music;
//   --headless: the whole show on the virtual clock, its trace for the page;
//   --snapshot K: the picture of retrace K on the canvas, and the run stops.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "demo/driver.h"
#include "host/program/exit_codes.h"
#include "host/sound/music_host.h"
#include "host/web/page_clock.h"
#include "host/web/page_console.h"
#include "host/web/page_options.h"
#include "host/web/page_screen.h"
#include "host/web/page_sound.h"
#include "host/web/page_trace.h"
#include "machine/board.h"
#include "music/backend.h"

namespace {

using host::web::PageMode;
using host::web::PageOptions;

EM_JS(void, page_finish, (int code, const char* trace, size_t size, const char* message),
      { Module.page.finish(code, UTF8ToString(trace, size), UTF8ToString(message)); });

// Stops a snapshot run once its retrace is on the canvas.
class SnapshotStop : public machine::Monitor {
 public:
  SnapshotStop(host::web::PageScreen& screen, uint64_t k) : screen_(screen), k_(k) {}
  void Retrace(uint64_t k, machine::Tick, const machine::Picture&) override {
    if (k != k_) return;
    screen_.Draw();
    machine::RequestHalt(kStopped);
  }
  static constexpr int kStopped = -1;

 private:
  host::web::PageScreen& screen_;
  uint64_t k_;
};

struct Outcome {
  int code = host::kExitOk;
  std::string message;
};

Outcome RunShow(const PageOptions& options) {
  host::web::PageScreen screen;
  host::web::PageTrace trace;
  host::web::PageClock clock([&screen] { screen.Draw(); });
  std::unique_ptr<SnapshotStop> stop;

  machine::Config config;
  config.seed = options.seed;
  std::unique_ptr<host::MusicHost> music;
  if (options.mode == PageMode::kShow) {
    config.clock = machine::ClockKind::kReal;
    config.host_clock = &clock;
    music =
        std::make_unique<host::MusicHost>(std::make_unique<host::web::PageConsole>(),
                                          std::make_unique<host::web::PageSound>(), options.device);
  } else {
    music = std::make_unique<host::MusicHost>(nullptr, std::make_unique<host::web::UnheardSound>(),
                                              options.device);
  }
  machine::Boot(config);
  if (options.mode == PageMode::kHeadless) machine::Attach(&trace);
  if (options.mode != PageMode::kHeadless) machine::Attach(&screen);
  if (options.mode == PageMode::kSnapshot) {
    stop = std::make_unique<SnapshotStop>(screen, options.snapshot);
    machine::Attach(stop.get());
  }
  music::UseBackend(music.get());

  Outcome outcome;
  try {
    outcome.code = demo::RunProgram();
  } catch (const machine::Halt& halt) {
    outcome.code = halt.exit_code == SnapshotStop::kStopped ? host::kExitOk : halt.exit_code;
    outcome.message = halt.message;
  }
  music::UseBackend(nullptr);
  if (options.mode == PageMode::kShow) screen.Draw();
  music->PrintNotices(stderr);
  machine::Detach(&screen);
  machine::Detach(&trace);
  if (stop) machine::Detach(stop.get());
  if (options.mode == PageMode::kHeadless) {
    page_finish(outcome.code, trace.text().data(), trace.text().size(), outcome.message.c_str());
  } else {
    page_finish(outcome.code, "", 0, outcome.message.c_str());
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = host::web::ParsePageOptions(argc, argv);
  if (auto* wrong = std::get_if<std::string>(&parsed)) {
    std::string message = "zunk: " + *wrong;
    page_finish(host::kExitUsage, "", 0, message.c_str());
    return host::kExitUsage;
  }
  return RunShow(std::get<PageOptions>(parsed)).code;
}
