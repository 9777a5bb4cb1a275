// zunk in a page. The page (site/page.js) turns its address into the
// program's arguments; its worker (site/show_worker.js) runs the program and
// gives the module its `page` object, through which the show reaches the
// canvas, the console and the audio; the program is the same as on every
// platform. Its end is handed to the page, which then shows the files a
// headless run wrote (the trace, a snapshot).
#include <emscripten/emscripten.h>

#include <array>

#include "host/program/program_main.h"
#include "host/web/canvas_presenter.h"
#include "host/web/web_platform.h"

namespace {

EM_JS(void, page_finish, (int code), { Module.page.finish(code); });

std::array<uint8_t, machine::kVideoMemorySize * 4> still;

}  // namespace

// A snapshot run's picture, its PNG decoded by the page into this buffer
// (320x200 RGBA), is shown through the same presenter as the show's
// pictures, so it is the screen the show had at that retrace.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* zunk_still_pixels() {
  return still.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zunk_still_show() {
  static host::web::CanvasPresenter presenter;
  presenter.Present(host::web::PictureFromRgba(still.data()), host::PictureChanges::All(), -1, 0);
}

int main(int argc, char** argv) {
  host::web::WebPlatform platform;
  int code = host::ProgramMain(argc, argv, platform);
  page_finish(code);
  return code;
}
