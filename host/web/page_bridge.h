// Everything the program asks of the page, in one place: each call below is
// a method of the `page` object the worker (site/show_worker.js) hands the
// module, and nothing else in the program reaches JavaScript. The names of
// the messages those calls become, and of the outcomes below, are those of
// site/bridge.js.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host::web::page {

// What became of the music's start, known to the page by the time the menu
// was answered: the same numbers as bridge.js's SoundStart.
enum class SoundStart : int {
  kPlaying = 0,      // the mixer has the module, or will as soon as the output runs
  kRefused = 1,      // the mixer cannot read the module
  kOutOfMemory = 2,  // the mixer ran out of memory
  kNoOutput = 3,     // the page cannot sound: no audio, or none allowed
};

// The canvas's size in device pixels as the page last laid it out (the
// canvas takes it on this call); 0 x 0 before it has one.
struct Size {
  int w;
  int h;
};
Size CanvasSize();

// The rectangles `rects` (x, y, w, h each) of `rgba`, a `w` x `h` picture in
// the canvas's byte order, copied onto the canvas. Retrace `k` (-1 for a
// still) was due at tick `due` and was the newest due when the show stopped
// at `at` (the page's clock, ms).
void Draw(const uint32_t* rgba, int w, int h, const int* rects, int count, double k, double due,
          double at);

// Hands the thread back until the next animation frame, or until the page's
// clock reads `deadline` ms in a hidden tab (never, for a negative one).
void WaitFrame(double deadline);

void ConsoleWrite(std::string_view text);
// The menu's answer: the visitor's key or tap, with the page's sound readied.
char ConsoleKey();

// The VGA's mode set; for mode 13h, `origin_ms` is the page's clock at which
// tick 0 of the schedule is shown and heard.
void ModeSet(int mode, double origin_ms);

// The music, each call stamped with the show's tick. `volumes` are the four
// channels'.
SoundStart SoundStartAt(const uint8_t* image, size_t size, int rate, bool loop,
                        const uint8_t* volumes, double tick);
void SoundVolumes(const uint8_t* volumes, double tick);
void SoundStop(double tick);
// Why the sound did not start, in the page's words; empty when it did.
std::string SoundFailure();

// The program's end, with its exit code.
void Finish(int code);

}  // namespace host::web::page
