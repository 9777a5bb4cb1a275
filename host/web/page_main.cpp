// zunk in a page. The page (site/page.js) turns its address into the
// program's arguments and gives the module its `page` object, through which
// the show reaches the canvas, the console and the audio; the program is the
// same as on every platform. Its end is handed to the page, which then shows
// the files a headless run wrote (the trace, a snapshot).
#include <emscripten/emscripten.h>

#include "host/program/program_main.h"
#include "host/web/web_platform.h"

namespace {

EM_JS(void, page_finish, (int code), { Module.page.finish(code); });

}  // namespace

int main(int argc, char** argv) {
  host::web::WebPlatform platform;
  int code = host::ProgramMain(argc, argv, platform);
  page_finish(code);
  return code;
}
