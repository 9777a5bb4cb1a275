// What a platform gives the shared program: the whole contract between the
// portable code (program/, sound/, picture/, recorder/) and one way of
// running it. To bring the show somewhere new, start here: fill this in, in a
// folder of its own beside desktop/, and call ProgramMain from its main.
//
// Every call comes on the thread that called ProgramMain, except where said.
#pragma once

#include <memory>

#include "host/program/options.h"
#include "host/sound/console.h"
#include "host/sound/sound_output.h"

namespace host {

class Session;

class Platform {
 public:
  virtual ~Platform() = default;

  // The console of the device menu in a real-time run (the desktop's: the
  // terminal); null for none. Called on the show's thread as the music
  // starts.
  virtual std::unique_ptr<Console> MenuConsole() = 0;
  // The music's output in a real-time run (the desktop's: SDL audio). Called
  // on the show's thread as the music starts.
  virtual std::unique_ptr<SoundOutput> RealTimeSound() = 0;

  // The exit code of a request to end the program that has already arrived
  // (on the desktop a signal: 130, 143, 129), or 0. Any thread.
  virtual int PendingExit() const = 0;

  // The show on the real-time clock (a window, a page): attaches what it
  // needs to `session`, runs it, and returns the exit code. When the show
  // cannot be shown at all it says so in one line and returns kExitFailure.
  virtual int RunRealTime(const Options& options, Session& session) = 0;
};

}  // namespace host
