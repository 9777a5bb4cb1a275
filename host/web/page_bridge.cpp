/*
 * Carries the program's calls over to the page's JavaScript object. Each public function passes
 * its arguments to one JavaScript stub, which calls the method of Module.page. Pointers cross as
 * byte addresses in the program's memory, and the stubs read or write through the HEAP views.
 * Waiting for a frame and for a key are asynchronous: the C++ caller is suspended until the page's
 * promise settles.
 */
#include "host/web/page_bridge.h"

#include <emscripten/emscripten.h>

namespace host::web::page {
namespace {

// HEAP32 is indexed in ints, so the byte address is divided by 4; the two results fill the
// caller's int[2].
EM_JS(void, js_canvas_size, (int* size), {
  const[w, h] = Module.page.canvasSize();
  HEAP32[size >> 2] = w;
  HEAP32[(size >> 2) + 1] = h;
});

// rgba goes over as a bare address, while the rectangles go as a view of 4 x count ints into the
// program's memory, not a copy. The page must use both before the C++ side changes them.
EM_JS(void, js_draw,
      (const uint32_t* rgba, int w, int h, const int* rects, int count, double k, double due,
       double at),
      {
        Module.page.draw(rgba, w, h, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count), k, due,
                         at);
      });

EM_ASYNC_JS(void, js_wait_frame, (double deadline), { await Module.page.waitFrame(deadline); });

// The length is passed because a string_view need not end in a zero byte.
EM_JS(void, js_console_write, (const char* text, size_t size),
      { Module.page.consoleWrite(UTF8ToString(text, size)); });

EM_ASYNC_JS(int, js_console_key, (), { return await Module.page.consoleKey(); });

EM_JS(void, js_mode_set, (int mode, double origin_ms), { Module.page.modeSet(mode, origin_ms); });

// slice copies the image and Array.from the four volumes, so the page may keep both after the
// caller has freed or reused its memory.
EM_JS(int, js_sound_start,
      (const uint8_t* image, size_t size, int rate, int loop, const uint8_t* volumes, double tick),
      {
        return Module.page.soundStart(HEAPU8.slice(image, image + size), rate, loop,
                                      Array.from(HEAPU8.subarray(volumes, volumes + 4)), tick);
      });

EM_JS(void, js_sound_volumes, (const uint8_t* volumes, double tick),
      { Module.page.soundVolumes(Array.from(HEAPU8.subarray(volumes, volumes + 4)), tick); });

EM_JS(void, js_sound_stop, (double tick), { Module.page.soundStop(tick); });

// A missing reason becomes an empty string. stringToUTF8 writes at most `size` bytes, the closing
// zero included, so a long reason is cut short.
EM_JS(void, js_sound_failure, (char* to, size_t size),
      { stringToUTF8(Module.page.soundFailure || "", to, size); });

EM_JS(void, js_finish, (int code), { Module.page.finish(code); });

}  // namespace

Size CanvasSize() {
  int size[2];
  js_canvas_size(size);
  return {size[0], size[1]};
}

void Draw(const uint32_t* rgba, int w, int h, const int* rects, int count, double k, double due,
          double at) {
  js_draw(rgba, w, h, rects, count, k, due, at);
}

void WaitFrame(double deadline) {
  js_wait_frame(deadline);
}

void ConsoleWrite(std::string_view text) {
  js_console_write(text.data(), text.size());
}

char ConsoleKey() {
  return static_cast<char>(js_console_key());
}

void ModeSet(int mode, double origin_ms) {
  js_mode_set(mode, origin_ms);
}

SoundStart SoundStartAt(const uint8_t* image, size_t size, int rate, bool loop,
                        const uint8_t* volumes, double tick) {
  int outcome = js_sound_start(image, size, rate, loop ? 1 : 0, volumes, tick);
  // The number comes from JavaScript, so it is cast to the enum only when it matches a known
  // outcome.
  switch (outcome) {
    case static_cast<int>(SoundStart::kPlaying):
    case static_cast<int>(SoundStart::kRefused):
    case static_cast<int>(SoundStart::kOutOfMemory):
      return static_cast<SoundStart>(outcome);
    default:
      return SoundStart::kNoOutput;  // a page that cannot say, cannot sound
  }
}

void SoundVolumes(const uint8_t* volumes, double tick) {
  js_sound_volumes(volumes, tick);
}

void SoundStop(double tick) {
  js_sound_stop(tick);
}

std::string SoundFailure() {
  // Room for 199 bytes of text and the closing zero.
  char why[200];
  js_sound_failure(why, sizeof why);
  return why;
}

void Finish(int code) {
  js_finish(code);
}

}  // namespace host::web::page
